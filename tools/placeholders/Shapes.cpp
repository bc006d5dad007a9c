#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace placeholders {

namespace {

constexpr Colour kWhite{255, 255, 255, 255};

float border(const Look& l) {
    return std::max(2.0f, std::floor(l.shorter() / 12));
}

// A distance from the box's centre, 1 at the ellipse the box holds.
float radial(const Look& l, Vec p) {
    const float dx = (p.x - (l.x + l.w / 2)) / (l.w / 2), dy = (p.y - (l.y + l.h / 2)) / (l.h / 2);
    return std::sqrt(dx * dx + dy * dy);
}

void fillBox(Canvas& c, const Look& l, Colour colour, float alpha) {
    for (int y = static_cast<int>(l.y); y < static_cast<int>(l.y + l.h); ++y)
        for (int x = static_cast<int>(l.x); x < static_cast<int>(l.x + l.w); ++x) c.put(x, y, colour, alpha);
}

void ellipse(Canvas& c, const Look& l, float inset, Colour colour) {
    const Vec centre = l.at(0.5f, 0.5f);
    c.fill([&](Vec p) { return ellipseDistance(p, centre, l.w / 2 - inset, l.h / 2 - inset); }, colour, l.x,
           l.y, l.x + l.w, l.y + l.h);
}

void roundRect(Canvas& c, const Look& l, float inset, float radius, Colour colour) {
    c.fill(
        [&](Vec p) {
            return roundRectDistance(p, l.x + inset, l.y + inset, l.x + l.w - inset, l.y + l.h - inset,
                                     radius);
        },
        colour, l.x, l.y, l.x + l.w, l.y + l.h);
}

void rect(Canvas& c, const Look& l) {
    fillBox(c, l, l.main, 1);
}

void circle(Canvas& c, const Look& l) {
    ellipse(c, l, 0, l.main);
}

// A border in the full colour around a see-through inside, like a panel's frame.
void frame(Canvas& c, const Look& l) {
    fillBox(c, l, l.main, 0.25f);
    const float b = border(l);
    for (int y = static_cast<int>(l.y); y < static_cast<int>(l.y + l.h); ++y)
        for (int x = static_cast<int>(l.x); x < static_cast<int>(l.x + l.w); ++x)
            if (x < l.x + b || y < l.y + b || x >= l.x + l.w - b || y >= l.y + l.h - b)
                c.put(x, y, l.main, 1);
}

// A rounded panel with a darker rim and a light edge along its top; the face keeps the main colour
// where captions go.
void button(Canvas& c, const Look& l) {
    const float radius = l.shorter() * 0.16f, rim = std::max(2.0f, std::floor(l.shorter() / 24));
    roundRect(c, l, 0, radius, l.colour(0, darker(l.main, 0.62f)));
    roundRect(c, l, rim, radius - rim, l.main);
    const Colour light = withAlpha(lighter(l.main, 0.45f), 200);
    c.fill(
        [&](Vec p) {
            return std::max(
                roundRectDistance(p, l.x + rim, l.y + rim, l.x + l.w - rim, l.y + l.h - rim, radius - rim),
                std::fabs(p.y - (l.y + rim + 1.5f)) - 1);
        },
        light, l.x, l.y, l.x + l.w, l.y + rim + 4);
}

// The same panel pushed in: its top edge in shadow instead of light.
void pressed(Canvas& c, const Look& l) {
    const float radius = l.shorter() * 0.16f, rim = std::max(2.0f, std::floor(l.shorter() / 24));
    roundRect(c, l, 0, radius, l.colour(0, darker(l.main, 0.62f)));
    roundRect(c, l, rim, radius - rim, l.main);
    const Colour shadow = darker(l.main, 0.72f);
    c.fill(
        [&](Vec p) {
            return std::max(
                roundRectDistance(p, l.x + rim, l.y + rim, l.x + l.w - rim, l.y + l.h - rim, radius - rim),
                p.y - (l.y + rim + rim));
        },
        shadow, l.x, l.y, l.x + l.w, l.y + 3 * rim + 2);
}

// A dialog's panel: rounded, with a lighter border, opaque inside.
void panel(Canvas& c, const Look& l) {
    const float radius = l.shorter() * 0.06f, edge = std::max(3.0f, std::floor(l.shorter() / 70));
    roundRect(c, l, 0, radius, l.colour(0, lighter(l.main, 0.3f)));
    roundRect(c, l, edge, radius - edge, l.main);
}

// A disc with a darker rim: icons, toggles and pickups, whose symbol sits in the middle.
void disc(Canvas& c, const Look& l) {
    ellipse(c, l, 0, l.colour(0, darker(l.main, 0.62f)));
    ellipse(c, l, std::max(2.0f, std::floor(l.shorter() / 20)), l.main);
}

// A gold coin: a darker rim, a stamped ring inside and a glint, narrowed by its turn (`step` of 8
// for a half turn).
void coin(Canvas& c, const Look& l) {
    const float turn = std::max(0.15f, std::fabs(std::cos(l.step * std::numbers::pi_v<float> / 8)));
    const Vec centre = l.at(0.5f, 0.5f);
    const float ry = l.h / 2, rx = l.w / 2 * turn, rim = std::max(2.0f, std::floor(l.shorter() / 16));
    c.fill([&](Vec p) { return ellipseDistance(p, centre, rx, ry); }, l.colour(0, darker(l.main, 0.72f)));
    c.fill([&](Vec p) { return ellipseDistance(p, centre, rx - rim * turn, ry - rim); }, l.main);
    const float ring = std::max(1.0f, l.shorter() / 28), inner = 0.66f;
    c.fill(
        [&](Vec p) {
            return std::fabs(ellipseDistance(p, centre, (rx - rim * turn) * inner, (ry - rim) * inner)) -
                   ring / 2;
        },
        darker(l.main, 0.84f));
    const Vec glint{centre.x - rx * 0.32f, centre.y - ry * 0.34f};
    c.fill([&](Vec p) { return ellipseDistance(p, glint, std::max(1.0f, rx * 0.16f), ry * 0.16f); },
           withAlpha(lighter(l.main, 0.7f), 220));
}

// A gauge: a rounded bar with a lighter top half.
void bar(Canvas& c, const Look& l) {
    const float radius = std::min(l.h, l.w) / 2;
    roundRect(c, l, 0, radius, l.colour(0, darker(l.main, 0.7f)));
    roundRect(c, l, 1.5f, radius - 1.5f, l.main);
    c.fill(
        [&](Vec p) {
            return std::max(roundRectDistance(p, l.x + 1.5f, l.y + 1.5f, l.x + l.w - 1.5f, l.y + l.h - 1.5f,
                                              radius - 1.5f),
                            p.y - (l.y + l.h * 0.4f));
        },
        withAlpha(lighter(l.main, 0.35f), 170));
}

// Light: alpha falling smoothly from the middle to nothing at the edge, flat at its peak, so it
// reads as light at any scale; a hotter core in the second colour when one is given.
void glow(Canvas& c, const Look& l) {
    c.shade(
        [&](Vec p) {
            const float r = std::min(1.0f, radial(l, p));
            return (1 - r * r) * (1 - r * r);
        },
        l.main, l.x, l.y, l.x + l.w, l.y + l.h);
    if (l.more.empty()) return;
    c.shade(
        [&](Vec p) {
            const float r = std::min(1.0f, radial(l, p) * 2.5f);
            return (1 - r * r) * (1 - r * r);
        },
        l.more[0], l.x, l.y, l.x + l.w, l.y + l.h);
}

// A flash: light as even as it can be over most of its middle, falling off towards the edge, so a
// flash scaled past the screen's size covers it evenly.
void flash(Canvas& c, const Look& l) {
    c.shade(
        [&](Vec p) {
            const float r = std::min(1.0f, radial(l, p)), r4 = r * r * r * r;
            return (1 - r4) * (1 - r4);
        },
        l.main, l.x, l.y, l.x + l.w, l.y + l.h);
}

// A soft ring of light around a faint inside; its strength turns round it, so a spinning ring
// shows its spin, and `step` widens it (the frames of a pulse).
void ring(Canvas& c, const Look& l) {
    const float peak = std::min(0.9f, 0.6f + 0.075f * l.step);
    const Vec centre = l.at(0.5f, 0.5f);
    c.shade(
        [&](Vec p) {
            const float r = radial(l, p);
            if (r >= 1) return 0.0f;
            const float band = std::exp(-((r - peak) / 0.09f) * ((r - peak) / 0.09f));
            const float inside = r < peak ? 0.2f : 0.0f;
            const float angle = std::atan2(p.y - centre.y, p.x - centre.x);
            const float turn = 0.82f + 0.18f * std::cos(3 * angle + l.step);
            const float edge = std::min(1.0f, (1 - r) * 12);
            return std::min(1.0f, (band * turn + inside) * edge);
        },
        l.main, l.x, l.y, l.x + l.w, l.y + l.h);
}

// A bubble: a thin bright ring with a glint.
void bubble(Canvas& c, const Look& l) {
    c.shade(
        [&](Vec p) {
            const float r = radial(l, p);
            if (r >= 1) return 0.0f;
            const float band = std::exp(-((r - 0.8f) / 0.14f) * ((r - 0.8f) / 0.14f));
            return std::min(1.0f, band + 0.15f);
        },
        l.main, l.x, l.y, l.x + l.w, l.y + l.h);
    const Vec glint = l.at(0.34f, 0.34f);
    c.fill([&](Vec p) { return ellipseDistance(p, glint, l.w * 0.12f, l.h * 0.12f); }, kWhite);
}

// A beam across the box: a bright core, solid over its middle, fading above and below.
void beam(Canvas& c, const Look& l) {
    const float mid = l.y + l.h / 2;
    auto t = [&](Vec p) { return std::fabs(p.y - mid) / (l.h / 2); };
    c.shade(
        [&](Vec p) {
            const float d = t(p);
            return d < 0.3f ? 1.0f : std::max(0.0f, (1 - (d - 0.3f) / 0.7f) * (1 - (d - 0.3f) / 0.7f));
        },
        l.main, l.x, l.y, l.x + l.w, l.y + l.h);
    if (l.more.empty()) return;
    c.shade([&](Vec p) { return std::clamp((0.22f - t(p)) / 0.12f, 0.0f, 1.0f); }, l.more[0], l.x, l.y,
            l.x + l.w, l.y + l.h);
}

// A hint: a see-through rounded panel under its symbol.
void hint(Canvas& c, const Look& l) {
    roundRect(c, l, 0, l.h * 0.3f, l.main);
}

// The submarine of an outline drawn as a line (its hull and sail as one, and its portholes),
// fitted into the lower part of the box: the submarine a card stands for.
void silhouette(Canvas& c, const Look& l, Colour ink) {
    const HullParts parts = hullParts(l.outline);
    Bounds box;
    box.add(parts.body);
    box.add(parts.sail);
    const auto [minX, maxX, minY, maxY] = box;
    const float scale = std::min(l.w * 0.8f / (maxX - minX), l.h * 0.34f / (maxY - minY));
    const Vec centre = l.at(0.5f, 0.72f);
    auto fitted = [&](const std::vector<Point>& part) {
        std::vector<Vec> points;
        for (Point p : part)
            points.push_back(
                {centre.x + (p.x - (minX + maxX) / 2) * scale, centre.y - (p.y - (minY + maxY) / 2) * scale});
        return points;
    };
    const std::vector<Vec> body = fitted(parts.body), sail = fitted(parts.sail);
    const float width = std::max(1.0f, l.shorter() / 45);
    c.fill(
        [&](Vec p) {
            return std::fabs(std::min(polygonDistance(p, body), polygonDistance(p, sail))) - width;
        },
        ink, l.x, l.y, l.x + l.w, l.y + l.h);
    // Its portholes, as the hull's picture has them.
    const float window = 0.1f * (maxY - minY) * scale;
    for (float u : {0.06f, 0.2f, 0.34f}) {
        const Vec at{centre.x + (u * (maxX - minX) - (minX + maxX) / 2) * scale, centre.y};
        c.fill([&](Vec p) { return std::fabs(ellipseDistance(p, at, window, window)) - width / 2; }, ink, l.x,
               l.y, l.x + l.w, l.y + l.h);
    }
}

const std::vector<ShapeDrawer> kWidgetShapes = {
    {"rect", rect},   {"circle", circle}, {"frame", frame},   {"button", button}, {"pressed", pressed},
    {"panel", panel}, {"disc", disc},     {"coin", coin},     {"bar", bar},       {"glow", glow},
    {"flash", flash}, {"ring", ring},     {"bubble", bubble}, {"beam", beam},     {"hint", hint},
};

const ShapeDrawer* drawerFor(const std::string& word) {
    for (const auto* table : {&widgetShapes(), &worldShapes()})
        for (const ShapeDrawer& d : *table)
            if (word == d.word) return &d;
    return nullptr;
}

}  // namespace

