#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Clock.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/resources/PlistParser.h"
#include "engine/resources/TextureCache.h"

namespace engine {

namespace {
constexpr float kDegrees = std::numbers::pi_v<float> / 180;
// Summed frame steps land a hair short of round numbers; 60 per second emits 60 in 60 frames.
constexpr float kTolerance = 1e-4f;

float spread(float value, float variance) {
    return value + variance * engineRandomMinus1To1();
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

ParticleSystem::Color spreadColor(const ParticleSystem::Color& c, const ParticleSystem::Color& var) {
    return {clamp01(spread(c.r, var.r)), clamp01(spread(c.g, var.g)), clamp01(spread(c.b, var.b)),
            clamp01(spread(c.a, var.a))};
}

// A soft round white dot, made once and kept for the life of the process: the picture of
// particles whose file names none we have.
Texture2D* whiteDot() {
    static Texture2D* dot = [] {
        constexpr int kSize = 32;
        std::vector<std::uint8_t> rgba(kSize * kSize * 4);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
                float falloff = clamp01(1 - std::sqrt(dx * dx + dy * dy));
                std::uint8_t* px = &rgba[(y * kSize + x) * 4];
                px[0] = px[1] = px[2] = 255;
                px[3] = static_cast<std::uint8_t>(std::lround(falloff * falloff * 255));
            }
        }
        Image image;
        image.initWithRawData(std::move(rgba), kSize, kSize);
        Texture2D* texture = Texture2D::createWithImage(std::move(image));
        texture->retain();
        return texture;
    }();
    return dot;
}

// The most particles a file may ask for: far more than any effect of the game shows, and little
// enough that reserving them all up front stays small (about a megabyte).
constexpr double kMaxFileParticles = 10000;

// A particle count as a file gives it: an infinite or not-a-number count is refused (none), and
// no cast sees a value outside what an unsigned holds.
unsigned fileParticleCount(double count) {
    if (!std::isfinite(count)) return 0;
    return static_cast<unsigned>(std::clamp(count, 0.0, kMaxFileParticles));
}

ParticleSystem::Color readColor(const PlistValue& dict, const std::string& prefix) {
    auto channel = [&](const char* name) { return static_cast<float>(dict.doubleFor(prefix + name)); };
    return {channel("Red"), channel("Green"), channel("Blue"), channel("Alpha")};
}
}  // namespace

// ---------------------------------------------------------------- set-up

bool ParticleSystem::initWithSettings(const Settings& settings, Texture2D* texture) {
    settings_ = settings;
    setTexture(texture);
    particles_.clear();
    particles_.reserve(settings_.totalParticles);
    active_ = true;
    elapsed_ = 0;
    owed_ = 0;
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    PlistValue root;
    if (!plist::parseFile(plistFile, root) || !root.isDict()) return false;
    auto slash = plistFile.find_last_of('/');
    return initWithDictionary(root, slash == std::string::npos ? "" : plistFile.substr(0, slash));
}

