/*
 * Draws part of a sprite's picture according to a percentage, as a bar or as a clockwise sweep.
 * draw asks placementOf where the picture sits, then has buildBar or buildRadial fill shape_ with
 * triangles in unit coordinates, (0, 0) at the bottom left and (1, 1) at the top right. Each point
 * is then mapped to a position and a texture coordinate. The sprite supplies the picture, colour
 * and opacity, but its own position and transform are not used.
 */
#include "engine/ui/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

Vec2 clamp01(Vec2 v) {
    return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)};
}

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}

// Clockwise from 12 o'clock, in [0, 2 pi).
float clockAngle(Vec2 from, Vec2 to) {
    // Passing x before y makes zero point upwards and lets the angle grow clockwise: straight
    // right gives pi / 2, and straight left gives -pi / 2, which becomes 3 pi / 2.
    float angle = std::atan2(to.x - from.x, to.y - from.y);
    return angle < 0 ? angle + kTwoPi : angle;
}

// Where the ray from `centre` (inside the unit square) along `dir` leaves the square.
Vec2 edgeHit(Vec2 centre, Vec2 dir) {
    // dir must have unit length for this to hold, since the longest path is the diagonal of about
    // 1.41.
    float reach = 2;  // longer than any path across the square
    // Each axis limits the reach to its own wall, and the nearest wall wins. Components close to
    // zero are skipped to avoid dividing by them. From (0.5, 0.5) along (1, 0) the reach is 0.5
    // and the hit is (1, 0.5).
    if (dir.x > 1e-6f) reach = std::min(reach, (1 - centre.x) / dir.x);
    if (dir.x < -1e-6f) reach = std::min(reach, -centre.x / dir.x);
    if (dir.y > 1e-6f) reach = std::min(reach, (1 - centre.y) / dir.y);
    if (dir.y < -1e-6f) reach = std::min(reach, -centre.y / dir.y);
    // Rounding can put the hit slightly outside the square, hence the clamp.
    return clamp01(centre + dir * reach);
}

// Where the sprite's picture sits in its content box and which texture coordinates its corners
// have; mirrors what Sprite::draw shows.
struct Placement {
    Vec2 origin;
    Size size;
    Vec2 uvBL, uvBR, uvTL, uvTR;
};

// Repeats the placement and flip rules of Sprite::setTextureRect and Sprite::draw, so a change
// there has to be made here too or the timer will not line up with the plain sprite.
Placement placementOf(const Sprite& sprite) {
    Placement p;
    const Rect& rect = sprite.textureRect();
    Size content = sprite.contentSize();
    p.size = rect.size;
    // displayFrame builds a new frame object on each call, so it is asked only when the sizes show
    // that the picture was trimmed.
    if (rect.size != content) {
        // A trimmed picture: centred in the original size, moved by the frame's offset.
        Vec2 offset = sprite.displayFrame()->offset();
        p.origin = {(content.width - rect.size.width) / 2 + offset.x,
                    (content.height - rect.size.height) / 2 + offset.y};
    }
    if (sprite.isFlipX()) p.origin.x = content.width - p.origin.x - p.size.width;
    if (sprite.isFlipY()) p.origin.y = content.height - p.origin.y - p.size.height;

    const Texture2D* texture = sprite.texture();
    if (!texture || texture->pixelsWide() <= 0 || texture->pixelsHigh() <= 0) return p;
    float tw = static_cast<float>(texture->pixelsWide()), th = static_cast<float>(texture->pixelsHigh());
    float left = rect.origin.x / tw, top = rect.origin.y / th;
    float w = rect.size.width, h = rect.size.height;
    if (sprite.isTextureRectRotated()) {
        // Turned clockwise on the sheet: the picture's left edge runs along the region's top.
        float right = (rect.origin.x + h) / tw, bottom = (rect.origin.y + w) / th;
        if (sprite.isFlipX()) std::swap(top, bottom);
        if (sprite.isFlipY()) std::swap(left, right);
        p.uvBL = {left, top}, p.uvBR = {left, bottom}, p.uvTL = {right, top}, p.uvTR = {right, bottom};
    } else {
        float right = (rect.origin.x + w) / tw, bottom = (rect.origin.y + h) / th;
        if (sprite.isFlipX()) std::swap(left, right);
        if (sprite.isFlipY()) std::swap(top, bottom);
        p.uvBL = {left, bottom}, p.uvBR = {right, bottom}, p.uvTL = {left, top}, p.uvTR = {right, top};
    }
    return p;
}
}  // namespace

// ---------------------------------------------------------------- ProgressTimer

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return createObject<ProgressTimer>(sprite);
}

ProgressTimer::ProgressTimer() {
    setAnchorPoint({0.5f, 0.5f});
}

