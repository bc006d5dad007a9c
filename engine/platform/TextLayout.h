// What the font engines share: breaking text into lines where the script allows and putting the
// rendered lines together into one block. An engine brings its font's measures and renders lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/TextRasterizer.h"

namespace engine::platform {

/// The code point starting at `at` and its byte length (a stray byte counts as one).
std::pair<char32_t, std::size_t> decodeUtf8(std::string_view s, std::size_t at);

/// One rendered line: the glyphs' coverage, width * height bytes, rows top to bottom.
struct LineCoverage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
};

/// A font at one size, as the layout sees it.
struct LineFont {
    int height = 0;    ///< pixels from the top of a line to the bottom of its lowest glyphs
    int lineSkip = 0;  ///< pixels from the top of one line to the top of the next
    std::function<int(std::string_view)> measure;            ///< the width of a run, in pixels
    std::function<LineCoverage(const std::string&)> render;  ///< one non-empty line
};

/// Lays `text` out in the font and fills `out` as rasterizeText describes.
void layOutText(const LineFont& font, const std::string& text, int boxWidth, int boxHeight,
                LineAlignment alignment, TextBlock& out);

}  // namespace engine::platform
