// A picture being drawn: straight-alpha RGBA in floats, painted over with anti-aliased shapes
// given as signed distances (negative inside, in pixels), so every edge is one pixel soft.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Manifest.h"

namespace placeholders {

struct Vec {
    float x = 0, y = 0;
};

/// Pixel coordinates, y down, with (0, 0) the top-left corner of the top-left pixel.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    /// Paints `colour` over pixel (x, y) with the given coverage (source over).
    void blend(int x, int y, Colour colour, float coverage);
    /// Replaces the pixel's colour, keeping `alpha` times the colour's alpha.
    void put(int x, int y, Colour colour, float alpha);

    /// Paints where `distance` (of the pixel's centre) is below zero, softly over one pixel, within
    /// the box [x0, x1) x [y0, y1) (clipped to the canvas).
    void fill(const std::function<float(Vec)>& distance, Colour colour, float x0, float y0, float x1,
              float y1);
    /// As fill, over the whole canvas.
    void fill(const std::function<float(Vec)>& distance, Colour colour);
    /// Paints `colour` with the alpha `shade` gives each pixel centre (0 to 1), over the box.
    void shade(const std::function<float(Vec)>& shade, Colour colour, float x0, float y0, float x1, float y1);

    /// The picture as RGBA8 rows, top to bottom.
    std::vector<std::uint8_t> bytes() const;
    /// Paints RGBA8 pixels (a rendered text) over the canvas at (x, y), each pixel's own alpha as
    /// coverage.
    void paintOver(const std::uint8_t* rgba, int pitch, int w, int h, int x, int y);

private:
    struct Pixel {
        float r = 0, g = 0, b = 0, a = 0;
    };
    Pixel& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

    int width_, height_;
    std::vector<Pixel> pixels_;
};

// ---- signed distances, in pixels, negative inside

float ellipseDistance(Vec p, Vec centre, float rx, float ry);
float roundRectDistance(Vec p, float x0, float y0, float x1, float y1, float radius);
/// A segment from a to b, `radius` wide on each side, round at its ends.
float capsuleDistance(Vec p, Vec a, Vec b, float radius);
/// Any simple polygon, convex or not.
float polygonDistance(Vec p, const std::vector<Vec>& polygon);

// ---- colours

/// The colour with its red, green and blue times `factor` (below 1 darker); alpha kept.
Colour darker(Colour c, float factor);
/// The colour moved towards white by `amount` (0 to 1); alpha kept.
Colour lighter(Colour c, float amount);
Colour withAlpha(Colour c, std::uint8_t alpha);
Colour mix(Colour a, Colour b, float t);

}  // namespace placeholders
