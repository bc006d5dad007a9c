/*
 * Draws the placeholder pictures with SDL, lays out the frames of a sheet and writes surfaces as
 * PNG files. Painter::paint creates a surface, fills it with the picture's shape and writes a
 * caption made from its name over that. The fonts for captions are opened when first needed and
 * kept by size in the Painter; if the font cannot be opened, pictures are still drawn, without
 * text. Packing and saving are free functions that use no Painter state.
 */
#include "Painter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numeric>

namespace placeholders {

namespace {

// Point sizes. Together with the height test in writeCaption, the smallest one means that a
// picture lower than 9 pixels gets no caption.
constexpr int kSmallestCaption = 7;
constexpr int kLargestCaption = 22;

// The width of a frame's border.
int frameBorder(int w, int h) {
    // A twelfth of the shorter side, at least 2: 240 by 120 gives 10, while 20 by 20 would give 1
    // and is raised to 2.
    return std::max(2, std::min(w, h) / 12);
}

// Expects four bytes per pixel in the order red, green, blue, alpha, and x and y inside the
// surface. Coverage scales only the alpha: 0.25 of 255 is stored as 64.
void putPixel(SDL_Surface* s, int x, int y, Colour c, float coverage) {
    auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
    p[3] = static_cast<std::uint8_t>(std::lround(c.a * std::clamp(coverage, 0.0f, 1.0f)));
}

void fillShape(SDL_Surface* s, const Picture& picture) {
    const int w = picture.width, h = picture.height;
    // A frame is a border in the full colour around a faint inside, like a panel.
    const int border = frameBorder(w, h);
    const float rx = w / 2.0f, ry = h / 2.0f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float coverage = 1;
            if (picture.shape == Shape::Circle) {
                // Distance to the ellipse's edge in pixels, roughly: a one-pixel soft edge.
                float dx = (x + 0.5f - rx) / rx, dy = (y + 0.5f - ry) / ry;
                float d = std::sqrt(dx * dx + dy * dy);
                // On the edge d is 1 and coverage 0.5; for a circle it reaches 1 half a pixel
                // inside and 0 half a pixel outside. Values beyond that range are clamped in
                // putPixel, which leaves the corners transparent.
                coverage = (1 - d) * std::min(rx, ry) + 0.5f;
            } else if (picture.shape == Shape::Frame) {
                bool edge = x < border || y < border || x >= w - border || y >= h - border;
                coverage = edge ? 1.0f : 0.25f;
            }
            putPixel(s, x, y, picture.colour, coverage);
        }
    }
}

}  // namespace

Painter::Painter(std::string fontPath) : fontPath_(std::move(fontPath)) {}

// SDL_ttf must still be running here, so a Painter has to be destroyed before TTF_Quit. Sizes that
// failed to open are stored as null and skipped.
Painter::~Painter() {
    for (auto& [size, font] : fonts_)
        if (font) TTF_CloseFont(font);
}

// A failed open is remembered as null, so each size is tried once, and the warning is printed once
// per Painter. The font stays owned by the Painter.
TTF_Font* Painter::font(int pointSize) {
    auto it = fonts_.find(pointSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pointSize);
    if (!font && !warned_) {
        std::fprintf(stderr, "placeholders: no captions, cannot open font '%s': %s\n", fontPath_.c_str(),
                     TTF_GetError());
        warned_ = true;
    }
    fonts_[pointSize] = font;
    return font;
}

void Painter::writeCaption(SDL_Surface* target, const std::string& text, bool nearBottom) {
    if (text.empty() || target->h < kSmallestCaption + 2) return;
    // The largest size that fits the width, from a third of the height down.
    int size = std::clamp(target->h / 3, kSmallestCaption, kLargestCaption);
    int textW = 0, textH = 0;
    for (;; --size) {
        TTF_Font* f = font(size);
        if (!f) return;
        TTF_SizeUTF8(f, text.c_str(), &textW, &textH);
        if (textW <= target->w - 4 || size == kSmallestCaption) break;
    }
    TTF_Font* f = font(size);
    // White letters on a dark outline read on any colour.
    TTF_SetFontOutline(f, 1);
    SDL_Surface* outline = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{0, 0, 0, 255});
    // The font is shared through the cache, so the outline is reset both for the inner letters and
    // for later measurements.
    TTF_SetFontOutline(f, 0);
    SDL_Surface* letters = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (outline && letters) {
        // A frame usually has something in front of its middle: write along its lower edge.
        int y = nearBottom ? target->h - outline->h - frameBorder(target->w, target->h)
                           : (target->h - outline->h) / 2;
        SDL_Rect at{(target->w - outline->w) / 2, std::max(0, y), 0, 0};
        SDL_BlitSurface(outline, nullptr, target, &at);
        // The outline adds a pixel on each side, so the letters start one pixel further in.
        SDL_Rect inner{at.x + 1, at.y + 1, 0, 0};
        SDL_BlitSurface(letters, nullptr, target, &inner);
    }
    if (outline) SDL_FreeSurface(outline);
    if (letters) SDL_FreeSurface(letters);
}

// The caller owns the returned surface and must free it; null means that it could not be created.
SDL_Surface* Painter::paint(const Picture& picture) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    fillShape(s, picture);
    // SDL does not allow blitting to a locked surface, so this must come before the caption.
    SDL_UnlockSurface(s);
    writeCaption(s, captionFor(picture.name), picture.shape == Shape::Frame);
    return s;
}

// Fills shelves from left to right, tallest frames first, and returns the positions in the order
// of the input. With padding 2, frames of 30x20, 30x10 and 30x10 get width 64 and land at (2,2),
// (2,24) and (2,36), as two side by side would need 66; the height is 48. The height is not
// rounded to a power of two.
std::vector<Placement> packFrames(const std::vector<Picture>& frames, int padding, int& width, int& height) {
    std::vector<std::size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return frames[a].height > frames[b].height; });
    long area = 0;
    int widest = 0;
    for (const Picture& f : frames) {
        area += static_cast<long>(f.width + padding) * (f.height + padding);
        widest = std::max(widest, f.width + 2 * padding);
    }
    // A power of two about as wide as the frames' square, never narrower than the widest frame.
    width = 64;
    while (width < widest || static_cast<long>(width) * width < area) width *= 2;
    std::vector<Placement> placed(frames.size());
    int x = padding, y = padding, shelf = 0;
    for (std::size_t i : order) {
        const Picture& f = frames[i];
        // A frame at the start of a shelf always fits, because width is at least the widest frame
        // plus padding on both sides.
        if (x + f.width + padding > width) {
            x = padding;
            y += shelf + padding;
            shelf = 0;
        }
        placed[i] = {x, y};
        x += f.width + padding;
        shelf = std::max(shelf, f.height);
    }
    height = y + shelf + padding;
    return placed;
}

bool savePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The error code is tested, not the return value, which is also false when the folder already
    // exists.
    if (ec) {
        error = "cannot create the folder of '" + path + "': " + ec.message();
        return false;
    }
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        error = "cannot write '" + path + "': " + IMG_GetError();
        return false;
    }
    return true;
}

// Drops the folders and the last extension only: "ui/btn.ok.png" becomes "btn.ok". A name whose
// only dot comes first is kept whole.
std::string captionFor(const std::string& name) {
    std::string base = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    std::size_t dot = base.rfind('.');
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

}  // namespace placeholders
