// The shapes and emblems a manifest line may name, each drawn from the picture's size, colours and
// options: a table of drawers, one word each.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"
#include "Manifest.h"

namespace placeholders {

/// What a drawer draws: a box of the canvas (the picture, its area or one cell), the colours, and
/// the options of the line.
struct Look {
    float x = 0, y = 0, w = 0, h = 0;
    Colour main;
    std::vector<Colour> more;
    int step = 0;
    std::vector<Point> outline;
    std::string symbol;
    Colour ink{255, 255, 255, 255};  ///< of the symbol and the silhouette

    /// The line's further colour `i`, or `fallback` when the line gives fewer.
    Colour colour(std::size_t i, Colour fallback) const { return i < more.size() ? more[i] : fallback; }
    /// The box's point at fractions (u, v) of its width and height.
    Vec at(float u, float v) const { return {x + u * w, y + v * h}; }
    float shorter() const { return w < h ? w : h; }
};

struct ShapeDrawer {
    const char* word;
    void (*draw)(Canvas&, const Look&);
};

/// The shapes of widgets and effects, and those of the world's objects.
const std::vector<ShapeDrawer>& widgetShapes();
const std::vector<ShapeDrawer>& worldShapes();

bool isShape(const std::string& word);
/// The shape words, comma separated, for messages.
std::string shapeWords();
bool isSymbol(const std::string& word);
std::string symbolWords();

/// Draws the look's shape, then its symbol.
void drawShape(Canvas& canvas, const std::string& shape, const Look& look);

/// Draws the emblem centred at `centre`, `size` pixels across, in `ink` with details in `accent`;
/// `step` moves what an animated emblem moves.
void drawSymbol(Canvas& canvas, const std::string& symbol, Vec centre, float size, Colour ink, Colour accent,
                int step);

/// The smallest box around the points.
struct Bounds {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    void add(const std::vector<Point>& points);
};

/// A submarine's parts, in pixels from the picture's centre (y up): the body's outline, the rudder
/// at the stern and the sail towards the bow, both rising above the body.
struct HullParts {
    std::vector<Point> body, rudder, sail;
};
HullParts hullParts(const std::vector<Point>& outline);

/// A number from 0 to 1 that depends only on its arguments: speckles that stay put from build to
/// build.
float noise(int a, int b);

}  // namespace placeholders
