#include "engine/scene/MotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/resources/TextureCache.h"

namespace engine {

namespace {
// Summed frame steps land a hair short of round durations; a 0.5 s fade ends on frame 30.
constexpr float kTolerance = 1e-4f;
}  // namespace

MotionStreak* MotionStreak::create(float fadeTime, float minSegment, float strokeWidth, Color3B color,
                                   const std::string& textureFile) {
    // A missing picture is logged by the cache; the streak still shows, untextured.
    Texture2D* texture = textureFile.empty() ? nullptr : TextureCache::instance().addImage(textureFile);
    return createObject<MotionStreak>(fadeTime, minSegment, strokeWidth, color, texture);
}

bool MotionStreak::init(float fadeTime, float minSegment, float strokeWidth, Color3B color,
                        Texture2D* texture) {
    if (!(fadeTime > 0) || !(strokeWidth > 0)) return false;
    fadeTime_ = fadeTime;
    minSegment_ = std::max(0.0f, minSegment);
    strokeWidth_ = strokeWidth;
    setColor(color);
    setTexture(texture);
    return true;
}

void MotionStreak::setTexture(Texture2D* texture) {
    texture_ = texture;
}

void MotionStreak::setPosition(Vec2 position) {
    Node::setPosition(position);
    started_ = true;
}

AffineTransform MotionStreak::nodeToParentTransform() const {
    return AffineTransform::identity();
}

void MotionStreak::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void MotionStreak::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void MotionStreak::update(float dt) {
    for (Point& p : points_) p.age += dt;
    auto firstAlive = std::find_if(points_.begin(), points_.end(),
                                   [&](const Point& p) { return p.age < fadeTime_ - kTolerance; });
    points_.erase(points_.begin(), firstAlive);

    if (!started_) return;
    // Measured from the last point added, even once it has faded: a head standing still adds
    // nothing and the trail fades away.
    Vec2 head = position();
    float moved = head.distance(lastAdded_);
    if (!addedAny_ || (moved > 0 && moved >= minSegment_)) {
        points_.push_back({head, 0});
        lastAdded_ = head;
        addedAny_ = true;
    }
}

void MotionStreak::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    std::size_t n = points_.size();
    if (n < 2) return;
    Color3B c = color();
    float nodeAlpha = this->opacity() * opacity;
    float halfWidth = strokeWidth_ / 2;

    // The two edges of the ribbon at each point, across the direction of travel there.
    struct Edge {
        Vertex left, right;
    };
    std::vector<Edge> edges(n);
    Vec2 normal{0, halfWidth};
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 along = points_[std::min(i + 1, n - 1)].position - points_[i == 0 ? 0 : i - 1].position;
        float length = along.length();
        if (length > 0) normal = Vec2(-along.y, along.x) * (halfWidth / length);
        float fade = std::clamp(1 - points_[i].age / fadeTime_, 0.0f, 1.0f);
        Color4B tint{c.r, c.g, c.b,
                     static_cast<uint8_t>(std::lround(std::clamp(nodeAlpha * fade, 0.0f, 255.0f)))};
        float v = static_cast<float>(i) / static_cast<float>(n - 1);
        Vec2 p = points_[i].position;
        edges[i] = {{world.apply(p + normal), {0, v}, tint}, {world.apply(p - normal), {1, v}, tint}};
    }

    vertices_.clear();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Edge& a = edges[i];
        const Edge& b = edges[i + 1];
        vertices_.insert(vertices_.end(), {a.left, a.right, b.right, a.left, b.right, b.left});
    }
    renderer.drawTriangles(texture_, vertices_);
}

}  // namespace engine
