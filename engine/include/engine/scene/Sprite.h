// A node that draws a rectangle of a texture (or of plain colour when it has none), centred on
// its position by default.
#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
public:
    /// No texture and an empty rectangle; setTextureRect then makes a plain colour quad.
    static Sprite* create();
    /// The whole picture, through the texture cache; null when it cannot be loaded.
    static Sprite* create(const std::string& file);
    /// Null when the cache has no frame of that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    /// Null when the frame is null.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// The whole texture; null when the texture is null.
    static Sprite* createWithTexture(Texture2D* texture);
    /// A null texture gives a plain colour quad of the rect's size.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    // The init members behind the factories, for game classes that derive from Sprite.
    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrameName(const std::string& name);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

    Texture2D* texture() const { return texture_; }
    /// Changes the picture and keeps the rectangle.
    void setTexture(Texture2D* texture);
    /// Shows this rectangle of the texture, untrimmed: the content size becomes the rect's size.
    void setTextureRect(const Rect& rect);
    /// As above, for a packed picture: the content size becomes the original (untrimmed) size and
    /// the rectangle is drawn where the trim offset puts it.
    void setTextureRect(const Rect& rect, bool rotated, Size originalSize, Vec2 offset = Vec2());
    const Rect& textureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }

    /// Mirrors the picture horizontally (the node's geometry is unchanged).
    void setFlipX(bool flip) { flipX_ = flip; }
    bool isFlipX() const { return flipX_; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipY() const { return flipY_; }

    /// Shows the frame: its texture, rectangle, rotation and trim.
    void setDisplayFrame(SpriteFrame* frame);
    /// Whether the sprite shows this frame's texture and rectangle.
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    /// A new autoreleased frame describing what the sprite shows now.
    SpriteFrame* displayFrame() const;

    void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;

    Sprite();

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 frameOffset_;  // the trim offset as the frame gave it, for displayFrame()
    Vec2 quadOrigin_;   // bottom-left of the drawn rectangle inside the content size, unflipped
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
