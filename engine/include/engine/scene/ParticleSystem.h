// Particle emitters: ParticleSystem simulates (emission, life, motion, colour, size, spin),
// ParticleSystemQuad draws each particle as a textured quad and loads particle-designer plists,
// ParticleSun is the ready-made warm glow.
//
// Random draws come from the engine's own generator (engine/Clock.h), never from lrand48, so
// particles do not shift the game's sequence.
#pragma once

#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/Renderer.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class PlistValue;

class ParticleSystem : public Node {
public:
    enum class EmitterMode { Gravity, Radius };
    /// Free: living particles stay in world space where they were emitted. Relative and Grouped:
    /// they live in the emitter's own space and move with it.
    enum class PositionType { Free, Relative, Grouped };

    /// A duration that never ends the emission.
    static constexpr float kDurationInfinity = -1;
    /// An end size that keeps the particle's start size.
    static constexpr float kEndSizeEqualToStart = -1;

    /// Channels in [0, 1].
    struct Color {
        float r = 0, g = 0, b = 0, a = 0;
    };

    /// What a particle file or a preset says about the emitter and its particles. Each *Var is
    /// the spread around its value: a particle draws value + var * (a number in [-1, 1)).
    struct Settings {
        EmitterMode mode = EmitterMode::Gravity;
        /// The most particles alive at once.
        unsigned totalParticles = 0;
        /// Seconds of emission; kDurationInfinity for no end.
        float duration = kDurationInfinity;
        /// Particles per second.
        float emissionRate = 0;
        float life = 0, lifeVar = 0;
        /// Direction of emission in degrees: 0 to the right, counter-clockwise.
        float angle = 0, angleVar = 0;
        /// Spread of the emission point around the emitter.
        Vec2 positionVar;
        Color startColor, startColorVar, endColor, endColorVar;
        float startSize = 0, startSizeVar = 0, endSize = kEndSizeEqualToStart, endSizeVar = 0;
        /// Degrees, clockwise.
        float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
        // Gravity mode: particles fly off at a speed, pulled by gravity and by accelerations
        // towards (radial) and around (tangential, counter-clockwise) the emission point.
        Vec2 gravity;
        float speed = 0, speedVar = 0;
        float radialAccel = 0, radialAccelVar = 0;
        float tangentialAccel = 0, tangentialAccelVar = 0;
        // Radius mode: particles circle the emission point while the radius goes from start to end.
        float startRadius = 0, startRadiusVar = 0, endRadius = 0, endRadiusVar = 0;
        /// Degrees per second, counter-clockwise.
        float rotatePerSecond = 0, rotatePerSecondVar = 0;
        /// Adds light (glows, flames) instead of blending by alpha.
        bool additive = false;
    };

    /// Reads a particle-designer plist: its values, and its texture relative to the plist's
    /// folder (an embedded picture is not read: the white dot stands in). False when the file is
    /// missing or is not a dictionary.
    bool initWithFile(const std::string& plistFile);

    const Settings& settings() const { return settings_; }

    /// The most particles alive at once; particles beyond a lower cap are dropped at once.
    void setTotalParticles(unsigned count);
    unsigned totalParticles() const { return settings_.totalParticles; }
    /// Seconds a particle lives; changing it leaves the emission rate as it is.
    void setLife(float seconds) { settings_.life = seconds; }
    float life() const { return settings_.life; }
    void setLifeVar(float seconds) { settings_.lifeVar = seconds; }
    float lifeVar() const { return settings_.lifeVar; }
    void setDuration(float seconds) { settings_.duration = seconds; }
    float duration() const { return settings_.duration; }
    void setEmissionRate(float perSecond) { settings_.emissionRate = perSecond; }
    float emissionRate() const { return settings_.emissionRate; }
    void setBlendAdditive(bool additive) { settings_.additive = additive; }
    bool isBlendAdditive() const { return settings_.additive; }

    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType positionType() const { return positionType_; }

    /// The picture of every particle; null falls back to a soft white dot.
    void setTexture(Texture2D* texture);
    Texture2D* texture() const { return texture_; }

    /// Once the emission has ended and the last particle died, the system removes itself from
    /// its parent (with cleanup).
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    /// Ends the emission; living particles play out.
    void stopSystem();
    /// Kills every particle and starts emitting again from the beginning of the duration.
    void resetSystem();
    /// Emitting.
    bool isActive() const { return active_; }
    /// Particles alive now.
    std::size_t particleCount() const { return particles_.size(); }

    void onEnter() override;
    void onExit() override;
    /// Emits, ends the emission when the duration is over, and moves and ages the particles.
    void update(float dt) override;

protected:
    struct Particle {
        Vec2 pos;     // from the emitter's origin at birth
        Vec2 origin;  // Free: the emitter's origin in world space at birth
        Color color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // radius mode
        Vec2 centre;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    ParticleSystem() = default;
    /// Starts active, with no particles; a null texture uses the white dot.
    bool initWithSettings(const Settings& settings, Texture2D* texture);
    bool initWithDictionary(const PlistValue& dict, const std::string& folder);

    /// The texture to draw with: the one set, or the white dot.
    Texture2D* drawTexture() const;
    const std::vector<Particle>& particles() const { return particles_; }

private:
    void emitParticle(Vec2 worldOrigin);
    void stepParticle(Particle& p, float dt) const;

    Settings settings_;
    PositionType positionType_ = PositionType::Free;
    RefPtr<Texture2D> texture_;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    float elapsed_ = 0;
    float owed_ = 0;  // particles due but not yet emitted
    std::vector<Particle> particles_;
};

/// A particle system drawn as one textured, coloured quad per particle.
class ParticleSystemQuad : public ParticleSystem {
public:
    /// Null when the file is missing or is not a particle plist.
    static ParticleSystemQuad* create(const std::string& plistFile);

    void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;

    ParticleSystemQuad() = default;

private:
    std::vector<Vertex> vertices_;
};

/// A warm additive glow that never stops emitting, with its own default texture.
class ParticleSun : public ParticleSystemQuad {
public:
    static ParticleSun* create();
    bool init() override;
};

}  // namespace engine
