// Particle systems: what a particle file says, how many particles live, when the emission ends,
// where particles stay when the emitter moves, and that they never touch the game's lrand48.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iomanip>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "support/AssetFixture.h"

using namespace engine;
using asset_fixture::AssetTest;
using testing_support::stepFrames;

namespace {

/// Keeps the last frame's draws with their blend mode.
class BlendRecorder : public Renderer {
public:
    // The vertices are a copy, but the texture is a bare pointer, good only as long as the texture
    // itself lives.
    struct Draw {
        const Texture2D* texture;
        std::vector<Vertex> vertices;
        BlendMode blend;
    };
    // Clearing at the start of a frame, not at its end, leaves the last frame readable between two
    // steps.
    void beginFrame() override { draws.clear(); }
    void drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                       BlendMode blend) override {
        draws.push_back({texture, vertices, blend});
    }
    /// The centre of each particle's quad in the last frame.
    std::vector<Vec2> centres() const {
        std::vector<Vec2> out;
        // A quad is six vertices, two triangles, and its vertices 0 and 2 are opposite corners, so
        // their midpoint is the centre. The bound i + 5 keeps an incomplete group at the end from
        // being read.
        for (const Draw& d : draws)
            for (std::size_t i = 0; i + 5 < d.vertices.size(); i += 6)
                out.push_back((d.vertices[i].position + d.vertices[i + 2].position) * 0.5f);  // bl, tr
        return out;
    }
    std::vector<Draw> draws;
};

/// A particle-designer file: every entry is written as a number, except the texture's name.
std::string particlePlist(const std::map<std::string, double>& values, const std::string& texture) {
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    for (const auto& [key, value] : values) {
        // Counts, the mode and the blend factors are integers and the rest are reals. Number
        // formats stay set on a stream, so both branches below set theirs for each entry.
        bool whole = key == "maxParticles" || key == "emitterType" || key.starts_with("blendFunc");
        // Whole numbers in full, "2000000000" rather than "2e+09", as the tool writes them.
        if (whole)
            xml << std::fixed << std::setprecision(0);
        else
            xml << std::defaultfloat << std::setprecision(6);
        xml << "<key>" << key << "</key>" << (whole ? "<integer>" : "<real>") << value
            << (whole ? "</integer>" : "</real>") << "\n";
    }
    xml << "<key>textureFileName</key><string>" << texture << "</string>\n";
    xml << "<key>textureImageData</key><string>H4sIAAAAAAAAA</string>\n</dict></plist>\n";
    return xml.str();
}

/// Particles that stand still where they are born and live long: positions are easy to read.
std::map<std::string, double> stillParticles() {
    // With no speed and no variance a particle stays at the emitter. A life of 5 s is 300 frames,
    // longer than any test here steps with it unchanged, so none dies of age. The caller gets its
    // own copy and overrides entries in it.
    return {{"emitterType", 0},
            {"maxParticles", 50},
            {"duration", -1},
            {"particleLifespan", 5},
            {"particleLifespanVariance", 0},
            {"speed", 0},
            {"angle", 0},
            {"startParticleSize", 4},
            {"finishParticleSize", 4},
            {"startColorRed", 1},
            {"startColorGreen", 1},
            {"startColorBlue", 1},
            {"startColorAlpha", 1},
            {"finishColorRed", 1},
            {"finishColorGreen", 1},
            {"finishColorBlue", 1},
            {"finishColorAlpha", 1},
            {"blendFuncSource", 770},
            {"blendFuncDestination", 771}};
}

// Runs an empty scene over the recorder, so a test only has to load a system, add it to scene_ and
// step frames. The count then comes from the system, and the positions on the screen from the
// recorder.
class ParticleTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        writePng("fx/dot.png", 4, 4, asset_fixture::Rgba{255, 255, 255, 255});
        // Set before the scene runs, so the recorder is in place from the first frame on.
        Director::instance().setRenderer(&recorder_);
        scene_ = Scene::create();
        testing_support::runScene(scene_);
    }

    /// Writes the file into fx/ and loads it; null when it does not load.
    ParticleSystemQuad* load(const std::map<std::string, double>& values,
                             const std::string& texture = "dot.png") {
        // The texture name is written as it stands, and the loader looks for it beside the plist,
        // so "dot.png" means the fx/dot.png made in SetUp.
        writeFile("fx/test.plist", particlePlist(values, texture));
        return ParticleSystemQuad::create("fx/test.plist");
    }

    BlendRecorder recorder_;
    Scene* scene_ = nullptr;
};