bool ParticleSystem::initWithDictionary(const PlistValue& dict, const std::string& folder) {
    auto number = [&](const char* key) { return static_cast<float>(dict.doubleFor(key)); };
    Settings s;
    s.mode = dict.doubleFor("emitterType") == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    s.totalParticles = fileParticleCount(dict.doubleFor("maxParticles"));
    s.duration = static_cast<float>(dict.doubleFor("duration", kDurationInfinity));
    s.life = number("particleLifespan");
    s.lifeVar = number("particleLifespanVariance");
    // The format does not store a rate: the tool keeps the emitter full.
    s.emissionRate = s.life > 0 ? static_cast<float>(s.totalParticles) / s.life : 0;
    s.angle = number("angle");
    s.angleVar = number("angleVariance");
    s.positionVar = {number("sourcePositionVariancex"), number("sourcePositionVariancey")};
    s.startColor = readColor(dict, "startColor");
    s.startColorVar = readColor(dict, "startColorVariance");
    s.endColor = readColor(dict, "finishColor");
    s.endColorVar = readColor(dict, "finishColorVariance");
    s.startSize = number("startParticleSize");
    s.startSizeVar = number("startParticleSizeVariance");
    s.endSize = number("finishParticleSize");
    s.endSizeVar = number("finishParticleSizeVariance");
    s.startSpin = number("rotationStart");
    s.startSpinVar = number("rotationStartVariance");
    s.endSpin = number("rotationEnd");
    s.endSpinVar = number("rotationEndVariance");
    s.gravity = {number("gravityx"), number("gravityy")};
    s.speed = number("speed");
    s.speedVar = number("speedVariance");
    s.radialAccel = number("radialAcceleration");
    s.radialAccelVar = number("radialAccelVariance");
    s.tangentialAccel = number("tangentialAcceleration");
    s.tangentialAccelVar = number("tangentialAccelVariance");
    s.startRadius = number("maxRadius");
    s.startRadiusVar = number("maxRadiusVariance");
    s.endRadius = number("minRadius");
    s.endRadiusVar = number("minRadiusVariance");
    s.rotatePerSecond = number("rotatePerSecond");
    s.rotatePerSecondVar = number("rotatePerSecondVariance");
    s.additive = dict.doubleFor("blendFuncDestination") == 1;  // GL_ONE

    // Where the emitter stood on the tool's canvas; the game usually places it itself.
    setPosition(number("sourcePositionx"), number("sourcePositiony"));

    Texture2D* texture = nullptr;
    std::string name = dict.stringFor("textureFileName");
    if (!name.empty()) {
        std::string path = folder.empty() ? name : folder + "/" + name;
        // Files that embed their picture often name one that is not shipped: the dot stands in.
        if (FileUtils::instance().isFileExist(path)) texture = TextureCache::instance().addImage(path);
    }
    return initWithSettings(s, texture);
}

// ---------------------------------------------------------------- settings and control

void ParticleSystem::setTotalParticles(unsigned count) {
    settings_.totalParticles = count;
    if (particles_.size() > count) particles_.resize(count);
}

void ParticleSystem::setTexture(Texture2D* texture) {
    texture_ = texture;
}

