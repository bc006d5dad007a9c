// The view stand-in: the frame size in pixels, the design resolution and the visible rectangle,
// and the conversion of window pixels into design points (y flipped, origin bottom-left).
#pragma once

#include "engine/core/Geometry.h"

namespace engine {

enum class ResolutionPolicy { ExactFit, ShowAll, NoBorder };

class GLView {
public:
    void setFrameSize(float widthPixels, float heightPixels);
    Size frameSize() const { return frame_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size designResolutionSize() const { return design_; }
    ResolutionPolicy policy() const { return policy_; }
    Size visibleSize() const;
    Vec2 visibleOrigin() const;
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    /// Window pixels (origin top-left) to design points (origin bottom-left).
    Vec2 pixelsToDesign(Vec2 pixels) const;

private:
    void updateScale();
    Size frame_{1280, 720};
    Size design_{1280, 720};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    float scaleX_ = 1;
    float scaleY_ = 1;
};

}  // namespace engine
