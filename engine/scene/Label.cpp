/*
 * Shows text by rasterizing it into a texture and drawing that as one rectangle. The text, font,
 * size, box and alignment all feed a single update step, which runs at initialisation and again
 * whenever a setter really changes something. That step leaves the texture and content size that
 * draw relies on. A label without a texture draws nothing.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Renderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "platform/TextRasterizer.h"

namespace engine {

namespace {

platform::LineAlignment lineAlignment(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Left:
            return platform::LineAlignment::Left;
        case TextAlignment::Right:
            return platform::LineAlignment::Right;
        case TextAlignment::Center:
            break;
    }
    // Center also serves values outside the enum.
    return platform::LineAlignment::Center;
}

int pixels(float points) {
    // Rounds up so a fraction of a point is not cut off: 10.2 gives 11. Zero and negative sizes
    // give 0, which updateTexture treats as no fixed size.
    return points > 0 ? static_cast<int>(std::ceil(points)) : 0;
}

}  // namespace

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextAlignment::Center);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                     TextAlignment alignment) {
    auto* label = new Label();
    if (!label->initWithString(text, fontName, fontSize, dimensions, alignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

bool Label::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                           Size dimensions, TextAlignment alignment) {
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    alignment_ = alignment;
    // Until this is set the setters only store their values, so nothing is rasterized before all
    // the settings are in.
    initialised_ = true;
    updateTexture();
    // Succeeds even when the text could not be rasterized; the label then has no texture and zero
    // size.
    return true;
}

void Label::setString(const std::string& text) {
    // Rasterizing is the costly part, so an unchanged value returns early. The other setters do
    // the same.
    if (text == text_) return;
    text_ = text;
    if (initialised_) updateTexture();
}

void Label::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    if (initialised_) updateTexture();
}

void Label::setDimensions(Size dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    if (initialised_) updateTexture();
}

void Label::setHorizontalAlignment(TextAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    if (initialised_) updateTexture();
}

void Label::updateTexture() {
    const std::string path = FileUtils::instance().fullPathForFilename(fontName_);
    platform::TextBlock block;
    if (!platform::rasterizeText(path, static_cast<int>(std::lround(fontSize_)), text_,
                                 pixels(dimensions_.width), pixels(dimensions_.height),
                                 lineAlignment(alignment_), block)) {
        // Dropping the texture keeps the old text from staying on screen after a failure.
        texture_ = nullptr;
        setContentSize(Size());
        return;
    }

    // A block may succeed without pixels. There is then nothing to draw, but the size below is
    // still set from the box or the block.
    if (block.rgba.empty()) {
        texture_ = nullptr;
    } else {
        Image image;
        image.initWithRawData(std::move(block.rgba), block.width, block.height);
        if (texture_) {
            // Same texture object: the renderer drops its copy and uploads the new pixels.
            texture_->updateWithImage(std::move(image));
        } else {
            texture_ = Texture2D::createWithImage(std::move(image));
        }
    }
    // Each axis is settled separately: a box of 100 by 0 around a block 24 high gives 100 by 24.
    setContentSize({dimensions_.width > 0 ? dimensions_.width : static_cast<float>(block.width),
                    dimensions_.height > 0 ? dimensions_.height : static_cast<float>(block.height)});
}

void Label::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    if (!texture_) return;
    // The clamp keeps the product within what a byte can hold. An own opacity of 255 under a
    // factor of 0.5 gives 127.5, which is rounded to 128.
    float alpha = std::clamp(this->opacity() * opacity, 0.0f, 255.0f);
    if (alpha <= 0) return;
    Color3B c = color();
    Color4B tint{c.r, c.g, c.b, static_cast<uint8_t>(std::lround(alpha))};
    float w = static_cast<float>(texture_->pixelsWide()), h = static_cast<float>(texture_->pixelsHigh());
    // Lines run from the top of the content size down.
    float y0 = contentSize().height - h;
    // The first row of pixels is the top of the text, so the bottom corners take v = 1. With a
    // content height of 40 and a texture 24 high, y0 is 16 and the text touches the top edge.
    Vertex bl{world.apply({0, y0}), {0, 1}, tint};
    Vertex br{world.apply({w, y0}), {1, 1}, tint};
    Vertex tl{world.apply({0, y0 + h}), {0, 0}, tint};
    Vertex tr{world.apply({w, y0 + h}), {1, 0}, tint};
    // Two triangles sharing the diagonal from bottom left to top right cover the rectangle.
    renderer.drawTriangles(texture_, {bl, br, tr, bl, tr, tl});
}

}  // namespace engine
