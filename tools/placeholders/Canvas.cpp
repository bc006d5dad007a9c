/*
 * Composites shapes and ready-made pixels onto a float picture and hands it out as bytes. A
 * distance function says how far a pixel's centre lies from a shape's edge; fill turns that into
 * coverage, shade walks the box clipped to the canvas, and blend mixes the colour into the stored
 * pixel. Later paint goes over earlier paint, so the order of calls decides what shows. Rounding
 * waits until bytes, so stacked layers don't gather rounding errors.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace placeholders {

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {}

// Channels are kept in 0-255 so that a solid colour painted whole comes out as its own bytes.
void Canvas::blend(int x, int y, Colour colour, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float sa = colour.a / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
    // Leaving here also keeps the divisions below away from zero, as a is at least sa.
    if (sa <= 0) return;
    Pixel& p = at(x, y);
    // Source over with straight alpha: half-covering opaque blue with opaque red gives sa 0.5,
    // keep 0.5, a 1, and so 127.5 red and 127.5 blue. On an empty pixel keep is 0 and the new
    // colour is taken whole.
    const float keep = p.a * (1 - sa);
    const float a = sa + keep;
    p.r = (colour.r * sa + p.r * keep) / a;
    p.g = (colour.g * sa + p.g * keep) / a;
    p.b = (colour.b * sa + p.b * keep) / a;
    p.a = a;
}

void Canvas::put(int x, int y, Colour colour, float alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    at(x, y) = {static_cast<float>(colour.r), static_cast<float>(colour.g), static_cast<float>(colour.b),
                colour.a / 255.0f * std::clamp(alpha, 0.0f, 1.0f)};
}

void Canvas::fill(const std::function<float(Vec)>& distance, Colour colour, float x0, float y0, float x1,
                  float y1) {
    // An edge through the pixel's centre gives coverage 0.5, half a pixel inside gives 1, half a
    // pixel outside 0; blend clamps the rest. The box grows by one pixel so that the soft rim is
    // not cut off.
    shade([&](Vec p) { return 0.5f - distance(p); }, colour, x0 - 1, y0 - 1, x1 + 1, y1 + 1);
}

void Canvas::fill(const std::function<float(Vec)>& distance, Colour colour) {
    fill(distance, colour, 0, 0, static_cast<float>(width_), static_cast<float>(height_));
}

void Canvas::shade(const std::function<float(Vec)>& shade, Colour colour, float x0, float y0, float x1,
                   float y1) {
    const int xa = std::max(0, static_cast<int>(std::floor(x0)));
    const int ya = std::max(0, static_cast<int>(std::floor(y0)));
    const int xb = std::min(width_, static_cast<int>(std::ceil(x1)));
    const int yb = std::min(height_, static_cast<int>(std::ceil(y1)));
    for (int y = ya; y < yb; ++y)
        for (int x = xa; x < xb; ++x) blend(x, y, colour, shade({x + 0.5f, y + 0.5f}));
}

std::vector<std::uint8_t> Canvas::bytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(pixels_.size() * 4);
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
    for (const Pixel& p : pixels_) {
        // put can leave a colour behind with alpha 0; such pixels come out as four zero bytes.
        const bool clear = p.a <= 0;
        out.push_back(clear ? 0 : byte(p.r));
        out.push_back(clear ? 0 : byte(p.g));
        out.push_back(clear ? 0 : byte(p.b));
        out.push_back(byte(p.a * 255));
    }
    return out;
}

void Canvas::paintOver(const std::uint8_t* rgba, int pitch, int w, int h, int x, int y) {
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const std::uint8_t* s = rgba + row * pitch + col * 4;
            // The colour goes in opaque because the source alpha is already the coverage; passing
            // it in both would square it.
            blend(x + col, y + row, Colour{s[0], s[1], s[2], 255}, s[3] / 255.0f);
        }
}

float ellipseDistance(Vec p, Vec centre, float rx, float ry) {
    // Scaled to the shorter radius: exact for a circle, close enough for the rest.
    const float dx = (p.x - centre.x) / rx, dy = (p.y - centre.y) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
}

float roundRectDistance(Vec p, float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    const float qx = std::fabs(p.x - cx) - hx, qy = std::fabs(p.y - cy) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // With a box of 20 by 10 and radius 2, the centre has qx -8 and qy -3, giving 0 - 3 - 2 = -5:
    // the nearest side is 5 away.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float capsuleDistance(Vec p, Vec a, Vec b, float radius) {
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float length2 = ex * ex + ey * ey;
    // A segment of no length becomes a circle around a.
    float t = length2 > 0 ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / length2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * ex), p.y - (a.y + t * ey)) - radius;
}

float polygonDistance(Vec p, const std::vector<Vec>& polygon) {
    float nearest = 1e9f;
    bool inside = false;
    // Starting j at the last point closes the outline. An empty polygon skips the loop and stays
    // far outside everywhere.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec a = polygon[j], b = polygon[i];
        nearest = std::min(nearest, capsuleDistance(p, a, b, 0));
        // Even-odd test: each edge crossed to the right of p flips the answer. The first condition
        // rules out level edges, so the division never meets zero.
        if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x)
            inside = !inside;
    }
    return inside ? -nearest : nearest;
}

namespace {
std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
}  // namespace

Colour darker(Colour c, float factor) {
    return {channel(c.r * factor), channel(c.g * factor), channel(c.b * factor), c.a};
}

Colour lighter(Colour c, float amount) {
    return {channel(c.r + (255 - c.r) * amount), channel(c.g + (255 - c.g) * amount),
            channel(c.b + (255 - c.b) * amount), c.a};
}

Colour withAlpha(Colour c, std::uint8_t alpha) {
    c.a = alpha;
    return c;
}

Colour mix(Colour a, Colour b, float t) {
    return {channel(a.r + (b.r - a.r) * t), channel(a.g + (b.g - a.g) * t), channel(a.b + (b.b - a.b) * t),
            channel(a.a + (b.a - a.a) * t)};
}

}  // namespace placeholders
