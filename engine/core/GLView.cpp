/*
 * Maps a design-sized coordinate space onto the pixel frame. Either setter recomputes the scales,
 * so they can be called in any order, and the visible area and touch conversion are derived from
 * the result.
 */
#include "engine/core/GLView.h"

#include <algorithm>

namespace engine {

void GLView::setFrameSize(float widthPixels, float heightPixels) {
    frame_ = {widthPixels, heightPixels};
    updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    design_ = {width, height};
    policy_ = policy;
    updateScale();
}

void GLView::updateScale() {
    // Until a design size is set, the scales keep their values; this also avoids dividing by zero.
    if (design_.width <= 0 || design_.height <= 0) return;
    scaleX_ = frame_.width / design_.width;
    scaleY_ = frame_.height / design_.height;
    // A 960x480 frame over a 480x320 design gives scales 2 and 1.5: ShowAll takes 1.5, NoBorder
    // takes 2.
    if (policy_ == ResolutionPolicy::ShowAll) scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
    if (policy_ == ResolutionPolicy::NoBorder) scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
}

Size GLView::visibleSize() const {
    if (policy_ != ResolutionPolicy::NoBorder) return design_;
    return {frame_.width / scaleX_, frame_.height / scaleY_};
}

Vec2 GLView::visibleOrigin() const {
    if (policy_ != ResolutionPolicy::NoBorder) return {0, 0};
    Size v = visibleSize();
    // In that NoBorder case 480x240 is visible, so the origin is (0, 40).
    return {(design_.width - v.width) / 2, (design_.height - v.height) / 2};
}

Vec2 GLView::pixelsToDesign(Vec2 pixels) const {
    // The drawn area is centred in the frame (ShowAll leaves bars).
    float offsetX = (frame_.width - design_.width * scaleX_) / 2;
    float offsetY = (frame_.height - design_.height * scaleY_) / 2;
    float x = (pixels.x - offsetX) / scaleX_;
    float yFromTop = (pixels.y - offsetY) / scaleY_;
    // Pixels count down from the top, design coordinates up from the bottom.
    return {x, design_.height - yFromTop};
}

}  // namespace engine
