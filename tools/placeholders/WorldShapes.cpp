// The run's world objects: submarines from their hull outlines, obstacles, fish, and the
// backdrop's sand, corals, light and treasure.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Shapes.h"

namespace placeholders {

namespace {

// Draws the world's objects, one drawer per word, into the box of a Look. Each drawer places its
// parts with fractions of that box and paints back to front, so later fills hide the roots and
// seams of earlier ones. The small helpers at the top wrap distance functions that are negative
// inside; std::max of two distances keeps the overlap and std::min the union. Colours the line
// leaves out are mostly derived from the main one, and `step` drives the moving parts. Submarines
// also go through hullParts, which derives rudder and sail from the body's outline, and
// kWorldShapes ties the words to the drawers.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr Colour kWhite{255, 255, 255, 255};
constexpr Colour kInk{20, 24, 32, 255};

void polygon(Canvas& c, const std::vector<Vec>& points, Colour colour) {
    c.fill([&](Vec p) { return polygonDistance(p, points); }, colour);
}

// A band `width` wide just inside the polygon's edge.
void edge(Canvas& c, const std::vector<Vec>& points, float width, Colour colour) {
    c.fill(
        [&](Vec p) {
            const float d = polygonDistance(p, points);
            // With d negative inside, the second term drops points deeper than `width`. For a
            // width of 2, d = -1 gives -1 and is painted, while d = -3 gives 1 and is not. The
            // silhouette does not grow, because nothing outside the polygon passes the first term.
            return std::max(d, -d - width);
        },
        colour);
}

void capsule(Canvas& c, Vec a, Vec b, float radius, Colour colour) {
    c.fill([&](Vec p) { return capsuleDistance(p, a, b, radius); }, colour);
}

void oval(Canvas& c, Vec centre, float rx, float ry, Colour colour) {
    c.fill([&](Vec p) { return ellipseDistance(p, centre, rx, ry); }, colour);
}

// Points of the look given as fractions of its box.
std::vector<Vec> inBox(const Look& l, std::initializer_list<std::pair<float, float>> fractions) {
    std::vector<Vec> out;
    for (auto [u, v] : fractions) out.push_back(l.at(u, v));
    return out;
}

void eye(Canvas& c, Vec at, float radius) {
    oval(c, at, radius, radius, kWhite);
    // The pupil sits a quarter radius to the left, the way the fish face. Its left end is at 0.25
    // + 0.55 = 0.8 of the radius, so a rim of white remains.
    oval(c, {at.x - radius * 0.25f, at.y}, radius * 0.55f, radius * 0.55f, kInk);
}

// ---- submarines

// The hull as the game's body has it (pixels from the picture's centre, y up), with its rudder and
// sail where the picture leaves room above it, portholes and a propeller; a wreck adds cracks.
void drawHull(Canvas& c, const Look& l, bool wrecked) {
    // Fewer than three points enclose no area, and an empty outline would leave Bounds at its
    // inverted starting values, so this must come before any measuring.
    if (l.outline.size() < 3) return;
    const Vec centre = l.at(0.5f, 0.5f);
    // Outlines have y up and the canvas has y down, hence the minus. The points are already pixels
    // and are not scaled to the box.
    auto point = [&](float x, float y) { return Vec{centre.x + x, centre.y - y}; };
    // Parts reaching above the picture end at its top, edge and all.
    auto inPicture = [&](const std::vector<Point>& part) {
        std::vector<Vec> out;
        // With a picture 60 high, a point at y = 33 is pulled down to 28.5, which lands 1.5 pixels
        // below the top. The rim lies inside the polygon, so it stays visible along the flattened
        // top.
        for (Point p : part) out.push_back(point(p.x, std::min(p.y, l.h / 2 - 1.5f)));
        return out;
    };
    const HullParts parts = hullParts(l.outline);
    const std::vector<Vec> body = inPicture(parts.body);
    Bounds box;
    box.add(l.outline);
    // The names bind by position, so they must follow the order in which Bounds declares its
    // fields.
    const auto [minX, maxX, minY, maxY] = box;
    const float tall = maxY - minY;
    const Colour rim = l.colour(0, darker(l.main, 0.55f)), glass = l.colour(1, Colour{200, 236, 255, 255});
    const float line = std::max(1.5f, l.h / 28);

    // Rudder and sail are painted before the body, which then hides their feet and the rims around
    // them.
    for (const auto* part : {&parts.rudder, &parts.sail}) {
        const std::vector<Vec> points = inPicture(*part);
        polygon(c, points, l.main);
        edge(c, points, line, rim);
    }
    polygon(c, body, l.main);
    // A darker keel along the bottom.
    const float keel = centre.y - (minY + 0.2f * tall);
    c.fill([&](Vec p) { return std::max(polygonDistance(p, body), keel - p.y); }, darker(l.main, 0.82f));
    edge(c, body, line, rim);

    const float midY = (minY + maxY) / 2 + 0.08f * tall, window = std::max(2.0f, 0.1f * tall);
    // The portholes are spaced by the picture's width from its centre, not by the hull's length: a
    // width of 200 puts them 12, 40 and 68 pixels towards the bow.
    for (float u : {0.06f, 0.2f, 0.34f}) {
        const Vec at = point(u * l.w, midY);
        oval(c, at, window + line, window + line, rim);
        oval(c, at, window, window, glass);
    }
    // Varying the blade's height between 0.6 and 1 of its full size suggests rotation seen from
    // the side; step 0 shows it at full height.
    const float spin = 0.6f + 0.4f * std::fabs(std::cos(l.step * 0.9f));
    oval(c, point(minX + 2.5f, (minY + maxY) / 2 - 0.05f * tall), 1.6f, 0.24f * tall * spin, rim);

    if (!wrecked) return;
    // Cracks from three points of the hull, and soot.
    for (int k = 0; k < 3; ++k) {
        // The cracks start at 20, 48 and 76 percent of the hull's length. Their heights come from
        // noise with fixed arguments, so the same outline cracks the same way in each build.
        Vec p = point(minX + (0.2f + 0.28f * k) * (maxX - minX), minY + (0.3f + 0.25f * noise(k, 7)) * tall);
        for (int s = 0; s < 4; ++s) {
            // Each crack has four segments. The fixed 0.9 alternates in sign and the noise adds at
            // most 1.1 radians either way, so the line zigzags: even segments tend up the picture,
            // odd ones down.
            const float a = (noise(k, s) - 0.5f) * 2.2f + (s % 2 ? 0.9f : -0.9f);
            const Vec q{p.x + std::cos(a) * tall * 0.14f, p.y + std::sin(a) * tall * 0.14f};
            capsule(c, p, q, std::max(0.7f, line * 0.45f), kInk);
            p = q;
        }
        oval(c, point(minX + (0.3f + 0.25f * k) * (maxX - minX), minY + (0.55f - 0.2f * k) * tall),
             tall * 0.07f, tall * 0.05f, withAlpha(kInk, 150));
    }
}

// This and wreck only fix the flag, giving drawHull the two-argument form that ShapeDrawer stores.
void hull(Canvas& c, const Look& l) {
    drawHull(c, l, false);
}

void wreck(Canvas& c, const Look& l) {
    drawHull(c, l, true);
}

// ---- obstacles

// A pole: an upright bar with diagonal stripes, a darker edge and end caps; `step` moves the
// stripes along it.
void pole(Canvas& c, const Look& l) {
    const float r = l.w / 2 - 0.5f, period = std::max(8.0f, l.w * 0.9f);
    const Vec a = l.at(0.5f, 0), b = l.at(0.5f, 1);
    // The capsule's ends are pulled in by the radius so that its round caps finish at the top and
    // bottom of the box. This needs a box at least as tall as it is wide.
    const Vec from{a.x, a.y + r}, to{b.x, b.y - r};
    capsule(c, from, to, r, l.main);
    const Colour stripe = l.colour(0, lighter(l.main, 0.35f));
    // Six steps move the stripes by one whole period, so an animation of six frames loops without
    // a jump.
    const float shift = l.step * period / 6;
    c.shade(
        [&](Vec p) {
            // Coverage rather than a yes or no: 1 inside, 0.5 on the edge and 0 half a pixel out,
            // so the stripes fade with the pole's own edge.
            const float inside = std::clamp(0.5f - capsuleDistance(p, from, to, r), 0.0f, 1.0f);
            const float u = std::fmod(p.x - l.x + p.y - l.y + shift, period) / period;
            // A stripe fills the half of each period farthest from its middle, so it runs across
            // the wrap from 1 to 0 and shows no seam there. Multiplying by the period turns the
            // fraction back into pixels, which keeps the soft edge one pixel wide along x.
            return inside * std::clamp((std::fabs(u - 0.5f) - 0.25f) * period + 0.5f, 0.0f, 1.0f);
        },
        stripe, l.x, l.y, l.x + l.w, l.y + l.h);
    const Colour rim = l.colour(1, darker(l.main, 0.6f));
    const float line = std::max(1.5f, l.w / 10);
    c.fill(
        [&](Vec p) {
            const float d = capsuleDistance(p, from, to, r);
            return std::max(d, -d - line);
        },
        rim);
    for (float v : {0.0f, 1.0f}) {
        const Vec cap = l.at(0.5f, v);
        const float y = v == 0 ? cap.y + r * 0.9f : cap.y - r * 0.9f;
        capsule(c, {cap.x - r * 0.6f, y}, {cap.x + r * 0.6f, y}, std::max(1.0f, r * 0.22f), rim);
    }
}

// The warning sign: a tall yellow plate with a red border and a red exclamation mark.
void sign(Canvas& c, const Look& l) {
    const Colour red = l.colour(0, Colour{208, 32, 32, 255});
    const float radius = l.w * 0.35f;
    c.fill([&](Vec p) { return roundRectDistance(p, l.x, l.y, l.x + l.w, l.y + l.h, radius); }, red);
    const float b = std::max(2.0f, l.w / 7);
    c.fill(
        [&](Vec p) {
            // The corner radius shrinks by the border's width so both corners share a centre and
            // the border keeps its thickness around them. A width of 70 gives a border of 10 and
            // radii of 24.5 and 14.5.
            return roundRectDistance(p, l.x + b, l.y + b, l.x + l.w - b, l.y + l.h - b, radius - b);
        },
        l.main);
    // Falls back to the border's colour as already resolved, so a line giving one further colour
    // recolours border and mark together.
    const Colour mark = l.colour(1, red);
    capsule(c, l.at(0.5f, 0.18f), l.at(0.5f, 0.6f), l.w * 0.15f, mark);
    oval(c, l.at(0.5f, 0.8f), l.w * 0.17f, l.w * 0.17f, mark);
}

// A torpedo heading left: a red nose, a body, fins and a turning propeller at the tail.
void torpedo(Canvas& c, const Look& l) {
    const Colour fin = l.colour(1, darker(l.main, 0.7f)), nose = l.colour(0, Colour{192, 64, 64, 255});
    for (float s : {1.0f, -1.0f}) {
        // Mirrors a height fraction for the second fin: with s = 1, f comes back unchanged, and
        // with s = -1 it becomes 1 - f, so 0.02 turns into 0.98. The roots at 0.3 and 0.7 vanish
        // under the body, which spans 0.2 to 0.8.
        auto v = [&](float f) { return 0.5f - s * (0.5f - f); };
        polygon(c, inBox(l, {{0.76f, v(0.3f)}, {0.92f, v(0.3f)}, {0.97f, v(0.02f)}, {0.87f, v(0.02f)}}), fin);
    }
    const float r = l.h * 0.3f;
    capsule(c, l.at(0.14f, 0.5f), l.at(0.88f, 0.5f), r, l.main);
    const Vec tip = l.at(0.13f, 0.5f);
    // Only the left half of the ellipse is kept. Its half height equals the body's radius, so the
    // nose meets the body at full thickness.
    c.fill([&](Vec p) { return std::max(ellipseDistance(p, tip, l.w * 0.11f, r), p.x - tip.x); }, nose);
    capsule(c, l.at(0.7f, 0.5f - 0.3f), l.at(0.7f, 0.5f + 0.3f), std::max(0.8f, l.w / 180), fin);
    // The blade's half height swings between 0.14 and 0.26 of the box, starting at its shortest at
    // step 0.
    const float blade = 0.14f + 0.12f * std::fabs(std::sin(l.step * 1.3f));
    oval(c, l.at(0.975f, 0.5f), l.w * 0.018f, l.h * blade, fin);
    oval(c, l.at(0.975f, 0.5f), l.w * 0.012f, l.h * 0.06f, darker(fin, 0.6f));
}

// A laser emitter: a body in the charge colour between dark metal bands, with a lens that glows
// on its beam side (left; the left emitters are mirrored).
void emitter(Canvas& c, const Look& l) {
    const float radius = l.h * 0.25f;
    // The whole body is filled in the rim colour first; the next fill, 1.5 pixels smaller on each
    // side, leaves that much of it showing as an outline.
    c.fill([&](Vec p) { return roundRectDistance(p, l.x, l.y, l.x + l.w, l.y + l.h, radius); },
           l.colour(1, darker(l.main, 0.6f)));
    c.fill(
        [&](Vec p) {
            return roundRectDistance(p, l.x + 1.5f, l.y + 1.5f, l.x + l.w - 1.5f, l.y + l.h - 1.5f,
                                     radius - 1.5f);
        },
        l.main);
    const Colour metal = l.colour(0, Colour{58, 63, 72, 255});
    for (float v0 : {0.0f, 0.8f})
        c.fill(
            [&](Vec p) {
                // Each band is a slab a fifth of the height thick, centred at 0.1 or 0.9.
                // Intersecting it with the body's rectangle keeps the metal inside the rounded
                // corners.
                return std::max(roundRectDistance(p, l.x, l.y, l.x + l.w, l.y + l.h, radius),
                                std::fabs(p.y - (l.y + (v0 + 0.1f) * l.h)) - 0.1f * l.h);
            },
            metal);
    const Vec lens = l.at(0.17f, 0.5f);
    const float reach = l.h * 0.34f;
    c.shade(
        [&](Vec p) {
            const float d = std::hypot(p.x - lens.x, p.y - lens.y) / reach;
            // The glow falls off with the square: full at the lens, a quarter at half the reach
            // and nothing from the reach outwards. It is shaded last so that it lies over both
            // body and bands.
            return d >= 1 ? 0.0f : (1 - d) * (1 - d);
        },
        l.colour(2, lighter(l.main, 0.75f)), l.x, l.y, l.x + l.w, l.y + l.h);
}

// ---- fish, all heading left

void tail(Canvas& c, const Look& l, float from, float wag, Colour colour) {
    polygon(c, inBox(l, {{from, 0.5f}, {1.0f, 0.06f + wag}, {from + 0.14f, 0.5f}, {1.0f, 0.94f - wag}}),
            colour);
}

// One full beat takes about 5.7 steps, since the sine advances 1.1 radians per step. The amplitude
// is a fraction of the box's height.
float wagOf(const Look& l) {
    return 0.08f * std::sin(l.step * 1.1f);
}

void fish(Canvas& c, const Look& l) {
    const Colour fin = l.colour(0, darker(l.main, 0.78f));
    // Tail and fin come before the body, whose oval reaches from 0.02 to 0.78 of the width and so
    // covers the tail's root at 0.68.
    tail(c, l, 0.68f, wagOf(l), fin);
    polygon(c, inBox(l, {{0.32f, 0.2f}, {0.45f, 0.02f}, {0.56f, 0.2f}}), fin);
    oval(c, l.at(0.4f, 0.5f), l.w * 0.38f, l.h * 0.4f, l.main);
    eye(c, l.at(0.16f, 0.42f), l.h * 0.08f);
    capsule(c, l.at(0.03f, 0.6f), l.at(0.1f, 0.6f), 0.8f, darker(l.main, 0.5f));
}

void swordfish(Canvas& c, const Look& l) {
    const Colour fin = l.colour(0, darker(l.main, 0.78f));
    tail(c, l, 0.76f, wagOf(l), fin);
    polygon(c, inBox(l, {{0.34f, 0.3f}, {0.44f, 0.0f}, {0.64f, 0.22f}}), fin);
    // The sword's base at 0.24 lies under the body, which starts at 0.2, so no gap shows between
    // them.
    polygon(c, inBox(l, {{0.0f, 0.5f}, {0.24f, 0.43f}, {0.24f, 0.57f}}), l.colour(1, lighter(l.main, 0.3f)));
    oval(c, l.at(0.5f, 0.53f), l.w * 0.3f, l.h * 0.36f, l.main);
    eye(c, l.at(0.28f, 0.45f), l.h * 0.08f);
}

void shark(Canvas& c, const Look& l) {
    const Colour fin = l.colour(0, darker(l.main, 0.8f));
    // The shark's two tail lobes are separate triangles, the upper one longer, so tail() with its
    // even fork is not used. The wag enters with opposite signs to move them as a pair.
    polygon(c, inBox(l, {{0.78f, 0.5f}, {1.0f, 0.04f + wagOf(l)}, {0.9f, 0.52f}}), fin);
    polygon(c, inBox(l, {{0.8f, 0.55f}, {0.97f, 0.9f - wagOf(l)}, {0.88f, 0.56f}}), fin);
    polygon(c, inBox(l, {{0.35f, 0.24f}, {0.47f, 0.0f}, {0.56f, 0.24f}}), fin);
    oval(c, l.at(0.42f, 0.56f), l.w * 0.4f, l.h * 0.4f, l.main);
    for (int g = 0; g < 3; ++g)
        capsule(c, l.at(0.25f + 0.03f * g, 0.46f), l.at(0.24f + 0.03f * g, 0.62f), 0.8f,
                darker(l.main, 0.6f));
    eye(c, l.at(0.14f, 0.45f), l.h * 0.055f);
    capsule(c, l.at(0.05f, 0.66f), l.at(0.14f, 0.68f), 1.0f, darker(l.main, 0.5f));
}

// A jellyfish: a tall bell with a lighter dome and short wavy tentacles under it.
void jellyfish(Canvas& c, const Look& l) {
    const Colour arm = l.colour(0, darker(l.main, 0.85f));
    for (int k = 0; k < 4; ++k) {
        // Adding k to the phase keeps the four tentacles from swaying in unison.
        const float u = 0.22f + 0.19f * k, sway = 0.04f * std::sin(l.step * 1.7f + k);
        Vec p = l.at(u, 0.7f);
        for (int s = 1; s <= 3; ++s) {
            // The sway changes sign at each joint, which bends the tentacle into a wave. Its root
            // at 0.7 is hidden by the bell drawn afterwards, whose lower edge is at 0.88.
            const Vec q = l.at(u + (s % 2 ? sway : -sway), 0.7f + 0.1f * s);
            capsule(c, p, q, l.w * 0.045f, arm);
            p = q;
        }
    }
    oval(c, l.at(0.5f, 0.44f), l.w * 0.5f, l.h * 0.44f, l.main);
    // The dome takes the main colour's alpha explicitly, so the highlight is given the same
    // opacity as a translucent bell.
    oval(c, l.at(0.5f, 0.3f), l.w * 0.3f, l.h * 0.18f, withAlpha(lighter(l.main, 0.4f), l.main.a));
}

// ---- the backdrop, in quiet tones

void branch(Canvas& c, const Look& l, Vec from, float angle, float length, float radius, int depth, int seed,
            Colour tip) {
    const Vec to{from.x + std::sin(angle) * length, from.y - std::cos(angle) * length};
    capsule(c, from, to, radius, l.main);
    if (depth == 0) {
        oval(c, to, radius * 1.4f, radius * 1.4f, tip);
        return;
    }
    const float spread = 0.42f + 0.3f * noise(seed, depth);
    // The children get different seeds, 3n + 1 and 3n + 2, so their forks differ while the same
    // starting seed still grows the same coral.
    branch(c, l, to, angle - spread, length * 0.74f, radius * 0.74f, depth - 1, seed * 3 + 1, tip);
    branch(c, l, to, angle + spread * (0.7f + 0.5f * noise(seed, depth + 9)), length * 0.7f, radius * 0.74f,
           depth - 1, seed * 3 + 2, tip);
}

// A branching coral rising from the bottom; `step` picks its branching.
void coral(Canvas& c, const Look& l) {
    const float lean = (noise(l.step, 1) - 0.5f) * 0.3f;
    // The longest chain of segments is 0.34 * (1 + 0.74 + 0.55 + 0.41), about 0.92 of the height,
    // so the coral fits under the top of its box. Raising the depth or the 0.74 in branch uses up
    // that margin.
    branch(c, l, l.at(0.5f, 1.0f), lean, l.h * 0.34f, l.w * 0.1f, 3, l.step + 1,
           l.colour(0, lighter(l.main, 0.18f)));
}

// A strip of sand with a rolling top edge, ripples and pebbles near the top; flat below.
void sand(Canvas& c, const Look& l) {
    // Gives the canvas y of the sand's top at a canvas x, between 0.04 and 0.22 of the height
    // below the box's top. The waves fit 3 and 9 whole times into the width, so the edge meets
    // itself when strips stand side by side. Ripples and pebbles use it too and follow the same
    // line.
    auto surface = [&](float x) {
        return l.y +
               l.h * (0.13f + 0.06f * std::sin(x / l.w * 6 * kPi) + 0.03f * std::sin(x / l.w * 18 * kPi + 1));
    };
    c.shade([&](Vec p) { return std::clamp(p.y - surface(p.x) + 0.5f, 0.0f, 1.0f); }, l.main, l.x, l.y,
            l.x + l.w, l.y + l.h);
    const Colour ripple = withAlpha(l.colour(0, darker(l.main, 0.86f)), 180);
    for (int k = 1; k <= 2; ++k)
        c.shade(
            [&](Vec p) {
                // Each ripple runs 12 or 24 percent of the height below the surface with a small
                // wobble of its own. That keeps both in the upper part of the strip, which is why
                // half the height is enough for the shading box.
                const float y = surface(p.x) + l.h * 0.12f * k + 2 * std::sin(p.x / 23 + k);
                return std::clamp(1.2f - std::fabs(p.y - y), 0.0f, 1.0f);
            },
            ripple, l.x, l.y, l.x + l.w, l.y + l.h * 0.5f);
    const Colour pebble = l.colour(1, darker(l.main, 0.75f));
    // One pebble for each full 40 pixels of width: 400 gives ten, and less than 40 gives none. The
    // second argument of noise separates the draws for place, depth and the two radii.
    for (int k = 0; k < static_cast<int>(l.w / 40); ++k) {
        const float x = l.x + noise(k, 3) * l.w;
        oval(c, {x, surface(x) + l.h * (0.08f + 0.2f * noise(k, 4))}, 2 + 3 * noise(k, 5),
             1.5f + 1.5f * noise(k, 6), pebble);
    }
}

// Light rays slanting down from the top, fading towards the bottom.
void rays(Canvas& c, const Look& l) {
    c.shade(
        [&](Vec p) {
            // Points with equal u lie on one ray, so a ray moves 0.45 pixels left for each pixel
            // down.
            const float u = (p.x - l.x) + 0.45f * (p.y - l.y);
            // The high power narrows the cosine to thin beams: halfway between peak and trough it
            // is already down to about 0.016. The spacings of 170 and 97 are pixels and do not
            // scale with the box.
            const float wide = std::pow(0.5f + 0.5f * std::cos(u / 170 * 2 * kPi), 6.0f);
            const float thin = 0.6f * std::pow(0.5f + 0.5f * std::cos(u / 97 * 2 * kPi + 1), 8.0f);
            // Full at the top, about 0.35 halfway down and 0 at the bottom. The std::max matters
            // because a negative base with a fractional exponent would give NaN.
            const float fade = std::pow(std::max(0.0f, 1 - (p.y - l.y) / l.h), 1.5f);
            return std::min(1.0f, (wide + thin) * fade);
        },
        l.main, l.x, l.y, l.x + l.w, l.y + l.h);
}

// A treasure chest: a box under a rounded lid, gold bands and a lock.
void chest(Canvas& c, const Look& l) {
    const Colour gold = l.colour(0, Colour{224, 176, 64, 255});
    const float seam = l.y + l.h * 0.44f;
    // The box and the lid's dome, `inset` pixels in.
    auto outline = [&](Vec p, float inset) {
        const float box = roundRectDistance(p, l.x + inset, l.y + l.h * 0.4f + inset, l.x + l.w - inset,
                                            l.y + l.h - inset, l.h * 0.08f);
        // The lid is the upper half of an ellipse centred on the seam. The box starts at 0.4 of
        // the height, a little above the seam at 0.44, so the two overlap and leave no line
        // between them.
        const float lid = std::max(
            ellipseDistance(p, {l.x + l.w / 2, seam}, l.w / 2 - inset, l.h * 0.42f - inset), p.y - seam);
        return std::min(box, lid);
    };
    const float b = std::max(1.5f, l.h / 30);
    c.fill([&](Vec p) { return outline(p, 0); }, darker(l.main, 0.6f));
    c.fill([&](Vec p) { return outline(p, b); }, l.main);
    // Intersecting with the inset outline keeps the gold off the dark border. The upright bands
    // below do the same.
    c.fill([&](Vec p) { return std::max(outline(p, b), std::fabs(p.y - seam) - l.h * 0.04f); }, gold);
    for (float u : {0.12f, 0.88f})
        c.fill([&](Vec p) { return std::max(outline(p, b), std::fabs(p.x - l.at(u, 0).x) - l.w * 0.035f); },
               gold);
    const Vec lock = l.at(0.5f, 0.49f);
    c.fill(
        [&](Vec p) {
            return roundRectDistance(p, lock.x - l.w * 0.07f, lock.y - l.h * 0.12f, lock.x + l.w * 0.07f,
                                     lock.y + l.h * 0.12f, 2);
        },
        gold);
    oval(c, lock, std::max(1.0f, l.w * 0.022f), std::max(1.5f, l.h * 0.05f), kInk);
}

// A cut gem: a hexagonal crystal with a light top facet and a shaded right side.
void gem(Canvas& c, const Look& l) {
    const std::vector<Vec> outline =
        inBox(l, {{0.5f, 0}, {1, 0.22f}, {1, 0.78f}, {0.5f, 1}, {0, 0.78f}, {0, 0.22f}});
    polygon(c, outline, l.main);
    polygon(c, inBox(l, {{0.5f, 0.04f}, {0.94f, 0.24f}, {0.5f, 0.42f}, {0.06f, 0.24f}}),
            l.colour(0, lighter(l.main, 0.45f)));
    polygon(c, inBox(l, {{0.96f, 0.26f}, {0.96f, 0.77f}, {0.52f, 0.96f}, {0.52f, 0.44f}}),
            l.colour(1, darker(l.main, 0.8f)));
    // The rim is drawn after the facets, over the narrow margin they leave along the outline.
    edge(c, outline, std::max(1.2f, l.shorter() / 30), darker(l.main, 0.55f));
    // The sparkle borrows an emblem from the symbol table. drawSymbol ignores words it does not
    // know, so renaming "star" there would silently drop it.
    drawSymbol(c, "star", l.at(0.32f, 0.2f), l.shorter() * 0.22f, kWhite, kWhite, 0);
}

// A gold bar: a trapezoid with a lighter top face.
void ingot(Canvas& c, const Look& l) {
    const std::vector<Vec> outline = inBox(l, {{0.02f, 1}, {0.98f, 1}, {0.8f, 0.12f}, {0.2f, 0.12f}});
    polygon(c, outline, l.main);
    // The lower corners of the lighter face sit on the slanted sides: at 0.42 of the height the
    // left side has moved from 0.2 to about 0.14.
    polygon(c, inBox(l, {{0.2f, 0.12f}, {0.8f, 0.12f}, {0.86f, 0.42f}, {0.14f, 0.42f}}),
            l.colour(0, lighter(l.main, 0.3f)));
    edge(c, outline, 1.2f, darker(l.main, 0.6f));
}

// A stick of wood lying down: grain along it and a lighter cut end.
void log(Canvas& c, const Look& l) {
    const float r = l.h / 2 - 0.5f;
    capsule(c, {l.x + r, l.y + l.h / 2}, {l.x + l.w - r, l.y + l.h / 2}, r, l.main);
    const Colour grain = l.colour(0, darker(l.main, 0.72f));
    for (float v : {0.35f, 0.62f})
        c.shade(
            [&](Vec p) {
                // The term with v shifts the second grain line's wave against the first, so the
                // two do not run parallel.
                const float y = l.y + v * l.h + 1.5f * std::sin((p.x - l.x) / 17 + v * 9);
                const bool inside =
                    capsuleDistance(p, {l.x + r, l.y + l.h / 2}, {l.x + l.w - r, l.y + l.h / 2}, r) < -2;
                return inside ? std::clamp(1.0f - std::fabs(p.y - y), 0.0f, 1.0f) : 0.0f;
            },
            grain, l.x, l.y, l.x + l.w, l.y + l.h);
    const Vec end{l.x + l.w - r, l.y + l.h / 2};
    // The cut end is painted over the grain, hiding the lines where they would run across it.
    oval(c, end, r * 0.8f, r - 1, l.colour(1, lighter(l.main, 0.3f)));
    c.fill([&](Vec p) { return std::fabs(ellipseDistance(p, end, r * 0.45f, (r - 1) * 0.55f)) - 0.7f; },
           grain);
}

}  // namespace

// Works from the outline's bounds alone, so the outline must not be empty. For x from -100 to 100
// and y from -20 to 20, the rudder spans x -101 to -28 at y 0 and -101 to -76 at its top, y 26;
// the sail spans 20 to 92 at y 2 and 48 to 92 at y 26. The body is a plain copy, and nothing is
// cut to the picture here: drawHull does that.
HullParts hullParts(const std::vector<Point>& outline) {
    Bounds box;
    box.add(outline);
    const auto [minX, maxX, minY, maxY] = box;
    const float length = maxX - minX, tall = maxY - minY, mid = (minX + maxX) / 2;
    HullParts parts;
    parts.body = outline;
    // The rudder stands on the stern's middle; the sail on the forward back, its front upright.
    const float rudderTop = maxY + 0.15f * tall, sailTop = maxY + 0.15f * tall,
                sailFoot = maxY - 0.45f * tall;
    parts.rudder = {{minX - 1, (minY + maxY) / 2},
                    {minX + 0.36f * length, (minY + maxY) / 2},
                    {minX + 0.12f * length, rudderTop},
                    {minX - 1, rudderTop}};
    parts.sail = {{mid + 0.1f * length, sailFoot},
                  {mid + 0.46f * length, sailFoot},
                  {mid + 0.46f * length, sailTop},
                  {mid + 0.24f * length, sailTop}};
    return parts;
}

namespace {

// The "chest" and "gem" here are this file's own drawers. Symbols.cpp has emblems of the same
// names, and the unnamed namespaces keep the two sets apart.
const std::vector<ShapeDrawer> kWorldShapes = {
    {"hull", hull},       {"wreck", wreck},         {"pole", pole},   {"sign", sign},
    {"torpedo", torpedo}, {"emitter", emitter},     {"fish", fish},   {"swordfish", swordfish},
    {"shark", shark},     {"jellyfish", jellyfish}, {"coral", coral}, {"sand", sand},
    {"rays", rays},       {"chest", chest},         {"gem", gem},     {"ingot", ingot},
    {"log", log},
};

}  // namespace

// Returns the table itself, not a copy. It is filled during static initialisation, so another
// file's static initialisers cannot count on it being ready.
const std::vector<ShapeDrawer>& worldShapes() {
    return kWorldShapes;
}

}  // namespace placeholders
