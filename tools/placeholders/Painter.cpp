/*
 * Turns one manifest picture into an SDL surface, and also lays out sheet frames and saves
 * surfaces as PNG. Painting goes from back to front: the shape in each box, then the cells' texts,
 * then the picture's name, and the finished canvas is copied to the surface last. Texts go through
 * one routine that picks a size and paints outline and letters separately, with fonts cached per
 * point size for the painter's lifetime. A text that cannot be written is left out and the picture
 * is still returned.
 */
#include "Painter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numeric>

#include "Shapes.h"

namespace placeholders {

namespace {

// Point sizes; the first is where shrinking stops. The margin below is in pixels.
constexpr int kSmallestCaption = 7;
constexpr int kLargestCaption = 22;
constexpr int kLargestCornerName = 11;
constexpr int kCornerMargin = 3;

// The picture's boxes: its cells side by side, or its area, or all of it.
std::vector<Look> looksOf(const Picture& picture) {
    Look look;
    look.main = picture.colour;
    look.more = picture.colours;
    look.step = picture.step;
    look.outline = picture.outline;
    look.symbol = picture.symbol;
    if (picture.ink) look.ink = *picture.ink;
    look.w = static_cast<float>(picture.width);
    look.h = static_cast<float>(picture.height);
    if (picture.area.width > 0) {
        look.x = static_cast<float>(picture.area.x), look.y = static_cast<float>(picture.area.y);
        look.w = static_cast<float>(picture.area.width), look.h = static_cast<float>(picture.area.height);
    }
    // Cells split the area when one is given, not the whole picture: an area 300 wide at x = 10
    // with three cells gives boxes 100 wide at 10, 110 and 210. The result has one box per cell in
    // the same order, and paint() relies on that.
    if (picture.cells.empty()) return {look};
    std::vector<Look> cells;
    const float width = look.w / static_cast<float>(picture.cells.size());
    for (std::size_t i = 0; i < picture.cells.size(); ++i) {
        Look cell = look;
        cell.x = look.x + width * static_cast<float>(i);
        cell.w = width;
        cells.push_back(cell);
    }
    return cells;
}

}  // namespace

Painter::Painter(std::string fontPath) : fontPath_(std::move(fontPath)) {}

// Closing a font needs SDL_ttf still running, so the painter must be destroyed before TTF_Quit.
// Null entries are sizes that failed to open.
Painter::~Painter() {
    for (auto& [size, font] : fonts_)
        if (font) TTF_CloseFont(font);
}

TTF_Font* Painter::font(int pointSize) {
    auto it = fonts_.find(pointSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pointSize);
    if (!font && !warned_) {
        std::fprintf(stderr, "placeholders: no texts, cannot open font '%s': %s\n", fontPath_.c_str(),
                     TTF_GetError());
        warned_ = true;
    }
    // A failure is cached as null too, so a missing font is not opened again for the same size.
    fonts_[pointSize] = font;
    return font;
}

// One rendering of `text` in `colour`, `outline` pixels thicker, painted with its top-left at (x, y).
void Painter::paintText(Canvas& canvas, TTF_Font* f, const std::string& text, SDL_Color colour, int outline,
                        int x, int y) {
    TTF_SetFontOutline(f, outline);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, text.c_str(), colour);
    // The outline is a setting of the shared cached font; left on, it would enlarge the next
    // measurement in writeText.
    TTF_SetFontOutline(f, 0);
    if (!rendered) return;
    // RGBA32 means bytes in the order r, g, b, a on any platform, whatever format SDL_ttf rendered
    // in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    canvas.paintOver(static_cast<const std::uint8_t*>(rgba->pixels), rgba->pitch, rgba->w, rgba->h, x, y);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

// White letters on a dark outline, which read on any colour, centred on (cx, cy); `size` the
// largest point size, made smaller until the text fits `maxWidth`. False when it cannot fit.
bool Painter::writeText(Canvas& canvas, const std::string& text, float cx, float cy, int size, int smallest,
                        float maxWidth, int outline, std::uint8_t alpha) {
    if (text.empty()) return false;
    int textW = 0, textH = 0;
    // `smallest` only stops the shrinking: a start below it, such as 4 for a cell 10 pixels high,
    // is still tried once.
    for (;; --size) {
        TTF_Font* f = font(size);
        if (!f) return false;
        TTF_SizeUTF8(f, text.c_str(), &textW, &textH);
        if (textW <= maxWidth) break;
        if (size <= smallest) return false;
    }
    TTF_Font* f = font(size);
    const int x = static_cast<int>(std::lround(cx - textW / 2.0f)),
              y = static_cast<int>(std::lround(cy - textH / 2.0f));
    // The outlined rendering is larger by `outline` on each side, so it starts that much further
    // up and left to keep the letters aligned. It goes first because the white letters must cover
    // its middle.
    paintText(canvas, f, text, SDL_Color{0, 0, 0, alpha}, outline, x - outline, y - outline);
    paintText(canvas, f, text, SDL_Color{255, 255, 255, alpha}, 0, x, y);
    return true;
}

void Painter::writeName(Canvas& canvas, const Picture& picture) {
    const NamePlace place = picture.namePlace;
    const std::string name = captionFor(picture.name);
    const float w = static_cast<float>(picture.width), h = static_cast<float>(picture.height);
    if (place == NamePlace::Middle && h >= kSmallestCaption + 2) {
        // The largest size that fits the width, from a third of the height down.
        writeText(canvas, name, w / 2, h / 2,
                  std::clamp(picture.height / 3, kSmallestCaption, kLargestCaption), kSmallestCaption, w - 4,
                  1, 255);
    } else if (place == NamePlace::Corner) {
        // Small and faint in the lower right corner, inside a frame's border: a label for whoever
        // looks for the file, never read as a caption.
        const int size = std::clamp(picture.height / 7, kSmallestCaption, kLargestCornerName);
        TTF_Font* f = font(size);
        int textW = 0, textH = 0;
        if (!f || TTF_SizeUTF8(f, name.c_str(), &textW, &textH) != 0) return;
        // The frame's part follows border() in Shapes.cpp, so a change there belongs here too. A
        // framed picture of 60 by 50 gets 3 + 4 = 7.
        const float inset =
            kCornerMargin + (picture.shape == "frame" ? std::max(2.0f, std::floor(std::min(w, h) / 12)) : 0);
        if (textW + 2 * inset > w || textH + 2 * inset > h) return;
        writeText(canvas, name, w - inset - textW / 2.0f, h - inset - textH / 2.0f, size, size, w, 1, 150);
    }
}

SDL_Surface* Painter::paint(const Picture& picture) {
    Canvas canvas(picture.width, picture.height);
    const std::vector<Look> looks = looksOf(picture);
    for (const Look& look : looks) drawShape(canvas, picture.shape, look);
    // A cell's text, big, below its middle: what the cell says to the player.
    for (std::size_t i = 0; i < picture.cells.size(); ++i) {
        // Safe to index: with cells present, looksOf made one box for each.
        const Look& cell = looks[i];
        writeText(canvas, picture.cells[i], cell.x + cell.w / 2, cell.y + cell.h * 0.66f,
                  static_cast<int>(cell.h * 0.42f), kSmallestCaption, cell.w * 0.8f, 3, 255);
    }
    writeName(canvas, picture);

    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    const std::vector<std::uint8_t> bytes = canvas.bytes();
    SDL_LockSurface(s);
    // Copied row by row because SDL may pad the surface's rows, while the canvas bytes are packed
    // at four per pixel.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch,
                    bytes.data() + static_cast<std::size_t>(y) * picture.width * 4,
                    static_cast<std::size_t>(picture.width) * 4);
    SDL_UnlockSurface(s);
    return s;
}

// Sorts indices rather than frames, so the result keeps the input's order. With padding 2, frames
// 30x20, 40x50 and 20x20 need 3372 pixels, so the width stays 64; they land at (2, 54), (2, 2) and
// (34, 54), and the height becomes 76.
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
        // Starts a new shelf. The width was chosen to hold the widest frame with padding on both
        // sides, so a frame fits on a fresh shelf.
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
    // With an error code passed in, a failure is reported through `ec` instead of a filesystem
    // exception; a folder that already exists is no error.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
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

std::string captionFor(const std::string& name) {
    std::string base = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    std::size_t dot = base.rfind('.');
    // Only the last extension goes: "ui/play.big.png" gives "play.big". A name whose only dot
    // comes first, like ".png", stays whole rather than becoming empty.
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

}  // namespace placeholders
