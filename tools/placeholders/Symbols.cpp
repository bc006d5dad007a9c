// The emblems drawn over shapes: what a pickup gives, what a button does, what a mark means.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Shapes.h"

namespace placeholders {

namespace {

// Draws small emblems onto a canvas, each looked up by its word. drawSymbol resolves the word
// through emblemFor, packs the canvas, centre, size, colours and step into a Pen, and calls the
// drawer found in kEmblems. The drawers work in fractions of the size, which the Pen turns into
// pixels, and they paint back to front, so accents go on after the ink they sit on. Shapes are
// distance functions, negative inside: std::max of two keeps their overlap and std::min joins
// them. isSymbol and symbolWords read the same table, so a new row there is both accepted and
// listed.
constexpr float kPi = std::numbers::pi_v<float>;

// An emblem's frame: a centre, a size, its two colours; points in fractions of the size from the
// centre (x right, y down).
struct Pen {
    Canvas& canvas;
    Vec centre;
    float size;
    Colour ink, accent;
    int step;

    Vec at(float u, float v) const { return {centre.x + u * size, centre.y + v * size}; }
    float px(float f) const { return f * size; }
    // The box passed to the canvas reaches one full size each way from the centre, twice the
    // emblem's nominal width. tap relies on that room, so a drawer's fractions should stay between
    // -1 and 1.
    void fill(const std::function<float(Vec)>& d, Colour c) const {
        canvas.fill(d, c, centre.x - size, centre.y - size, centre.x + size, centre.y + size);
    }
    // `width` is the full thickness, so half of it is the capsule's radius. The round ends reach
    // that half beyond the two points, which lets lines sharing a point join without a notch.
    void line(float u0, float v0, float u1, float v1, float width, Colour c) const {
        const Vec a = at(u0, v0), b = at(u1, v1);
        fill([&](Vec p) { return capsuleDistance(p, a, b, px(width) / 2); }, c);
    }
    void polygon(std::initializer_list<std::pair<float, float>> points, Colour c) const {
        std::vector<Vec> pts;
        for (auto [u, v] : points) pts.push_back(at(u, v));
        fill([&](Vec p) { return polygonDistance(p, pts); }, c);
    }
    void disc(float u, float v, float r, Colour c) const {
        const Vec o = at(u, v);
        fill([&](Vec p) { return ellipseDistance(p, o, px(r), px(r)); }, c);
    }
    void ring(float u, float v, float r, float width, Colour c) const {
        const Vec o = at(u, v);
        // Taking the absolute distance to the circle turns the disc into a band centred on its
        // rim: r 0.3 with width 0.09 covers radii 0.255 to 0.345.
        fill([&](Vec p) { return std::fabs(ellipseDistance(p, o, px(r), px(r))) - px(width) / 2; }, c);
    }
    void box(float u0, float v0, float u1, float v1, float radius, Colour c) const {
        const Vec a = at(u0, v0), b = at(u1, v1);
        fill([&](Vec p) { return roundRectDistance(p, a.x, a.y, b.x, b.y, px(radius)); }, c);
    }
    void slash() const { line(-0.42f, 0.42f, 0.42f, -0.42f, 0.11f, accent); }
};

void shield(const Pen& p) {
    p.polygon({{-0.36f, -0.42f}, {0.36f, -0.42f}, {0.36f, 0.02f}, {0.0f, 0.45f}, {-0.36f, 0.02f}}, p.ink);
    p.polygon({{-0.22f, -0.3f}, {0.0f, -0.3f}, {0.0f, 0.28f}, {-0.22f, 0.0f}}, p.accent);
}

void magnet(const Pen& p) {
    const Vec o = p.at(0, 0.02f);
    p.fill(
        [&](Vec q) {
            // A band 0.16 to 0.38 from the centre, cut to its lower half by `o.y - q.y`, which is
            // positive above the centre.
            const float arc =
                std::max(std::fabs(std::hypot(q.x - o.x, q.y - o.y) - p.px(0.27f)) - p.px(0.11f), o.y - q.y);
            // The absolute x mirrors one leg into two. They cover the same 0.16 to 0.38 as the
            // arc's ends, so changing 0.27 or 0.11 in one place only would break the join.
            const float legs = std::max(std::fabs(std::fabs(q.x - o.x) - p.px(0.27f)) - p.px(0.11f),
                                        std::max(q.y - o.y, p.at(0, -0.4f).y - q.y));
            return std::min(arc, legs);
        },
        p.ink);
    for (float s : {-1.0f, 1.0f}) p.box(s * 0.27f - 0.11f, -0.4f, s * 0.27f + 0.11f, -0.24f, 0.02f, p.accent);
}

void boost(const Pen& p) {
    for (float dx : {-0.2f, 0.12f}) {
        p.line(dx - 0.12f, -0.32f, dx + 0.16f, 0.0f, 0.13f, p.ink);
        p.line(dx + 0.16f, 0.0f, dx - 0.12f, 0.32f, 0.13f, p.ink);
    }
}

void chest(const Pen& p) {
    p.box(-0.4f, -0.28f, 0.4f, 0.34f, 0.06f, p.ink);
    p.line(-0.4f, -0.04f, 0.4f, -0.04f, 0.07f, p.accent);
    p.box(-0.07f, -0.12f, 0.07f, 0.06f, 0.02f, p.accent);
}

void gem(const Pen& p) {
    p.polygon({{-0.22f, -0.34f}, {0.22f, -0.34f}, {0.42f, -0.12f}, {0.0f, 0.42f}, {-0.42f, -0.12f}}, p.ink);
    p.polygon({{-0.42f, -0.12f}, {0.42f, -0.12f}, {0.0f, 0.42f}}, p.accent);
}

void star(const Pen& p) {
    std::vector<Vec> points;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart alternate between the outer and inner radius. With y
        // pointing down, the start at -90 degrees puts the first outer corner straight up.
        const float a = -kPi / 2 + i * kPi / 5, r = p.px(i % 2 ? 0.2f : 0.48f);
        points.push_back({p.centre.x + r * std::cos(a), p.centre.y + r * std::sin(a)});
    }
    p.fill([&](Vec q) { return polygonDistance(q, points); }, p.ink);
}

void dice(const Pen& p) {
    p.box(-0.38f, -0.38f, 0.38f, 0.38f, 0.1f, p.ink);
    for (auto [u, v] :
         {std::pair{-0.19f, -0.19f}, {0.19f, 0.19f}, {0.0f, 0.0f}, {0.19f, -0.19f}, {-0.19f, 0.19f}})
        p.disc(u, v, 0.07f, p.accent);
}

void bolt(const Pen& p) {
    p.polygon(
        {{0.08f, -0.46f}, {-0.26f, 0.06f}, {-0.02f, 0.06f}, {-0.1f, 0.46f}, {0.26f, -0.08f}, {0.02f, -0.08f}},
        p.ink);
}

void heart(const Pen& p) {
    p.disc(-0.17f, -0.1f, 0.21f, p.ink);
    p.disc(0.17f, -0.1f, 0.21f, p.ink);
    p.polygon({{-0.37f, -0.02f}, {0.37f, -0.02f}, {0.0f, 0.4f}}, p.ink);
}

void pause(const Pen& p) {
    p.box(-0.28f, -0.34f, -0.08f, 0.34f, 0.04f, p.ink);
    p.box(0.08f, -0.34f, 0.28f, 0.34f, 0.04f, p.ink);
}

void note(const Pen& p) {
    p.line(0.1f, -0.36f, 0.1f, 0.22f, 0.09f, p.ink);
    p.line(0.1f, -0.36f, 0.32f, -0.2f, 0.09f, p.ink);
    p.fill([&](Vec q) { return ellipseDistance(q, p.at(-0.04f, 0.24f), p.px(0.17f), p.px(0.13f)); }, p.ink);
}

void speaker(const Pen& p) {
    p.polygon(
        {{-0.38f, -0.12f}, {-0.2f, -0.12f}, {0.02f, -0.34f}, {0.02f, 0.34f}, {-0.2f, 0.12f}, {-0.38f, 0.12f}},
        p.ink);
    for (float r : {0.18f, 0.32f}) {
        const Vec o = p.at(0.02f, 0);
        p.fill(
            [&](Vec q) {
                // The second term keeps the part of the ring where the height off the axis is at
                // most 0.9 of the distance to the right, about 42 degrees either way. Left of the
                // centre it is positive, so no wave shows behind the cone.
                return std::max(std::fabs(std::hypot(q.x - o.x, q.y - o.y) - p.px(r)) - p.px(0.035f),
                                std::fabs(q.y - o.y) - (q.x - o.x) * 0.9f);
            },
            p.ink);
    }
}

void power(const Pen& p) {
    const Vec o = p.at(0, 0.04f);
    p.fill(
        [&](Vec q) {
            const float ring = std::fabs(std::hypot(q.x - o.x, q.y - o.y) - p.px(0.3f)) - p.px(0.06f);
            const float gap = std::max(std::fabs(q.x - o.x) - p.px(0.17f), q.y - o.y);  // open at the top
            // Negating the gap's distance turns its inside out, so the maximum cuts it from the
            // ring. The gap is 0.17 to each side and the bar drawn next 0.06, which leaves 0.11
            // clear beside it.
            return std::max(ring, -gap);
        },
        p.ink);
    p.line(0, -0.44f, 0, 0.0f, 0.12f, p.ink);
}

void check(const Pen& p) {
    p.line(-0.3f, 0.02f, -0.08f, 0.26f, 0.14f, p.ink);
    p.line(-0.08f, 0.26f, 0.34f, -0.26f, 0.14f, p.ink);
}

void lock(const Pen& p) {
    // The ring goes first because the body must cover its lower part, leaving only the shackle's
    // arch above.
    p.ring(0, -0.12f, 0.2f, 0.08f, p.ink);
    p.box(-0.3f, -0.08f, 0.3f, 0.4f, 0.05f, p.ink);
    p.disc(0, 0.1f, 0.06f, p.accent);
    p.line(0, 0.12f, 0, 0.26f, 0.06f, p.accent);
}

void dot(const Pen& p) {
    p.ring(0, 0, 0.3f, 0.09f, p.ink);
}

void up(const Pen& p) {
    p.polygon({{0.0f, -0.42f},
               {0.32f, -0.06f},
               {0.12f, -0.06f},
               {0.12f, 0.36f},
               {-0.12f, 0.36f},
               {-0.12f, -0.06f},
               {-0.32f, -0.06f}},
              p.ink);
}

// A fingertip pressing, its ripple growing with the animation's step.
void tap(const Pen& p) {
    // The step wraps every four frames, giving 0.18, 0.25, 0.32 and 0.39. The widest ring then
    // reaches 0.5 + 0.47 + 0.025 = 0.995 left of the centre, just inside the Pen's fill box.
    const float grow = 0.18f + 0.07f * (p.step % 4);
    p.ring(-0.5f, 0.08f, grow + 0.08f, 0.05f, withAlpha(p.ink, 150));
    p.disc(-0.5f, 0.08f, 0.14f, p.ink);
    up(Pen{p.canvas, p.at(0.5f, 0), p.size * 0.9f, p.ink, p.accent, p.step});
}

struct Emblem {
    const char* word;
    void (*draw)(const Pen&);
};

// The words are what manifests use and need not match the function names: "music" draws note,
// "sound" draws speaker and "ring" draws dot.
const Emblem kEmblems[] = {
    {"shield", shield}, {"magnet", magnet}, {"boost", boost}, {"chest", chest}, {"gem", gem},
    {"star", star},     {"dice", dice},     {"bolt", bolt},   {"heart", heart}, {"pause", pause},
    {"music", note},    {"sound", speaker}, {"power", power}, {"check", check}, {"lock", lock},
    {"ring", dot},      {"up", up},         {"tap", tap},
};

// "music-off" and "sound-off": the emblem struck through.
const Emblem* emblemFor(const std::string& word, bool& struck) {
    const std::string suffix = "-off";
    struck =
        word.size() > suffix.size() && word.compare(word.size() - suffix.size(), suffix.size(), suffix) == 0;
    const std::string base = struck ? word.substr(0, word.size() - suffix.size()) : word;
    for (const Emblem& e : kEmblems)
        if (base == e.word && (!struck || base == "music" || base == "sound")) return &e;
    return nullptr;
}

}  // namespace

bool isSymbol(const std::string& word) {
    bool struck;
    return emblemFor(word, struck) != nullptr;
}

std::string symbolWords() {
    std::string words;
    for (const Emblem& e : kEmblems) words += (words.empty() ? "" : ", ") + std::string(e.word);
    // These two words are not rows of the table, so they must be kept in step with the pair named
    // in emblemFor.
    return words + ", music-off, sound-off";
}

void drawSymbol(Canvas& canvas, const std::string& symbol, Vec centre, float size, Colour ink, Colour accent,
                int step) {
    bool struck;
    const Emblem* e = emblemFor(symbol, struck);
    // An unknown word leaves the canvas untouched and reports nothing; isSymbol is the way to
    // check a word beforehand.
    if (!e) return;
    const Pen pen{canvas, centre, size, ink, accent, step};
    e->draw(pen);
    // The slash comes last so that it crosses over the finished emblem.
    if (struck) pen.slash();
}

}  // namespace placeholders