Texture2D* ParticleSystem::drawTexture() const {
    return texture_ ? texture_.get() : whiteDot();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    owed_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    owed_ = 0;
    particles_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// ---------------------------------------------------------------- simulation

void ParticleSystem::update(float dt) {
    if (active_ && settings_.emissionRate > 0) {
        Vec2 worldOrigin = positionType_ == PositionType::Free ? convertToWorldSpace(Vec2()) : Vec2();
        if (particles_.size() < settings_.totalParticles) owed_ += settings_.emissionRate * dt;
        while (owed_ >= 1 - kTolerance && particles_.size() < settings_.totalParticles) {
            emitParticle(worldOrigin);
            owed_ -= 1;
        }
        // A full emitter does not save up a burst for when particles die.
        if (particles_.size() >= settings_.totalParticles) owed_ = std::min(owed_, 1.0f);
    }
    if (active_) {
        elapsed_ += dt;
        if (settings_.duration >= 0 && elapsed_ >= settings_.duration - kTolerance) stopSystem();
    }

    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            stepParticle(p, dt);
            ++i;
        } else {
            p = particles_.back();
            particles_.pop_back();
        }
    }

    if (autoRemoveOnFinish_ && !active_ && particles_.empty() && parent()) {
        // The scheduler keeps us alive until this call returns.
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::emitParticle(Vec2 worldOrigin) {
    const Settings& s = settings_;
    Particle p;
    p.timeToLive = std::max(0.0f, spread(s.life, s.lifeVar));
    // A particle that dies at birth changes nothing; its deltas stay 0.
    float invLife = p.timeToLive > 0 ? 1 / p.timeToLive : 0;

    p.pos = {spread(0, s.positionVar.x), spread(0, s.positionVar.y)};
    p.origin = worldOrigin;

    p.color = spreadColor(s.startColor, s.startColorVar);
    Color end = spreadColor(s.endColor, s.endColorVar);
    p.deltaColor = {(end.r - p.color.r) * invLife, (end.g - p.color.g) * invLife,
                    (end.b - p.color.b) * invLife, (end.a - p.color.a) * invLife};

    p.size = std::max(0.0f, spread(s.startSize, s.startSizeVar));
    if (s.endSize != kEndSizeEqualToStart) {
        float endSize = std::max(0.0f, spread(s.endSize, s.endSizeVar));
        p.deltaSize = (endSize - p.size) * invLife;
    }

    p.rotation = spread(s.startSpin, s.startSpinVar);
    p.deltaRotation = (spread(s.endSpin, s.endSpinVar) - p.rotation) * invLife;

    float angle = spread(s.angle, s.angleVar) * kDegrees;
    if (s.mode == EmitterMode::Gravity) {
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * spread(s.speed, s.speedVar);
        p.radialAccel = spread(s.radialAccel, s.radialAccelVar);
        p.tangentialAccel = spread(s.tangentialAccel, s.tangentialAccelVar);
    } else {
        p.centre = p.pos;
        p.angle = angle;
        p.radius = spread(s.startRadius, s.startRadiusVar);
        p.deltaRadius = (spread(s.endRadius, s.endRadiusVar) - p.radius) * invLife;
        p.degreesPerSecond = spread(s.rotatePerSecond, s.rotatePerSecondVar) * kDegrees;
        p.pos = p.centre + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
    }
    particles_.push_back(p);
}

void ParticleSystem::stepParticle(Particle& p, float dt) const {
    if (settings_.mode == EmitterMode::Gravity) {
        Vec2 radial;
        if (float length = p.pos.length(); length > 0) radial = p.pos * (1 / length);
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + settings_.gravity;
        p.dir = p.dir + accel * dt;
        p.pos = p.pos + p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = p.centre + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
    }
    p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
               p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

// ---------------------------------------------------------------- drawing

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* system = new ParticleSystemQuad();
    if (!system->initWithFile(plistFile)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

void ParticleSystemQuad::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    const auto& living = particles();
    if (living.empty()) return;
    bool free = positionType() == PositionType::Free;
    Vec2 worldOrigin = world.apply(Vec2());
    float nodeAlpha = this->opacity() / 255.0f * opacity;
    auto byte = [](float channel) { return static_cast<std::uint8_t>(std::lround(clamp01(channel) * 255)); };

    vertices_.clear();
    vertices_.reserve(living.size() * 6);
    for (const Particle& p : living) {
        // Free particles stay where they were emitted: undo the emitter's move since then.
        Vec2 shift = free ? p.origin - worldOrigin : Vec2();
        float half = p.size / 2;
        float radians = p.rotation * kDegrees;
        float c = std::cos(radians), s = std::sin(radians);
        // Corner offsets turned clockwise by the particle's spin.
        auto corner = [&](float x, float y) {
            return world.apply(p.pos + Vec2(x * c + y * s, -x * s + y * c)) + shift;
        };
        Color4B tint{byte(p.color.r), byte(p.color.g), byte(p.color.b), byte(p.color.a * nodeAlpha)};
        Vertex bl{corner(-half, -half), {0, 1}, tint};
        Vertex br{corner(half, -half), {1, 1}, tint};
        Vertex tl{corner(-half, half), {0, 0}, tint};
        Vertex tr{corner(half, half), {1, 0}, tint};
        vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
    }
    renderer.drawTriangles(drawTexture(), vertices_,
                           isBlendAdditive() ? BlendMode::Additive : BlendMode::Alpha);
}

// ---------------------------------------------------------------- the sun

ParticleSun* ParticleSun::create() {
    return createObject<ParticleSun>();
}

bool ParticleSun::init() {
    // A dense ball of short-lived sparks drifting out slowly in every direction, orange at the
    // core fading to a dark red: read as heat when drawn additively. The life spread is wide so
    // a very short life set by the game still leaves a visible flame.
    Settings s;
    s.mode = EmitterMode::Gravity;
    s.totalParticles = 300;
    s.duration = kDurationInfinity;
    s.life = 0.8f;
    s.lifeVar = 0.4f;
    s.emissionRate = static_cast<float>(s.totalParticles) / s.life;
    s.angle = 90;
    s.angleVar = 360;
    s.speed = 22;
    s.speedVar = 6;
    s.startColor = {1.0f, 0.55f, 0.18f, 1.0f};
    s.startColorVar = {0, 0.08f, 0.05f, 0};
    s.endColor = {0.55f, 0.08f, 0.0f, 0.0f};
    s.startSize = 28;
    s.startSizeVar = 8;
    s.endSize = 10;
    s.endSizeVar = 4;
    s.additive = true;
    return initWithSettings(s, nullptr);
}

}  // namespace engine
