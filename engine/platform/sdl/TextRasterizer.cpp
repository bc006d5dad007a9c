#include "platform/sdl/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>
#include <utility>

namespace engine::sdl {

namespace {

class FontCache {
public:
    ~FontCache() {
        for (auto& [key, font] : fonts_) TTF_CloseFont(font);
        if (ownsTtf_) TTF_Quit();
    }

    TTF_Font* font(const std::string& path, int size) {
        auto key = std::make_pair(path, size);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        if (failed_.count(key) || !ttfReady()) return nullptr;
        TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), size);
        if (!font) {
            failed_.insert(key);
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

/// The code point starting at `at` and its byte length (a stray byte counts as one).
std::pair<char32_t, std::size_t> decode(std::string_view s, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(at);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 1;
    if (at + length > s.size()) length = 1;
    if (length == 1) return {lead, 1};
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) cp = (cp << 6) | (byte(at + i) & 0x3F);
    return {cp, length};
}

// Ideographs, kana and full-width forms may break anywhere; other scripts break at spaces.
bool breaksAnywhere(char32_t cp) {
    return cp >= 0x2E80;
}

int textWidth(TTF_Font* font, std::string_view text) {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h);
    return w;
}

std::string_view trimSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

/// Splits one paragraph into lines no wider than `width`, breaking where the script allows.
void wrapParagraph(TTF_Font* font, std::string_view rest, int width, std::vector<std::string>& lines) {
    while (!rest.empty()) {
        if (textWidth(font, rest) <= width) {
            lines.emplace_back(rest);
            return;
        }
        // Code point boundaries, and whether a line may end at each.
        std::vector<std::size_t> bounds{0};
        std::vector<bool> breakable{false};
        char32_t previous = 0;
        for (std::size_t at = 0; at < rest.size();) {
            auto [cp, length] = decode(rest, at);
            if (at > 0) breakable.back() = cp == ' ' || breaksAnywhere(cp) || breaksAnywhere(previous);
            at += length;
            bounds.push_back(at);
            breakable.push_back(false);
            previous = cp;
        }
        // The longest prefix that fits (binary search over code points).
        std::size_t lo = 0, hi = bounds.size() - 1;
        while (lo < hi) {
            std::size_t mid = (lo + hi + 1) / 2;
            if (textWidth(font, rest.substr(0, bounds[mid])) <= width)
                lo = mid;
            else
                hi = mid - 1;
        }
        std::size_t cut = lo;
        while (cut > 0 && !breakable[cut]) --cut;
        if (cut == 0) cut = std::max<std::size_t>(lo, 1);  // one word wider than the box: cut it
        std::string_view line = trimSpaces(rest.substr(0, bounds[cut]));
        lines.emplace_back(line);
        rest = rest.substr(bounds[cut]);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
}

std::vector<std::string> layoutLines(TTF_Font* font, const std::string& text, int wrapWidth) {
    std::vector<std::string> lines;
    std::size_t start = 0;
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
void blitCoverage(SDL_Surface* line, int x, int y, TextBlock& block) {
    const auto* rows = static_cast<const std::uint8_t*>(line->pixels);
    for (int row = 0; row < line->h; ++row) {
        int by = y + row;
        if (by < 0 || by >= block.height) continue;
        const auto* src = reinterpret_cast<const Uint32*>(rows + row * line->pitch);
        for (int col = 0; col < line->w; ++col) {
            int bx = x + col;
            if (bx < 0 || bx >= block.width) continue;
            std::uint8_t& alpha = block.rgba[(static_cast<std::size_t>(by) * block.width + bx) * 4 + 3];
            alpha = std::max(alpha, static_cast<std::uint8_t>(src[col] >> 24));
        }
    }
}

}  // namespace

bool rasterizeText(const std::string& fontPath, int pointSize, const std::string& text, int boxWidth,
                   int boxHeight, LineAlignment alignment, TextBlock& out) {
    out = TextBlock{};
    TTF_Font* font = fontCache().font(fontPath, std::max(pointSize, 1));
    if (!font) return false;
    if (text.empty()) {
        out.width = std::max(boxWidth, 0);
        out.height = std::max(boxHeight, 0);
        return true;
    }

    std::vector<std::string> lines = layoutLines(font, text, boxWidth);
    std::vector<SDL_Surface*> rendered;
    int widest = 0;
    for (const std::string& line : lines) {
        SDL_Surface* s =
            line.empty() ? nullptr : TTF_RenderUTF8_Blended(font, line.c_str(), {255, 255, 255, 255});
        if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            s = converted;
        }
        if (s) widest = std::max(widest, s->w);
        rendered.push_back(s);
    }

    int lineSkip = TTF_FontLineSkip(font);
    out.width = boxWidth > 0 ? boxWidth : widest;
    out.height =
        boxHeight > 0 ? boxHeight : TTF_FontHeight(font) + static_cast<int>(lines.size() - 1) * lineSkip;
    if (out.width > 0 && out.height > 0) {
        // Transparent white, so that filtering at the glyphs' edges does not pull in black.
        out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 255);
        for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 0;
        for (std::size_t i = 0; i < rendered.size(); ++i) {
            SDL_Surface* s = rendered[i];
            if (!s) continue;
            int x = alignment == LineAlignment::Left     ? 0
                    : alignment == LineAlignment::Center ? (out.width - s->w) / 2
                                                         : out.width - s->w;
            SDL_LockSurface(s);
            blitCoverage(s, x, static_cast<int>(i) * lineSkip, out);
            SDL_UnlockSurface(s);
        }
    }
    for (SDL_Surface* s : rendered) SDL_FreeSurface(s);
    return true;
}

}  // namespace engine::sdl