const std::vector<ShapeDrawer>& widgetShapes() {
    return kWidgetShapes;
}

bool isShape(const std::string& word) {
    return drawerFor(word) != nullptr;
}

std::string shapeWords() {
    std::string words;
    for (const auto* table : {&widgetShapes(), &worldShapes()})
        for (const ShapeDrawer& d : *table) words += (words.empty() ? "" : ", ") + std::string(d.word);
    return words;
}

void drawShape(Canvas& canvas, const std::string& shape, const Look& look) {
    const ShapeDrawer* d = drawerFor(shape);
    if (!d) return;
    d->draw(canvas, look);
    const Colour ink = look.ink, accent = darker(look.main, 0.55f);
    const bool withOutline = !look.outline.empty() && shape != "hull" && shape != "wreck";
    if (withOutline) silhouette(canvas, look, ink);
    if (look.symbol.empty()) return;
    // Beside a silhouette the symbol is a badge above it.
    const Vec centre = withOutline ? look.at(0.5f, 0.28f) : look.at(0.5f, 0.5f);
    const float size = look.shorter() * (withOutline ? 0.34f : 0.58f);
    drawSymbol(canvas, look.symbol, centre, size, ink, accent, look.step);
}

void Bounds::add(const std::vector<Point>& points) {
    for (Point p : points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
}

float noise(int a, int b) {
    std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xffffu) / 65535.0f;
}

}  // namespace placeholders
