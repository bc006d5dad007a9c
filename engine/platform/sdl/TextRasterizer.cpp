/*
 * Turns a string into a laid-out text block using SDL2_ttf. The font for a path and size comes
 * from one process-wide cache, which starts the library on first need. The layout code then
 * receives the font's metrics and two callbacks, one measuring a run and one rendering a line to
 * 8-bit coverage. A font that cannot be had ends the call with false before any layout.
 */
#include "platform/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "platform/TextLayout.h"

namespace engine::sdl {

using platform::LineCoverage;

namespace {

// Owns the fonts it opens: callers borrow the pointers and must not close them.
class FontCache {
public:
    ~FontCache() {
        // Fonts have to be closed before TTF_Quit, which runs only if this cache started the
        // library.
        for (auto& [key, font] : fonts_) TTF_CloseFont(font);
        if (ownsTtf_) TTF_Quit();
    }

    TTF_Font* font(const std::string& path, int size) {
        auto key = std::make_pair(path, size);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        // A library that does not start is not recorded in failed_, since that set is for single
        // fonts.
        if (failed_.count(key) || !ttfReady()) return nullptr;
        TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), size);
        if (!font) {
            failed_.insert(key);
            // Failures are kept per path and size but logged per path: a missing file asked for at
            // 20 and 24 gives two failed_ entries and one message.
            if (reported_.insert(path).second)
                std::fprintf(stderr, "[label] cannot open font '%s': %s\n", path.c_str(),
                             path.empty() ? "not found" : TTF_GetError());
            return nullptr;
        }
        fonts_.emplace(key, font);
        return font;
    }

private:
    bool ttfReady() {
        if (TTF_WasInit()) return true;
        if (ttfBroken_) return false;
        if (TTF_Init() != 0) {
            std::fprintf(stderr, "[label] SDL2_ttf does not start: %s\n", TTF_GetError());
            ttfBroken_ = true;
            return false;
        }
        ownsTtf_ = true;
        return true;
    }

    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::set<std::pair<std::string, int>> failed_;  // not retried on every re-render
    std::set<std::string> reported_;
    bool ownsTtf_ = false;
    bool ttfBroken_ = false;
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

/// The line's coverage: the alpha of SDL2_ttf's white ARGB rendering.
LineCoverage renderLine(TTF_Font* font, const std::string& line) {
    LineCoverage coverage;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), {255, 255, 255, 255});
    // The loop below takes alpha from the top byte, which holds only for ARGB8888. A failed
    // conversion leaves null, caught by the next check.
    if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = converted;
    }
    if (!s) return coverage;
    coverage.width = s->w;
    coverage.height = s->h;
    coverage.alpha.resize(static_cast<std::size_t>(s->w) * s->h);
    SDL_LockSurface(s);
    const auto* rows = static_cast<const std::uint8_t*>(s->pixels);
    for (int row = 0; row < s->h; ++row) {
        // Surface rows may be padded, so they are stepped by pitch in bytes, while the output is
        // packed: at width 5, row 2, column 3 lands at index 13.
        const auto* src = reinterpret_cast<const Uint32*>(rows + row * s->pitch);
        for (int col = 0; col < s->w; ++col)
            coverage.alpha[static_cast<std::size_t>(row) * s->w + col] =
                static_cast<std::uint8_t>(src[col] >> 24);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return coverage;
}

}  // namespace

bool rasterizeText(const std::string& fontPath, int pointSize, const std::string& text, int boxWidth,
                   int boxHeight, platform::LineAlignment alignment, platform::TextBlock& out) {
    // Cleared first, so a failed call leaves an empty block, not the previous text.
    out = platform::TextBlock{};
    TTF_Font* font = fontCache().font(fontPath, std::max(pointSize, 1));
    if (!font) return false;
    platform::LineFont lineFont;
    lineFont.height = TTF_FontHeight(font);
    lineFont.lineSkip = TTF_FontLineSkip(font);
    lineFont.measure = [font](std::string_view run) {
        if (run.empty()) return 0;
        // The view need not end in a NUL, hence the string copy; w stays 0 if measuring fails.
        int w = 0, h = 0;
        TTF_SizeUTF8(font, std::string(run).c_str(), &w, &h);
        return w;
    };
    lineFont.render = [font](const std::string& line) { return renderLine(font, line); };
    platform::layOutText(lineFont, text, boxWidth, boxHeight, alignment, out);
    return true;
}

}  // namespace engine::sdl