TEST_F(ParticleTest, ReadsTheParticleFile) {
    ParticleSystemQuad* system = load({{"emitterType", 0},
                                       {"maxParticles", 40},
                                       {"duration", 2.5},
                                       {"particleLifespan", 0.8},
                                       {"particleLifespanVariance", 0.2},
                                       {"speed", 120},
                                       {"speedVariance", 30},
                                       {"angle", 90},
                                       {"angleVariance", 15},
                                       {"gravityx", 3},
                                       {"gravityy", -50},
                                       {"radialAcceleration", 7},
                                       {"tangentialAcceleration", -9},
                                       {"startParticleSize", 24},
                                       {"startParticleSizeVariance", 4},
                                       {"finishParticleSize", 6},
                                       {"finishParticleSizeVariance", 1},
                                       {"startColorRed", 0.9},
                                       {"startColorAlpha", 0.6},
                                       {"startColorVarianceGreen", 0.1},
                                       {"finishColorBlue", 0.4},
                                       {"finishColorVarianceAlpha", 0.05},
                                       {"sourcePositionx", 160},
                                       {"sourcePositiony", 240},
                                       {"sourcePositionVariancex", 12},
                                       {"sourcePositionVariancey", 3},
                                       {"rotationStart", 10},
                                       {"rotationStartVariance", 5},
                                       {"rotationEnd", 90},
                                       {"blendFuncSource", 770},
                                       {"blendFuncDestination", 1}});
    ASSERT_NE(system, nullptr);
    const ParticleSystem::Settings& s = system->settings();
    EXPECT_EQ(s.mode, ParticleSystem::EmitterMode::Gravity);
    EXPECT_EQ(system->totalParticles(), 40u);
    EXPECT_FLOAT_EQ(system->duration(), 2.5f);
    EXPECT_FLOAT_EQ(system->life(), 0.8f);
    EXPECT_FLOAT_EQ(system->lifeVar(), 0.2f);
    // The file has no entry for the rate: it is worked out as the maximum over the life, here 40 /
    // 0.8 = 50 particles a second.
    EXPECT_FLOAT_EQ(system->emissionRate(), 40 / 0.8f);  // the file keeps the emitter full
    EXPECT_FLOAT_EQ(s.speed, 120);
    EXPECT_FLOAT_EQ(s.speedVar, 30);
    EXPECT_FLOAT_EQ(s.angle, 90);
    EXPECT_FLOAT_EQ(s.angleVar, 15);
    EXPECT_EQ(s.gravity, Vec2(3, -50));
    EXPECT_FLOAT_EQ(s.radialAccel, 7);
    EXPECT_FLOAT_EQ(s.tangentialAccel, -9);
    EXPECT_FLOAT_EQ(s.startSize, 24);
    EXPECT_FLOAT_EQ(s.startSizeVar, 4);
    EXPECT_FLOAT_EQ(s.endSize, 6);
    EXPECT_FLOAT_EQ(s.endSizeVar, 1);
    EXPECT_FLOAT_EQ(s.startColor.r, 0.9f);
    EXPECT_FLOAT_EQ(s.startColor.a, 0.6f);
    EXPECT_FLOAT_EQ(s.startColorVar.g, 0.1f);
    EXPECT_FLOAT_EQ(s.endColor.b, 0.4f);
    EXPECT_FLOAT_EQ(s.endColorVar.a, 0.05f);
    EXPECT_EQ(s.positionVar, Vec2(12, 3));
    EXPECT_FLOAT_EQ(s.startSpin, 10);
    EXPECT_FLOAT_EQ(s.startSpinVar, 5);
    EXPECT_FLOAT_EQ(s.endSpin, 90);
    EXPECT_TRUE(system->isBlendAdditive());
    // The source position places the node itself, while its variance stays among the settings and
    // spreads the particles around the node.
    EXPECT_EQ(system->position(), Vec2(160, 240));
    ASSERT_NE(system->texture(), nullptr);
    EXPECT_EQ(system->texture()->key(), "fx/dot.png");  // relative to the plist's folder
}

