// Draws placeholder pictures: the entry's shape in its colours, the texts of its cells, and its
// name where it reads as no caption. Also packs sheet frames onto one texture.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Manifest.h"

struct SDL_Surface;
struct SDL_Color;
typedef struct _TTF_Font TTF_Font;

namespace placeholders {

class Painter {
public:
    /// Without a readable font the pictures carry no texts (a warning says so once).
    explicit Painter(std::string fontPath);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    /// An RGBA surface of the picture's size; the caller frees it. Null when SDL fails.
    SDL_Surface* paint(const Picture& picture);

private:
    TTF_Font* font(int pointSize);
    void paintText(Canvas& canvas, TTF_Font* f, const std::string& text, SDL_Color colour, int outline, int x,
                   int y);
    bool writeText(Canvas& canvas, const std::string& text, float cx, float cy, int size, int smallest,
                   float maxWidth, int outline, std::uint8_t alpha);
    void writeName(Canvas& canvas, const Picture& picture);

    std::string fontPath_;
    std::map<int, TTF_Font*> fonts_;
    bool warned_ = false;
};

struct Placement {
    int x = 0;
    int y = 0;
};

/// Shelf-packs the frames (tallest first, then in manifest order) with `padding` pixels around
/// each; returns each frame's top-left corner and the texture's size.
std::vector<Placement> packFrames(const std::vector<Picture>& frames, int padding, int& width, int& height);

/// Writes the surface as PNG, creating the folders on the way. False with a reason in `error`.
bool savePng(SDL_Surface* surface, const std::string& path, std::string& error);

/// The name a picture may show: its file name without folder or extension.
std::string captionFor(const std::string& name);

}  // namespace placeholders
