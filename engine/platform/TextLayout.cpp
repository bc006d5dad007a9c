/*
 * Turns text into one RGBA block: layOutText splits it into lines, has the font render each one to
 * coverage, then places the coverage by alignment and line spacing. Wrapping takes code point
 * boundaries from decodeUtf8 and widths from the font's own measure, so no font engine is named
 * here. No state survives a call. Rendered lines keep their index, empty ones included, because
 * the index fixes their row.
 */
#include "platform/TextLayout.h"

#include <algorithm>

namespace engine::platform {

namespace {

// Ideographs, kana and full-width forms may break anywhere; other scripts break at spaces.
bool breaksAnywhere(char32_t cp) {
    return cp >= 0x2E80;
}

std::string_view trimSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

/// Splits one paragraph into lines no wider than `width`, breaking where the script allows.
void wrapParagraph(const LineFont& font, std::string_view rest, int width, std::vector<std::string>& lines) {
    while (!rest.empty()) {
        if (font.measure(rest) <= width) {
            lines.emplace_back(rest);
            return;
        }
        // Code point boundaries, and whether a line may end at each.
        std::vector<std::size_t> bounds{0};
        std::vector<bool> breakable{false};
        char32_t previous = 0;
        for (std::size_t at = 0; at < rest.size();) {
            auto [cp, length] = decodeUtf8(rest, at);
            // Decides the boundary just before cp, which the previous pass pushed. In "ab cd" only
            // boundary 2, before the space, is breakable; the space then starts the remainder and
            // is dropped there.
            if (at > 0) breakable.back() = cp == ' ' || breaksAnywhere(cp) || breaksAnywhere(previous);
            at += length;
            bounds.push_back(at);
            breakable.push_back(false);
            previous = cp;
        }
        // The longest prefix that fits (binary search over code points).
        std::size_t lo = 0, hi = bounds.size() - 1;
        while (lo < hi) {
            // Rounding up keeps the search moving: with lo 3 and hi 4 it tests 4, while rounding
            // down would test 3 for ever once that fits.
            std::size_t mid = (lo + hi + 1) / 2;
            if (font.measure(rest.substr(0, bounds[mid])) <= width)
                lo = mid;
            else
                hi = mid - 1;
        }
        std::size_t cut = lo;
        while (cut > 0 && !breakable[cut]) --cut;
        // At least one code point is taken even when none fits, since a cut of 0 would leave rest
        // unchanged and never end.
        if (cut == 0) cut = std::max<std::size_t>(lo, 1);  // one word wider than the box: cut it
        std::string_view line = trimSpaces(rest.substr(0, bounds[cut]));
        lines.emplace_back(line);
        rest = rest.substr(bounds[cut]);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
}

std::vector<std::string> layoutLines(const LineFont& font, const std::string& text, int wrapWidth) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Equality is let in so that a final newline gives an empty last line: "a\n" yields "a", then
    // "" from start 2.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view paragraph(text.data() + start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        if (wrapWidth > 0 && !paragraph.empty())
            wrapParagraph(font, paragraph, wrapWidth, lines);
        else
            lines.emplace_back(paragraph);
        start = end + 1;
    }
    return lines;
}

/// Copies the line's coverage into the block at (x, y), cut at the block's edges.
void blitCoverage(const LineCoverage& line, int x, int y, TextBlock& block) {
    for (int row = 0; row < line.height; ++row) {
        int by = y + row;
        if (by < 0 || by >= block.height) continue;
        const std::uint8_t* src = line.alpha.data() + static_cast<std::size_t>(row) * line.width;
        for (int col = 0; col < line.width; ++col) {
            int bx = x + col;
            if (bx < 0 || bx >= block.width) continue;
            std::uint8_t& alpha = block.rgba[(static_cast<std::size_t>(by) * block.width + bx) * 4 + 3];
            // Keeping the larger value preserves a neighbouring line's glyphs where line boxes
            // overlap; overwriting would erase them with this line's empty pixels.
            alpha = std::max(alpha, src[col]);
        }
    }
}

}  // namespace

std::pair<char32_t, std::size_t> decodeUtf8(std::string_view s, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(at);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 1;
    // A sequence cut short by the end of the text is read as a single byte, like a stray
    // continuation byte, so the caller still advances.
    if (at + length > s.size()) length = 1;
    if (length == 1) return {lead, 1};
    // The mask drops the length bits: for E4 BD A0 it keeps 4, then six bits from each following
    // byte give 0x13D and 0x4F60.
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) cp = (cp << 6) | (byte(at + i) & 0x3F);
    return {cp, length};
}

void layOutText(const LineFont& font, const std::string& text, int boxWidth, int boxHeight,
                LineAlignment alignment, TextBlock& out) {
    out = TextBlock{};
    if (text.empty()) {
        out.width = std::max(boxWidth, 0);
        out.height = std::max(boxHeight, 0);
        return;
    }

    std::vector<std::string> lines = layoutLines(font, text, boxWidth);
    std::vector<LineCoverage> rendered;
    int widest = 0;
    for (const std::string& line : lines) {
        rendered.push_back(line.empty() ? LineCoverage{} : font.render(line));
        widest = std::max(widest, rendered.back().width);
    }

    out.width = boxWidth > 0 ? boxWidth : widest;
    // With height 20 and lineSkip 24, three lines need 20 + 2 * 24 = 68 rows.
    out.height = boxHeight > 0 ? boxHeight : font.height + static_cast<int>(lines.size() - 1) * font.lineSkip;
    if (out.width <= 0 || out.height <= 0) return;
    // Transparent white, so that filtering at the glyphs' edges does not pull in black.
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 255);
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 0;
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        const LineCoverage& line = rendered[i];
        if (line.width <= 0 || line.height <= 0) continue;
        // A line wider than the block gets a negative x unless left-aligned: 60 centred in 50
        // gives -5, and blitCoverage cuts the overhang.
        int x = alignment == LineAlignment::Left     ? 0
                : alignment == LineAlignment::Center ? (out.width - line.width) / 2
                                                     : out.width - line.width;
        blitCoverage(line, x, static_cast<int>(i) * font.lineSkip, out);
    }
}

}  // namespace engine::platform
