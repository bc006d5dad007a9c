// A node showing text in a TrueType font (UTF-8, Chinese included), centred on its position. The
// text is rendered once into a texture and drawn as one quad tinted with the node's colour.
#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class Label : public Node {
public:
    /// One line per '\n', centred on each other; the content size is the text's.
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    /// Text wrapped to the dimensions' width and aligned inside it; the content size is the
    /// dimensions (a zero height grows with the lines).
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         Size dimensions, TextAlignment alignment);
    /// The init behind the factories; a font that cannot be opened still succeeds (logged, empty size).
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        Size dimensions = Size(), TextAlignment alignment = TextAlignment::Center);
    Label();

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setFontSize(float size);
    float fontSize() const { return fontSize_; }
    const std::string& fontName() const { return fontName_; }
    void setDimensions(Size dimensions);
    Size dimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment horizontalAlignment() const { return alignment_; }

    void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;

private:
    /// Renders the text again and updates the content size.
    void updateTexture();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 0;
    Size dimensions_;
    TextAlignment alignment_ = TextAlignment::Center;
    RefPtr<Texture2D> texture_;
    bool initialised_ = false;
};

}  // namespace engine
