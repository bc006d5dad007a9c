// Warning-then-torpedo attacks: the roll's four modes with their signs and torpedoes by the frame,
// the signs following the submarine and gliding, the torpedoes with their flame, sound, speed and
// cull, and the stops, which cancel every sign still to come whatever a later roll drew.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "hazards/HazardRunFixture.h"
#include "run/AudioRecord.h"

namespace {

using hazard_testing::Draws;
using hazard_testing::kH;
using hazard_testing::kW;

constexpr const char* kLaunch = "playEffect soundfx/16YuLei.ogg";

class AttackTest : public hazard_testing::HazardRunTest {
protected:
    void SetUp() override {
        HazardRunTest::SetUp();
        // The field enters the running scene at once and builds its first wave, so the poles can
        // be removed here. The loop walks a copy of the list, so it stays valid even if a removal
        // changes poleList.
        field = addField();
        // The first wave's poles would only add draws and bodies to watch.
        for (const engine::RefPtr<Sprite>& pole : std::vector(field->poleList))
            pole->removeFromParentAndCleanup(true);
        field->poleList.clear();
    }

    /// A seed whose roll passes its test (or not) and draws that many signs.
    static long rollSeed(bool passes, int signs) {
        // Tries seeds from 1 upwards, replaying the roll's draws: the first passes when draw % 100
        // is 0 to 49, the second gives the signs as draw % 4. For a passing roll signs must
        // therefore be 0 to 3, or the search does not end; for a failing one it is ignored. Each
        // try reseeds the process-wide generator, so callers seed again with the result.
        for (long seed = 1;; ++seed) {
            Draws draws(seed);
            const bool pass = draws.next(100) <= 49;
            if (pass != passes) continue;
            if (!passes || draws.next(4) == signs) return seed;
        }
    }
    void roll(bool passes, int signs) {
        // Nothing may draw between the seeding and the call, or the roll would not get the two
        // values the seed was chosen for.
        srand48(rollSeed(passes, signs));
        field->sendJGfunction(0);
    }

    /// Frames at which a sign was placed and a torpedo launched, from now (frame 0) on.
    struct Timeline {
        std::vector<int> signs, torpedoes;
    };
    Timeline watch(int frameCount) {
        Timeline seen;
        // Each one seen is held, so a later one never comes at the address of one that has gone.
        std::vector<engine::RefPtr<Sprite>> signs, torpedoes;
        auto isNew = [](std::vector<engine::RefPtr<Sprite>>& held, Sprite* sprite) {
            if (std::find(held.begin(), held.end(), sprite) != held.end()) return false;
            held.emplace_back(sprite);
            return true;
        };
        for (int frame = 0; frame <= frameCount; ++frame) {
            if (frame > 0) frames(1);
            for (const engine::RefPtr<Sprite>& sign : field->warningList)
                if (isNew(signs, sign)) seen.signs.push_back(frame);
            for (const engine::RefPtr<Sprite>& torpedo : field->torpedoList)
                if (isNew(torpedoes, torpedo)) seen.torpedoes.push_back(frame);
        }
        return seen;
    }

