// Lays text out in lines and renders it into white RGBA pixels with the glyphs' coverage as alpha
// (a label tints them). The build picks the font engine: SDL2_ttf on the desktop, FreeType in the
// phone build, which must not need SDL2_ttf. Fonts are opened once per path and size. Render thread
// only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::platform {

enum class LineAlignment { Left, Center, Right };

struct TextBlock {
    int width = 0;                   ///< pixels; the box width when one is given
    int height = 0;                  ///< pixels; the box height when one is given
    std::vector<std::uint8_t> rgba;  ///< width * height * 4, rows top to bottom; empty when blank
};

/// Renders `text` ('\n' breaks lines). A `boxWidth` > 0 wraps lines to it (at spaces, or between
/// characters where a run has none) and makes the block that wide; a `boxHeight` > 0 fixes its
/// height (lines run from the top and are cut at the bottom). False (logged once per font) when
/// the font cannot be opened.
bool rasterizeText(const std::string& fontPath, int pointSize, const std::string& text, int boxWidth,
                   int boxHeight, LineAlignment alignment, TextBlock& out);

}  // namespace engine::platform

// The font engines themselves, so that tests can hold one against the other. freetype:: is in
// every engine; sdl:: only in the desktop build's (the phone build's tests build it beside
// themselves).
namespace engine::freetype {
bool rasterizeText(const std::string& fontPath, int pointSize, const std::string& text, int boxWidth,
                   int boxHeight, platform::LineAlignment alignment, platform::TextBlock& out);
}  // namespace engine::freetype

namespace engine::sdl {
bool rasterizeText(const std::string& fontPath, int pointSize, const std::string& text, int boxWidth,
                   int boxHeight, platform::LineAlignment alignment, platform::TextBlock& out);
}  // namespace engine::sdl
