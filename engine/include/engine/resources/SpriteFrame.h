// One picture on a texture: the rectangle a sprite shows, possibly rotated on a packed sheet and
// trimmed of its transparent border.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/resources/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    /// The whole rectangle, unrotated and untrimmed.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset,
                               Size originalSize);
    /// A null texture is allowed (a frame of plain colour).
    bool init(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);

    Texture2D* texture() const { return texture_; }
    /// In points from the texture's top-left corner, with the picture's own (unrotated) size: a
    /// rotated frame covers rect.size.height x rect.size.width on the texture.
    const Rect& rect() const { return rect_; }
    /// Turned 90 degrees clockwise on the texture.
    bool isRotated() const { return rotated_; }
    /// Where the trimmed rectangle's centre sits from the original picture's centre (y up).
    Vec2 offset() const { return offset_; }
    /// The picture's size before trimming.
    Size originalSize() const { return originalSize_; }

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