TEST_F(ParticleTest, RadiusModeAndAlphaBlendAreRead) {
    auto values = stillParticles();
    // Type 1 selects radius mode, in which a particle starts at maxRadius and ends at minRadius,
    // so the larger value is read as the start.
    values["emitterType"] = 1;
    values["maxRadius"] = 50;
    values["minRadius"] = 10;
    values["rotatePerSecond"] = 45;
    ParticleSystemQuad* system = load(values);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->settings().mode, ParticleSystem::EmitterMode::Radius);
    EXPECT_FLOAT_EQ(system->settings().startRadius, 50);
    EXPECT_FLOAT_EQ(system->settings().endRadius, 10);
    EXPECT_FLOAT_EQ(system->settings().rotatePerSecond, 45);
    // The blend pair comes from stillParticles, 770 and 771; the file in the test above has 770
    // and 1 and does read as additive.
    EXPECT_FALSE(system->isBlendAdditive());
}

TEST_F(ParticleTest, MissingOrBrokenFilesGiveNoSystem) {
    EXPECT_EQ(ParticleSystemQuad::create("fx/none.plist"), nullptr);
    // Cut off inside the dict, so this file is found but does not parse, unlike the one above,
    // which does not exist.
    writeFile("fx/broken.plist", "<plist><dict><key>maxParticles</key>");
    EXPECT_EQ(ParticleSystemQuad::create("fx/broken.plist"), nullptr);
}

TEST_F(ParticleTest, AMissingTextureDrawsTheWhiteDot) {
    ParticleSystemQuad* system = load(stillParticles(), "embedded-only.png");
    ASSERT_NE(system, nullptr);
    // A missing picture does not fail the load, and the textureImageData entry does not stand in
    // for it: the system simply has no texture of its own.
    EXPECT_EQ(system->texture(), nullptr);
    // The file's own rate would be 50 / 5 = 10 a second, one particle in six frames, too slow for
    // the two frames stepped below.
    system->setEmissionRate(60);
    scene_->addChild(system);
    stepFrames(2);
    ASSERT_FALSE(recorder_.draws.empty());
    const Texture2D* dot = recorder_.draws[0].texture;
    ASSERT_NE(dot, nullptr);
    EXPECT_GT(dot->pixelsWide(), 0);
}

TEST_F(ParticleTest, CountNeverPassesTheMaximum) {
    auto values = stillParticles();
    values["maxParticles"] = 20;
    ParticleSystemQuad* system = load(values);
    ASSERT_NE(system, nullptr);
    // About 16 particles a frame, so the cap of 20 is reached on the second frame and has to hold
    // for the rest. The 60 frames are one second of a 5 s life, so no death makes room.
    system->setEmissionRate(1000);
    scene_->addChild(system);
    for (int i = 0; i < 60; ++i) {
        stepFrames(1);
        ASSERT_LE(system->particleCount(), 20u);
    }
    EXPECT_EQ(system->particleCount(), 20u);
    EXPECT_EQ(recorder_.centres().size(), 20u);

    system->setTotalParticles(5);  // a lower cap takes effect at once
    EXPECT_EQ(system->particleCount(), 5u);
}

struct FileCountCase {
    const char* name;
    // A double, since the cases include values that no integer type holds. They are printed into
    // the plist as text, infinity and not-a-number among them, and the loader has to make sense of
    // that text.
    double maxParticles;
    unsigned expected;
};

// gtest finds this overload by the type of its argument and prints the name instead of the bytes
// of the struct.
void PrintTo(const FileCountCase& c, std::ostream* os) {
    *os << c.name;
}

class FileCountTest : public ParticleTest, public ::testing::WithParamInterface<FileCountCase> {};