// A null sprite makes creation fail, although setSprite accepts null later and the timer then
// draws nothing.
bool ProgressTimer::init(Sprite* sprite) {
    if (!sprite) return false;
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    // The size is copied at this moment; if the sprite's content size changes later, the timer's
    // box follows only after another call.
    setContentSize(sprite_ ? sprite_->contentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
}

// In unit coordinates of the picture: the centre of a radial sweep, or the point a bar grows from.
// edgeHit relies on it lying inside the square.
void ProgressTimer::setMidpoint(Vec2 midpoint) {
    midpoint_ = clamp01(midpoint);
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
    barChangeRate_ = clamp01(rate);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    if (!sprite_ || percentage_ <= 0) return;
    Placement place = placementOf(*sprite_);
    if (place.size.width <= 0 || place.size.height <= 0) return;

    shape_.clear();
    if (type_ == Type::Bar)
        buildBar();
    else
        buildRadial();
    if (shape_.empty()) return;

    Color3B c = sprite_->color();
    // Both opacities are on the 0 to 255 scale, so one is divided down first: 200 * (51 / 255) *
    // 0.5 gives 20.
    float alpha = std::clamp(sprite_->opacity() * (this->opacity() / 255.0f) * opacity, 0.0f, 255.0f);
    Color4B tint{c.r, c.g, c.b, static_cast<uint8_t>(std::lround(alpha))};
    vertices_.clear();
    for (Vec2 st : shape_) {
        Vec2 local{place.origin.x + st.x * place.size.width, place.origin.y + st.y * place.size.height};
        // Blends along the bottom and top edges by x, then between the two results by y. Starting
        // from the corners makes this work for flipped and turned pictures without special cases.
        Vec2 uv = lerp(lerp(place.uvBL, place.uvBR, st.x), lerp(place.uvTL, place.uvTR, st.x), st.y);
        vertices_.push_back({world.apply(local), uv, tint});
    }
    renderer.drawTriangles(sprite_->texture(), vertices_);
}

// Each axis gets its own extent: a rate of 1 follows the percentage, a rate of 0 keeps the full
// length. At 25 percent with rate 1 and midpoint 0, the span -0.125 to 0.125 is pushed to 0 to
// 0.25, so the bar grows from the left; with midpoint 0.5 it is 0.375 to 0.625.
void ProgressTimer::buildBar() {
    float alpha = percentage_ / 100;
    Vec2 lo, hi;
    for (int axis = 0; axis < 2; ++axis) {
        float rate = axis == 0 ? barChangeRate_.x : barChangeRate_.y;
        float mid = axis == 0 ? midpoint_.x : midpoint_.y;
        // An axis that ignores the percentage shows all of the picture.
        float extent = (1 - rate) + alpha * rate;
        float a = mid - extent / 2, b = mid + extent / 2;
        // Centred on the midpoint, then pushed back inside the picture.
        if (a < 0) b -= a, a = 0;
        // The extent is at most 1, so pushing back from one side cannot force the span out at the
        // other.
        if (b > 1) a -= b - 1, b = 1;
        (axis == 0 ? lo.x : lo.y) = a;
        (axis == 0 ? hi.x : hi.y) = b;
    }
    if (hi.x - lo.x <= 0 || hi.y - lo.y <= 0) return;
    Vec2 br{hi.x, lo.y}, tl{lo.x, hi.y};
    shape_ = {lo, br, hi, lo, hi, tl};
}

// Builds a fan of triangles around the midpoint. At 25 percent from the middle, the outline is
// (0.5, 1), the corner (1, 1) and the end (1, 0.5), which makes two triangles; the next corner
// lies at 135 degrees, beyond the 90 degree sweep.
void ProgressTimer::buildRadial() {
    float sweep = percentage_ / 100 * kTwoPi;
    Vec2 centre = midpoint_;

    // The outline from 12 o'clock round to the sweep's end: the corners passed on the way.
    std::vector<Vec2> outline{edgeHit(centre, {0, 1})};
    Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    // The order depends on the midpoint: with the midpoint on the left edge, the corner (0, 1) is
    // straight up at angle 0 and comes first, not last.
    std::sort(std::begin(corners), std::end(corners),
              [&](Vec2 a, Vec2 b) { return clockAngle(centre, a) < clockAngle(centre, b); });
    for (Vec2 corner : corners) {
        // A corner that coincides with the midpoint has no direction and would add only empty
        // triangles.
        if (corner == centre) continue;
        float angle = clockAngle(centre, corner);
        // Both bounds are strict, because the outline already has its own points at the start and
        // the end of the sweep.
        if (angle > 0 && angle < sweep) outline.push_back(corner);
    }
    outline.push_back(edgeHit(centre, {std::sin(sweep), std::cos(sweep)}));

    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        shape_.push_back(centre);
        shape_.push_back(outline[i]);
        shape_.push_back(outline[i + 1]);
    }
}

// ---------------------------------------------------------------- actions

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return createObject<ProgressFromTo>(duration, fromPercentage, toPercentage);
}

// Gives a new action of equal duration with the ends exchanged: 20 to 80 becomes 80 to 20.
ProgressFromTo* ProgressFromTo::reverse() const {
    return ProgressFromTo::create(duration_, end_, start_);
}

}  // namespace engine