    Background* field = nullptr;
};

// ---------------------------------------------------------------- the roll

struct ModeCase {
    bool passes;
    int signs;
    std::vector<int> signFrames, torpedoFrames;
};

TEST_F(AttackTest, RollBringsItsSigns3SecondsApartEachLaunchingItsTorpedo90FramesLater) {
    const ModeCase kModes[] = {
        {false, 0, {}, {}},
        {true, 0, {}, {}},
        {true, 1, {0}, {90}},
        {true, 2, {0, 180}, {90, 270}},
        {true, 3, {0, 180, 360}, {90, 270, 450}},
    };
    for (const ModeCase& mode : kModes) {
        SCOPED_TRACE(std::string(mode.passes ? "passes, " : "fails, ") + std::to_string(mode.signs) +
                     " signs");
        // Starts from 2 so that a failed roll, which must leave the mode alone, differs from a
        // passing roll that draws 0.
        field->warnMode = 2;
        // Taken anew for each case, before the roll: the count below expects this case's launches
        // alone.
        const std::vector<std::string>& audio = run_testing::recordAudio();
        roll(mode.passes, mode.signs);
        EXPECT_EQ(field->warnMode, mode.passes ? mode.signs : 2) << "a failed roll leaves the mode";
        // The last torpedo starts at frame 450 (signs at 0, 180 and 360, plus 90), which leaves
        // 150 frames for it to cross the screen and be culled.
        const Timeline seen = watch(600);
        EXPECT_EQ(seen.signs, mode.signFrames);
        EXPECT_EQ(seen.torpedoes, mode.torpedoFrames);
        EXPECT_EQ(std::count(audio.begin(), audio.end(), kLaunch), static_cast<long>(mode.signs));
        EXPECT_TRUE(field->warningList.empty());
        EXPECT_TRUE(field->torpedoList.empty()) << "every torpedo has left";
    }
}

TEST_F(AttackTest, RestartedRollComesEvery8SecondsAlsoAfterA15SecondSchedule) {
    // The 15-second schedule would first roll at frame 900. The stop with false must replace it by
    // one of 8 seconds, 8 * 60 = frame 480, so a watch of 500 frames tells them apart.
    field->schedule(&Background::sendJGfunction, 15);
    field->warnScheduleOn = false;
    field->stopAllJGupdate(false);
    EXPECT_FALSE(field->warnScheduleOn) << "left as it was";
    srand48(rollSeed(true, 1));  // nothing draws until the roll
    const Timeline seen = watch(500);
    EXPECT_EQ(seen.signs, std::vector<int>{480});
}

// Cancelling the pending signs only by the last roll's mode is not enough: a later roll that drew
// fewer signs (or whose mode another stop had read) would let an earlier attack's signs appear in a
// crash or a laser wave.
TEST_F(AttackTest, StopsCancelEverySignStillToComeWhateverTheLastRollDrew) {
    for (const bool byLaser : {false, true}) {
        SCOPED_TRACE(byLaser ? "laser pause" : "crash stop");
        // Both passes start from the same flag, whatever the one before left in it.
        field->warnScheduleOn = true;
        hazard_testing::LaserStandIn* laser = byLaser ? addLaser() : nullptr;
        // The three-sign roll leaves signs due at frames 180 and 360. After the 100 frames below
        // they would show at frames 80 and 260 of the watch if the stop cancelled only what the
        // second, one-sign roll had scheduled.
        roll(true, 3);
        frames(100);  // the first sign's torpedo is out
        roll(true, 1);
        ASSERT_EQ(field->warnMode, 1);
        // The laser pause is only a flag, which the field has to notice in its own update during
        // the watch; the crash stop acts at once through the call.
        if (laser)
            laser->laserPending = true;
        else
            field->stopAllJGupdate(true);
        const Timeline seen = watch(600);
        EXPECT_EQ(seen.signs, std::vector<int>{0}) << "only the sign already shown";
        EXPECT_FALSE(field->isScheduled(&Background::delay2));
        EXPECT_FALSE(field->isScheduled(&Background::delay3));
        EXPECT_FALSE(field->isScheduled(&Background::sendJGfunction));
        if (laser) laser->removeFromParentAndCleanup(true);
    }
}

// ---------------------------------------------------------------- signs

struct TrackCase {
    const char* where;
    float heroY;  // metres
    // Metres from the submarine's height to the sign's while it tracks: negative puts the sign
    // below.
    float offset;
};

TEST_F(AttackTest, SignFollowsTheSubmarineThenGlidesToItsLastHeightAndLaunchesThere) {
    const TrackCase kCases[] = {
        {"mid-water", 8.7f, -2},
        {"near the bottom", 3.4f, 2},  // below H/9/32 + 2 = 4.5 m the sign keeps above
    };
    for (const TrackCase& track : kCases) {
        SCOPED_TRACE(track.where);
        placeHero(track.heroY);
        roll(true, 1);
        ASSERT_EQ(field->warningList.size(), 1u);
        Sprite* sign = field->warningList.front();
        const b2Body& body = *sign->getPhysicsBody();
        // The sign is first placed at the submarine's height cut to whole metres, 8.7 giving 8,
        // without the offset; tracking adds that from the next frame.
        EXPECT_FLOAT_EQ(body.GetPosition().y, static_cast<float>(static_cast<int>(track.heroY)));
        EXPECT_FLOAT_EQ(body.GetPosition().x, static_cast<int>(kW - 8) / 32.0f);

        float heroY = track.heroY;
        for (int frame = 1; frame <= 60; ++frame) {
            // Over 60 frames the submarine rises 0.6 m, from 3.4 to 4.0 in the low case, so it
            // stays under 4.5 m and the offset keeps its sign.
            heroY += 0.01f;
            placeHero(heroY);
            // The world is not stepped, so the submarine moves only by placeHero and the sign only
            // by the field's update, which allows the exact comparison.
            frames(1, false);
            EXPECT_TRUE(field->trackingOn || frame == 60);
            ASSERT_FLOAT_EQ(body.GetPosition().y, heroY + track.offset) << "frame " << frame;
        }
        EXPECT_FALSE(field->trackingOn);
        EXPECT_FLOAT_EQ(field->trackedHeroY, heroY);
        EXPECT_FLOAT_EQ(field->signY, 32 * (heroY + track.offset));

        // A sign still tracking would follow this jump. Instead it must close the 2 m gap to the
        // stored height: up from 7.3 towards 9.3, or down from 6.0 towards 4.0.
        placeHero(1);  // no longer looked at
        float last = body.GetPosition().y;
        for (int frame = 61; frame < 90; ++frame) {
            frames(1, false);
            const float y = body.GetPosition().y;
            EXPECT_TRUE(track.offset < 0 ? y >= last : y <= last)
                << "towards the tracked height, frame " << frame;
            last = y;
        }
        EXPECT_TRUE(field->glideOn);
        // This is the 90th frame since the roll, when the fuse ends and the torpedo replaces the
        // wait.
        frames(1, false);
        ASSERT_EQ(field->torpedoList.size(), 1u);
        const float launchY = field->torpedoList.front()->getPhysicsBody()->GetPosition().y;
        EXPECT_NEAR(launchY, heroY, 0.1f) << "close to the tracked height";
        EXPECT_NE(launchY, heroY) << "the glide is not over when the fuse ends";
        // The world steps again, so the torpedo travels off and the next case finds exactly one
        // sign and one torpedo of its own.
        frames(120);
    }
}

// ---------------------------------------------------------------- torpedoes

TEST_F(AttackTest, TorpedoKeepsItsSpeedDragsItsFlameAndGoesHalfAScreenBeyondTheLeftEdge) {
    field->addZDsprite(1, b2Vec2(30, 10));
    ASSERT_EQ(field->flamePairs.size(), 1u);
    // These references keep both objects alive after the field drops them, so their parents can
    // still be read at the end.
    engine::RefPtr<Sprite> torpedo = field->flamePairs[0].torpedo;
    engine::RefPtr<engine::ParticleSystem> flame = field->flamePairs[0].flame;
    EXPECT_EQ(torpedo->tag(), kTagTorpedo);
    EXPECT_EQ(torpedo->zOrder(), 1);
    EXPECT_EQ(flame->parent(), field);
    EXPECT_EQ(flame->zOrder(), 2);
    EXPECT_EQ(flame->totalParticles(), 50u);
    EXPECT_FLOAT_EQ(flame->life(), 0.00001f);
    EXPECT_FLOAT_EQ(field->torpedoWidth, 176);
    EXPECT_FLOAT_EQ(flame->position().x, 960 + 0.6f * 176);
    EXPECT_FLOAT_EQ(flame->position().y, 320);

    // The field's speed changes to -100, yet the torpedo must hold its own -55 m/s: ten frames
    // take it about 9.17 m, from 30 to 20.83.
    field->setSudu(-100);
    frames(10);
    const b2Body& body = *torpedo->getPhysicsBody();
    EXPECT_FLOAT_EQ(body.GetLinearVelocity().x, -55);
    EXPECT_NEAR(body.GetPosition().x, 30 - 55 * 10 / 60.0f, 1e-3f);
    EXPECT_FLOAT_EQ(flame->position().x, 32 * body.GetPosition().x + 0.4f * 176) << "just behind it";
    EXPECT_FLOAT_EQ(flame->position().y, 32 * body.GetPosition().y);

    const std::size_t bodies = worldBodies();
    // The line is at -640 / 32 = -20 m. With the world unstepped the torpedo stays where it is
    // put, so -19.99 is kept and -20.01 is culled; a step would carry it 0.92 m further.
    moveTo(torpedo, -kW / 2 / 32 + 0.01f);
    frames(1, false);
    EXPECT_EQ(field->torpedoList.size(), 1u);
    moveTo(torpedo, -kW / 2 / 32 - 0.01f);
    frames(1, false);
    EXPECT_TRUE(field->torpedoList.empty());
    EXPECT_TRUE(field->flamePairs.empty());
    EXPECT_EQ(torpedo->parent(), nullptr);
    EXPECT_EQ(flame->parent(), nullptr);
    EXPECT_EQ(worldBodies(), bodies - 1);
}

// Walking the torpedoes by index without taking the count again would read past the end of the
// list when two go in one frame.
TEST_F(AttackTest, TorpedoesPastTheLineTogetherAllGoInOneFrame) {
    for (float y : {4.0f, 8.0f, 12.0f}) field->addZDsprite(1, b2Vec2(10, y));
    // The first and last go together: once the first is erased, index 2 no longer exists. The
    // middle one, at height 8, must survive with its own flame pair.
    moveTo(field->torpedoList[0], -25);
    moveTo(field->torpedoList[2], -25);
    frames(1, false);
    ASSERT_EQ(field->torpedoList.size(), 1u);
    EXPECT_FLOAT_EQ(field->torpedoList[0]->getPhysicsBody()->GetPosition().y, 8);
    ASSERT_EQ(field->flamePairs.size(), 1u);
    EXPECT_EQ(field->flamePairs[0].torpedo.get(), field->torpedoList[0].get());
    moveTo(field->torpedoList[0], -25);
    frames(1, false);
    EXPECT_TRUE(field->torpedoList.empty());
    EXPECT_TRUE(field->flamePairs.empty());
}

TEST_F(AttackTest, LaunchSoundPlaysOnlyWithEffectsOn) {
    for (const bool on : {true, false}) {
        app.effectsOn = on;
        const std::vector<std::string>& audio = run_testing::recordAudio();
        field->addZDsprite(1, b2Vec2(30, 10));
        EXPECT_EQ(std::count(audio.begin(), audio.end(), kLaunch), on ? 1 : 0);
    }
    // No frame runs in this test, so the torpedoes of both passes are still at their starting
    // point and listed.
    EXPECT_EQ(field->torpedoList.size(), 2u) << "the torpedo comes either way";
}

}  // namespace