// A broken file must neither reserve room for billions of particles nor cast a count that no
// unsigned holds: the count is held to the cap of 10000, and a count that is no number is none.
TEST_P(FileCountTest, TheFilesParticleCountIsHeldToWhatAnEmitterTakes) {
    auto values = stillParticles();  // particles live 5 s
    values["maxParticles"] = GetParam().maxParticles;
    ParticleSystemQuad* system = load(values);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->totalParticles(), GetParam().expected);
    // A count of 300 gives 60 a second and the cap of 10000 gives 2000; a count of 0 gives a rate
    // of 0.
    EXPECT_FLOAT_EQ(system->emissionRate(), static_cast<float>(GetParam().expected) / 5)
        << "the rate that keeps the emitter full follows the held count";
    scene_->addChild(system);
    stepFrames(3);
    // Even at 2000 a second three frames emit only about 100, so the upper bound is all that can
    // be asked. For an expected 0 it means that nothing was emitted.
    EXPECT_LE(system->particleCount(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, FileCountTest,
    ::testing::Values(FileCountCase{"Ordinary", 300, 300}, FileCountCase{"TheCap", 10000, 10000},
                      FileCountCase{"Negative", -5, 0}, FileCountCase{"TwoBillion", 2e9, 10000},
                      FileCountCase{"TwoToThe32", 4294967296.0, 10000},
                      FileCountCase{"Infinite", std::numeric_limits<double>::infinity(), 0},
                      FileCountCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct RateCase {
    const char* name;
    float perSecond;
    int frames;
    std::size_t expected;
};

class EmissionRateTest : public ParticleTest, public ::testing::WithParamInterface<RateCase> {};

// The emission over a number of frames has to add up even when the rate is not one particle a
// frame: at 30 a second each frame is worth half a particle, and 60 frames must give 30.
TEST_P(EmissionRateTest, EmitsAtTheRateOverWholeFrames) {
    ParticleSystemQuad* system = load(stillParticles());
    ASSERT_NE(system, nullptr);
    system->setEmissionRate(GetParam().perSecond);
    scene_->addChild(system);
    stepFrames(GetParam().frames);
    // The live count equals the number emitted, because no particle reaches its 5 s and each
    // expected count is below the cap of 50.
    EXPECT_EQ(system->particleCount(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmissionRateTest,
                         ::testing::Values(RateCase{"OneEveryOtherFrame", 30, 60, 30},
                                           RateCase{"OneAFrame", 60, 30, 30},
                                           RateCase{"TwoAFrame", 120, 10, 20}, RateCase{"None", 0, 30, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The flag is the parameter: the same steps run once with the system removing itself and once with
// it staying in the scene.
class FinishTest : public ParticleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FinishTest, DurationEndsTheEmissionAndAutoRemoveTakesTheNodeAway) {
    bool autoRemove = GetParam();
    auto values = stillParticles();
    values["duration"] = 0.5;
    // A quarter of a second is 15 frames, so a particle born as the emission ends is gone well
    // within the 21 frames stepped after it.
    values["particleLifespan"] = 0.25;
    ParticleSystemQuad* system = load(values);
    ASSERT_NE(system, nullptr);
    system->setEmissionRate(60);
    system->setAutoRemoveOnFinish(autoRemove);
    scene_->addChild(system);

    stepFrames(30);  // 0.5 s of emission
    EXPECT_FALSE(system->isActive());
    std::size_t left = system->particleCount();
    EXPECT_GT(left, 0u);
    stepFrames(1);
    // At 60 a second one particle was born in each frame, so from now on about one dies in each,
    // and a single step is enough to see the count fall.
    EXPECT_LT(system->particleCount(), left);  // no new ones

    // When the system removes itself, the scene lets go of what may be the last reference. The
    // guard keeps the object alive for the checks that follow.
    RefGuard keep(system);
    stepFrames(20);  // the last particles have died
    EXPECT_EQ(system->particleCount(), 0u);
    // Comparing the missing parent with the flag serves both runs: gone when auto-remove is on,
    // still attached when it is off.
    EXPECT_EQ(system->parent() == nullptr, autoRemove);
    EXPECT_EQ(scene_->childrenCount(), autoRemove ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(AutoRemove, FinishTest, ::testing::Bool());

TEST_F(ParticleTest, StopLetsParticlesPlayOutAndResetStartsAgain) {
    ParticleSystemQuad* system = load(stillParticles());
    ASSERT_NE(system, nullptr);
    system->setEmissionRate(60);
    scene_->addChild(system);
    stepFrames(10);
    system->stopSystem();
    stepFrames(10);
    EXPECT_FALSE(system->isActive());
    // Ten frames at one particle a frame gave ten. The ten frames after the stop added none, and
    // with a life of 5 s none has died yet.
    EXPECT_EQ(system->particleCount(), 10u);

    // The reset drops the living particles and turns the emission on again at once, before another
    // frame is stepped.
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->particleCount(), 0u);
    stepFrames(5);
    EXPECT_EQ(system->particleCount(), 5u);
}

TEST_F(ParticleTest, PausedDirectorFreezesTheSystem) {
    ParticleSystemQuad* system = load(stillParticles());
    ASSERT_NE(system, nullptr);
    system->setEmissionRate(60);
    scene_->addChild(system);
    stepFrames(5);
    Director::instance().pause();
    // Running, these 30 frames would have added 30 particles. The pause holds back the updates but
    // not the drawing, so the recorder still gets a frame with the same five.
    stepFrames(30);
    EXPECT_EQ(system->particleCount(), 5u);
    EXPECT_EQ(recorder_.centres().size(), 5u);  // still drawn
}

struct PositionTypeCase {
    const char* name;
    ParticleSystem::PositionType type;
    Vec2 expectedCentre;  // after the emitter moved from (100, 100) to (200, 150)
};

class PositionTypeTest : public ParticleTest, public ::testing::WithParamInterface<PositionTypeCase> {};

TEST_P(PositionTypeTest, MovingTheEmitterMovesOnlyParticlesThatAreNotFree) {
    auto values = stillParticles();
    // The one particle is born on the first frame, and the cap keeps a second from being born at
    // the new place, so the centre read after the move is still that of the first.
    values["maxParticles"] = 1;
    ParticleSystemQuad* system = load(values);
    ASSERT_NE(system, nullptr);
    system->setEmissionRate(60);
    system->setPositionType(GetParam().type);
    Node* layer = Node::create();
    layer->setPosition(10, 20);  // free particles stay in world space, not in the parent's
    scene_->addChild(layer);
    system->setPosition(100, 100);
    layer->addChild(system);
    stepFrames(1);
    ASSERT_EQ(recorder_.centres().size(), 1u);
    // The emitter's (100, 100) plus the layer's (10, 20), as the recorder gets world positions.
    EXPECT_EQ(recorder_.centres()[0], Vec2(110, 120));

    system->setPosition(200, 150);
    stepFrames(1);
    ASSERT_EQ(recorder_.centres().size(), 1u);
    EXPECT_EQ(recorder_.centres()[0], GetParam().expectedCentre);
}

// A free particle stays at (110, 120), where it was born. The other two types follow the emitter
// to (200, 150) plus the layer's (10, 20), which is (210, 170); they agree here because the
// emitter moves and its parent does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionTypeTest,
    ::testing::Values(PositionTypeCase{"Free", ParticleSystem::PositionType::Free, {110, 120}},
                      PositionTypeCase{"Relative", ParticleSystem::PositionType::Relative, {210, 170}},
                      PositionTypeCase{"Grouped", ParticleSystem::PositionType::Grouped, {210, 170}}),
    [](const auto& info) { return std::string(info.param.name); });

// The changes are laid over stillParticles, so a case names only what makes its particle move.
struct MotionCase {
    const char* name;
    std::map<std::string, double> changes;
    Vec2 expectedAfterOneSecond;
};

class MotionTest : public ParticleTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(MotionTest, ParticlesMoveAsTheEmitterModeSays) {
    auto values = stillParticles();
    values["maxParticles"] = 1;
    // Applied last, so the entries of a case win over the base values.
    for (const auto& [key, value] : GetParam().changes) values[key] = value;
    ParticleSystemQuad* system = load(values);
    ASSERT_NE(system, nullptr);
    system->setEmissionRate(60);
    system->setPosition(0, 0);
    scene_->addChild(system);
    stepFrames(60);  // born and moved on the first frame: 60 steps are one second
    ASSERT_EQ(recorder_.centres().size(), 1u);
    Vec2 at = recorder_.centres()[0];
    // Motion is added up in 60 steps, which need not land exactly on the formula. With the speed
    // updated before the position, for instance, the gravity case would come to about 20.3 instead
    // of 20; the 1.5 absorbs such differences.
    EXPECT_NEAR(at.x, GetParam().expectedAfterOneSecond.x, 1.5f);
    EXPECT_NEAR(at.y, GetParam().expectedAfterOneSecond.y, 1.5f);
}

// Speed 60 at 90 degrees climbs 60 in a second. Gravity of -40 moves a particle at rest by half of
// 40, so 20 to the left. Equal radii keep the circling particle 50 away from the emitter, and 90
// degrees a second takes it through a quarter turn.
INSTANTIATE_TEST_SUITE_P(
    Cases, MotionTest,
    ::testing::Values(MotionCase{"SpeedAlongTheAngle", {{"speed", 60}, {"angle", 90}}, {0, 60}},
                      MotionCase{"Gravity", {{"gravityx", -40}}, {-20, 0}},  // half a t squared
                      MotionCase{
                          "Circling",
                          {{"emitterType", 1}, {"maxRadius", 50}, {"minRadius", 50}, {"rotatePerSecond", 90}},
                          {0, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleTest, ParticlesNeverMoveTheGamesRandomSequence) {
    srand48(1234);
    // The first two numbers after this seed. The same seed is set again below, and the particles
    // work between the same two calls, so one lrand48 call of theirs would change the second
    // number.
    long first = lrand48(), second = lrand48();

    auto values = stillParticles();
    // The variances make the emitter need random numbers for its particles; without them the
    // sequence could stay in place for want of any use.
    values["particleLifespanVariance"] = 1;
    values["speedVariance"] = 20;
    values["angleVariance"] = 180;
    values["sourcePositionVariancex"] = 5;
    values["startColorVarianceRed"] = 0.5;
    ParticleSystemQuad* system = load(values);
    ASSERT_NE(system, nullptr);
    system->setEmissionRate(200);
    // Seeded again after the load, so the stretch under test is the creation of the sun and the 60
    // frames in which particles are born and move.
    srand48(1234);
    EXPECT_EQ(lrand48(), first);
    scene_->addChild(system);
    scene_->addChild(ParticleSun::create());
    stepFrames(60);
    // Makes sure particles were really born, since an idle emitter would leave the sequence alone
    // as well.
    ASSERT_GT(system->particleCount(), 0u);
    EXPECT_EQ(lrand48(), second);
}

TEST_F(ParticleTest, SunGlowsAdditivelyAndKeepsAFlameAtTheGamesSettings) {
    ParticleSun* sun = ParticleSun::create();
    ASSERT_NE(sun, nullptr);
    EXPECT_TRUE(sun->isBlendAdditive());
    EXPECT_EQ(sun->duration(), ParticleSystem::kDurationInfinity);
    scene_->addChild(sun);
    stepFrames(30);
    EXPECT_GT(sun->particleCount(), 0u);
    ASSERT_FALSE(recorder_.draws.empty());
    // This test gave the sun no picture, so the texture in the draw is one the system supplies
    // itself.
    EXPECT_NE(recorder_.draws[0].texture, nullptr);
    EXPECT_EQ(recorder_.draws[0].blend, BlendMode::Additive);

    // The torpedo flame: 50 particles, a life of 10 microseconds, a picture of its own.
    ParticleSun* flame = ParticleSun::create();
    flame->setTotalParticles(50);
    // Far shorter than a frame of 1/60 s, so a particle is past its life by the next update. The
    // flame must still have some alive when a frame ends, or nothing of it would be seen.
    flame->setLife(0.00001f);
    flame->setTexture(TextureCache::instance().addImage("fx/dot.png"));
    scene_->addChild(flame);
    // The cap is checked after every frame, the living flame only after the last: with such short
    // lives the emitter has to keep replacing its particles for the whole second.
    for (int i = 0; i < 60; ++i) {
        stepFrames(1);
        ASSERT_LE(flame->particleCount(), 50u);
    }
    EXPECT_GT(flame->particleCount(), 0u);
    EXPECT_TRUE(flame->isActive());
}

}  // namespace
