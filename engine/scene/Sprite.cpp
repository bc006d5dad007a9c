/*
 * Builds sprites from a file, a named frame, a frame object or a texture, and draws one as a
 * tinted quad. The loading routes end in the three-argument initWithTexture, which resets the
 * flips and then stores the texture and its rectangle. setTextureRect works out where the picture
 * sits inside the content size, and draw combines that position with the flips and the sheet
 * rotation. Both use the rectangle's size as the picture is seen upright, even when it lies turned
 * on the sheet.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Renderer.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"

namespace engine {

namespace {
// Shared ending of the factories: a sprite whose init fails is deleted at once and null is
// returned. A good one goes to the autorelease pool, so a caller that wants to keep it must retain
// it or add it to a parent.
template <class Init>
Sprite* makeSprite(Sprite* sprite, Init init) {
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
}  // namespace

Sprite* Sprite::create() {
    return createObject<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

// A null texture is accepted by this overload, while the one-argument initWithTexture rejects it
// because it needs the texture's size.
bool Sprite::init() {
    return initWithTexture(nullptr, Rect());
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::instance().addImage(file);
    return texture && initWithTexture(texture);
}

// A failed lookup needs no check here, because initWithSpriteFrame rejects a null frame.
bool Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrame(SpriteFrameCache::instance().spriteFrameByName(name));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // This first pass treats the rectangle as the whole picture; setDisplayFrame then runs the
    // layout again with the frame's untrimmed size and offset.
    if (!frame || !initWithTexture(frame->texture(), frame->rect(), frame->isRotated())) return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    Size size = texture->contentSize();
    return initWithTexture(texture, Rect(0, 0, size.width, size.height));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    flipX_ = flipY_ = false;
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

// The content size becomes the untrimmed size, so anchoring and layout do not shift between
// trimmed frames of one animation. With an original of 100 x 80, a rectangle of 60 x 40 and an
// offset of (5, -3), quadOrigin_ is (20 + 5, 20 - 3) = (25, 17).
void Sprite::setTextureRect(const Rect& rect, bool rotated, Size originalSize, Vec2 offset) {
    rect_ = rect;
    rectRotated_ = rotated;
    frameOffset_ = offset;
    setContentSize(originalSize);
    // Trimmed pictures: the rectangle sits at the centre of the original, moved by the offset.
    quadOrigin_ = Vec2((originalSize.width - rect.size.width) / 2 + offset.x,
                       (originalSize.height - rect.size.height) / 2 + offset.y);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // The frame is read again after the texture has been replaced, so a reference is held until
    // the end of the method.
    RefGuard guard(frame);
    setTexture(frame->texture());
    setTextureRect(frame->rect(), frame->isRotated(), frame->originalSize(), frame->offset());
}

// Compares by value, so another frame object with the same texture, rectangle and rotation also
// matches. Offset and original size take no part.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->texture() == texture_ && frame->rect() == rect_ &&
           frame->isRotated() == rectRotated_;
}

// Builds a new frame from the current state on each call, with the content size standing in as the
// original size.
SpriteFrame* Sprite::displayFrame() const {
    return SpriteFrame::create(texture_, rect_, rectRotated_, frameOffset_, contentSize());
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    Size content = contentSize();
    float w = rect_.size.width, h = rect_.size.height;
    if (w <= 0 || h <= 0) return;

    // The drawn rectangle in node space; flipping mirrors it inside the content size too.
    float x0 = flipX_ ? content.width - quadOrigin_.x - w : quadOrigin_.x;
    // For example, with content 80 high, a quad origin of 17 and a height of 40, the flipped
    // origin is 80 - 17 - 40 = 23, so the empty margins change sides too.
    float y0 = flipY_ ? content.height - quadOrigin_.y - h : quadOrigin_.y;

    // Texture coordinates of the rectangle's corners (v runs down the picture).
    Vec2 uvBL, uvBR, uvTL, uvTR;
    // Without a usable texture the division is skipped, and the quad is still drawn with the
    // coordinates left at their initial values.
    if (texture_ && texture_->pixelsWide() > 0 && texture_->pixelsHigh() > 0) {
        float tw = static_cast<float>(texture_->pixelsWide()),
              th = static_cast<float>(texture_->pixelsHigh());
        float left = rect_.origin.x / tw, top = rect_.origin.y / th;
        // A turned region is h wide and w high on the sheet: a 60 x 40 picture at (10, 20) covers
        // x 10 to 50 and y 20 to 80. Its horizontal axis runs along v, which is why flipX swaps
        // top and bottom in this branch.
        if (rectRotated_) {
            // Turned clockwise on the sheet: the picture's left edge runs along the region's top.
            float right = (rect_.origin.x + h) / tw, bottom = (rect_.origin.y + w) / th;
            if (flipX_) std::swap(top, bottom);
            if (flipY_) std::swap(left, right);
            uvBL = {left, top};
            uvBR = {left, bottom};
            uvTL = {right, top};
            uvTR = {right, bottom};
        } else {
            float right = (rect_.origin.x + w) / tw, bottom = (rect_.origin.y + h) / th;
            if (flipX_) std::swap(left, right);
            if (flipY_) std::swap(top, bottom);
            uvBL = {left, bottom};
            uvBR = {right, bottom};
            uvTL = {left, top};
            uvTR = {right, top};
        }
    }

    Color3B c = color();
    // The parameter hides the method, hence this->. The sprite's own opacity is on the 0 to 255
    // scale and the parameter scales it: 200 * 0.5 gives 100. The clamp keeps the narrowing to
    // eight bits from wrapping.
    float alpha = std::clamp(this->opacity() * opacity, 0.0f, 255.0f);
    Color4B tint{c.r, c.g, c.b, static_cast<uint8_t>(std::lround(alpha))};
    Vertex bl{world.apply({x0, y0}), uvBL, tint};
    Vertex br{world.apply({x0 + w, y0}), uvBR, tint};
    Vertex tl{world.apply({x0, y0 + h}), uvTL, tint};
    Vertex tr{world.apply({x0 + w, y0 + h}), uvTR, tint};
    // Two triangles share the diagonal from bottom left to top right.
    renderer.drawTriangles(texture_, {bl, br, tr, bl, tr, tl});
}

}  // namespace engine
