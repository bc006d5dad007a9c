// The phone build's font engine: FreeType renders each line; the shared layout breaks and places
// them. Sizes are in pixels, as SDL2_ttf takes its point sizes at 72 dpi.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "platform/TextLayout.h"
#include "platform/TextRasterizer.h"

namespace engine::freetype {

namespace {

/// 26.6 fixed point to whole pixels.
int floorPixels(FT_Pos v) {
    return static_cast<int>(v >= 0 ? v / 64 : -((-v + 63) / 64));
}
int ceilPixels(FT_Pos v) {
    return -floorPixels(-v);
}
int roundPixels(FT_Pos v) {
    return floorPixels(v + 32);
}

class FaceCache {
public:
    ~FaceCache() {
        for (auto& [key, face] : faces_) FT_Done_Face(face);
        if (library_) FT_Done_FreeType(library_);
    }

    /// The face at `size` pixels; null (reported once per path) when the file cannot be opened.
    FT_Face face(const std::string& path, int size) {
        auto key = std::make_pair(path, size);
        if (auto it = faces_.find(key); it != faces_.end()) return it->second;
        if (failed_.count(key) || !libraryReady()) return nullptr;
        FT_Face face = nullptr;
        FT_Error error =
            path.empty() ? FT_Err_Cannot_Open_Resource : FT_New_Face(library_, path.c_str(), 0, &face);
        if (!error) error = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        if (error) {
            if (face) FT_Done_Face(face);
            failed_.insert(key);  // not retried on every re-render
            if (reported_.insert(path).second)
                std::fprintf(stderr, "[label] cannot open font '%s': %s\n", path.c_str(),
                             path.empty() ? "not found" : "FreeType cannot read it");
            return nullptr;
        }
        faces_.emplace(key, face);
        return face;
    }

private:
    bool libraryReady() {
        if (library_) return true;
        if (broken_) return false;
        if (FT_Init_FreeType(&library_) != 0) {
            std::fprintf(stderr, "[label] FreeType does not start\n");
            library_ = nullptr;
            broken_ = true;
            return false;
        }
        return true;
    }

    FT_Library library_ = nullptr;
    bool broken_ = false;
    std::map<std::pair<std::string, int>, FT_Face> faces_;
    std::set<std::pair<std::string, int>> failed_;
    std::set<std::string> reported_;
};

FaceCache& faceCache() {
    static FaceCache cache;
    return cache;
}

/// Where a run's glyphs land: the horizontal extent of their ink and pen, in pixels from the pen's
/// start. `place` (may be empty) sees each glyph, loaded with `flags`, with its pen position.
template <typename Place>
std::pair<int, int> walkRun(FT_Face face, std::string_view run, FT_Int32 flags, Place&& place) {
    FT_Pos pen = 0;
    int left = 0, right = 0;
    FT_UInt previous = 0;
    for (std::size_t at = 0; at < run.size();) {
        auto [cp, length] = platform::decodeUtf8(run, at);
        at += length;
        FT_UInt index = FT_Get_Char_Index(face, cp);
        if (previous && index && FT_HAS_KERNING(face)) {
            FT_Vector kerning{};
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kerning) == 0) pen += kerning.x;
        }
        previous = index;
        if (FT_Load_Glyph(face, index, flags) != 0) continue;
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        int x = roundPixels(pen);
        left = std::min(left, x + floorPixels(m.horiBearingX));
        right = std::max(right, x + ceilPixels(m.horiBearingX + m.width));
        place(face->glyph, x);
        pen += face->glyph->advance.x;
    }
    right = std::max(right, roundPixels(pen));
    return {left, right};
}

/// Copies a rendered glyph's coverage into the line with its top-left corner at (x, y).
void blitGlyph(const FT_Bitmap& bitmap, int x, int y, platform::LineCoverage& line) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        int ly = y + static_cast<int>(row);
        if (ly < 0 || ly >= line.height) continue;
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned col = 0; col < bitmap.width; ++col) {
            int lx = x + static_cast<int>(col);
            if (lx < 0 || lx >= line.width) continue;
            std::uint8_t value = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                     ? ((src[col / 8] >> (7 - col % 8)) & 1 ? 255 : 0)
                                     : src[col];
            std::uint8_t& alpha = line.alpha[static_cast<std::size_t>(ly) * line.width + lx];
            alpha = std::max(alpha, value);
        }
    }
}

}  // namespace

bool rasterizeText(const std::string& fontPath, int pointSize, const std::string& text, int boxWidth,
                   int boxHeight, platform::LineAlignment alignment, platform::TextBlock& out) {
    out = platform::TextBlock{};
    FT_Face face = faceCache().face(fontPath, std::max(pointSize, 1));
    if (!face) return false;
    const int ascent = ceilPixels(face->size->metrics.ascender);
    const int descent = floorPixels(face->size->metrics.descender);  // below the baseline: negative

    platform::LineFont font;
    font.height = ascent - descent;
    font.lineSkip = ceilPixels(face->size->metrics.height);
    font.measure = [face](std::string_view run) {
        auto [left, right] = walkRun(face, run, FT_LOAD_DEFAULT, [](FT_GlyphSlot, int) {});
        return right - left;
    };
    font.render = [face, height = font.height, ascent](const std::string& run) {
        platform::LineCoverage line;
        const auto extent = walkRun(face, run, FT_LOAD_DEFAULT, [](FT_GlyphSlot, int) {});
        const int left = extent.first;  // not a binding: clang 14 cannot capture one in a lambda
        line.width = extent.second - left;
        line.height = height;
        line.alpha.assign(static_cast<std::size_t>(line.width) * line.height, 0);
        walkRun(face, run, FT_LOAD_RENDER, [&](FT_GlyphSlot glyph, int x) {
            blitGlyph(glyph->bitmap, x - left + glyph->bitmap_left, ascent - glyph->bitmap_top, line);
        });
        return line;
    };
    platform::layOutText(font, text, boxWidth, boxHeight, alignment, out);
    return true;
}

}  // namespace engine::freetype
