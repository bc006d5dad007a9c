// One laser wave from its start to its end, frame by frame: the slide-in, the charge, the beams
// lane by lane with their deadly bodies, the blinks, the retraction and the looped sound.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <array>

#include "hazards/laser_fixture.h"

namespace {

using laser_testing::kPlayLaser;
using laser_testing::logged;

// Drives one wave a frame at a time and notes the first frame at which each stage can be seen; the
// gaps between these frames are checked only after the loop. Each stage is read from outside
// signs: a flag, a scheduled callback, the service log or the number of tagged children. What
// exists only for a while, such as bodies and opacities, is checked inside the loop at the frame
// where it must hold. The stages build on one another, so later ones wait for a lane's beam to
// have been seen.
class LaserWave : public laser_testing::LaserRunTest {};

TEST_F(LaserWave, RunsFromSlideInToEndOnItsTimeline) {
    testing_support::keepServiceLogs();
    const std::size_t bodiesBefore = worldBodies();
    arm(4);

    unsigned soundId = 0;
    // A value of -1 means not seen yet, and each guard below writes its variable once, so it keeps
    // the first frame.
    int start = -1, charge = -1, fire = -1, retract = -1, end = -1;
    std::array<int, 4> lane{-1, -1, -1, -1};
    int beamOpacityAtHalf = -1, glowOpacityAtHalf = -1, beamOpacityAtOne = -1, glowOpacityAtOne = -1;
    // The expected stages add up to about 402 frames (120 + 23 + 19 + 180 + 60), so 900 only stops
    // a wave that never ends.
    for (int frame = 1; frame <= 900 && end < 0; ++frame) {
        frames(1);
        if (start < 0 && laser->waveStarted) start = frame;
        if (charge < 0 && laser->isScheduled(&LaserLayer::addCenterLaser)) {
            charge = frame;
            for (const engine::Node* child : laser->children()) {
                const float x = child->position().x;
                // This is about 71 points, so a left emitter stands near x = 71 and a right one
                // near 1209.
                const float inset = 1280 * 1.012f / 37 + 36;  // 36: half the emitter's width
                EXPECT_NEAR(child->tag() == kTagEmitterLeft ? x : 1280 - x, inset, 1) << "emitter in place";
            }
        }
        if (fire < 0 && logged(kPlayLaser) == 1) {
            fire = frame;
            soundId = laser->laserSoundId;
        }
        // Lane k counts as lit once more than k beams exist; two beams arriving in one frame would
        // give both lanes the same number.
        for (int k = 0; k < 4; ++k)
            if (lane[k] < 0 && childrenTagged(kTagBeam) > k) lane[k] = frame;
        if (lane[0] > 0 && frame == lane[0] + 30) {
            beamOpacityAtHalf = laser->beamBodies.front()->opacity();
            glowOpacityAtHalf = laser->glowBodies.front()->opacity();
        }
        if (lane[0] > 0 && frame == lane[0] + 60) {
            beamOpacityAtOne = laser->beamBodies.front()->opacity();
            glowOpacityAtOne = laser->glowBodies.front()->opacity();
        }
        // True for a single frame, when all four beams and their glows exist together.
        if (lane[3] > 0 && frame == lane[3]) {
            EXPECT_EQ(worldBodies(), bodiesBefore + 8) << "a beam and a glow body per lane";
            for (const auto* list : {&laser->beamBodies, &laser->glowBodies})
                for (std::size_t k = 0; k < list->size(); ++k) {
                    const b2Body* body = (*list)[k]->followedBody();
                    ASSERT_NE(body, nullptr);
                    // 20 m is 640 points, the middle of the 1280-point width.
                    EXPECT_FLOAT_EQ(body->GetPosition().x, 20);
                    EXPECT_FLOAT_EQ(body->GetPosition().y, laser->laneYs[k] / 32);
                    const b2Fixture* fixture = body->GetFixtureList();
                    EXPECT_TRUE(fixture->IsSensor());
                    EXPECT_EQ(fixture->GetFilterData().maskBits, 2) << "it touches the submarine only";
                    EXPECT_EQ(fixture->GetFilterData().groupIndex, -2);
                }
        }
        // Without the test on the last lane, the beamless frames before firing would pass for the
        // retraction.
        if (retract < 0 && lane[3] > 0 && childrenTagged(kTagBeam) == 0) {
            retract = frame;
            EXPECT_EQ(childrenTagged(kTagBeamGlow), 0);
            EXPECT_EQ(worldBodies(), bodiesBefore) << "no beam body is left behind, deadly and unseen";
            EXPECT_EQ(logged("stopEffect " + std::to_string(soundId)), 1) << "the sound stops with the beams";
        }
        if (end < 0 && !laser->laserPending) end = frame;
    }

    EXPECT_LE(start, 2) << "a wave armed on an empty screen starts within a frame or two";
    EXPECT_NEAR(charge - start, 120, 1) << "2 s slide-in";
    EXPECT_NEAR(fire - charge, 23, 1) << "0.38 s charge";
    EXPECT_NEAR(lane[0] - fire, 0, 1) << "the first beam comes with the sound";
    EXPECT_EQ(lane[1] - lane[0], 1);
    EXPECT_NEAR(lane[2] - lane[1], 6, 1);
    EXPECT_NEAR(lane[3] - lane[2], 12, 1);
    EXPECT_NEAR(retract - lane[3], 180, 1) << "three blinks of a second";
    EXPECT_NEAR(end - retract, 60, 1) << "1 s slide-out";
    EXPECT_GT(beamOpacityAtHalf, 240) << "the beam has faded in";
    EXPECT_LT(glowOpacityAtHalf, 15) << "while its glow faded out";
    EXPECT_LT(beamOpacityAtOne, 15);
    EXPECT_GT(glowOpacityAtOne, 240);
    EXPECT_EQ(laser->childrenCount(), 0u) << "the emitters have gone";
    EXPECT_EQ(logged(kPlayLaser), 1);
}

}  // namespace
