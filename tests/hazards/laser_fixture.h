// The laser layer in a run layer with the real obstacle field and a stand-in pickup spawner that
// plays the spawner's side of the laser handshake. The field's first poles are taken away, so the
// field is clear as soon as a wave is pending unless a test lays poles again.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/AudioEngine.h"
#include "hazards/HazardRunFixture.h"
#include "hazards/LaserLayer.h"
#include "submarine/LaserPartners.h"

namespace laser_testing {

using hazard_testing::Draws;

/// The spawner's side of the handshake, as the real one plays it: while a wave is pending its roll
/// is stopped on every frame, and once it holds no child it says it is clear, once a wave.
class PropsStandIn : public PropsHandshake {
public:
    void onEnter() override {
        PropsHandshake::onEnter();
        scheduleUpdate();
    }
    void update(float dt) override {
        (void)dt;
        ++frame;
        const auto* laser =
            parent() ? dynamic_cast<const LaserFlags*>(parent()->childByTag(kTagLaserLayer)) : nullptr;
        if (!laser || !laser->laserPending) return;
        unschedule(&PropsStandIn::addPros_update);
        if (!propsClearSent && childrenCount() == 0) {
            propsClearSent = true;
            propsClear = true;
        }
    }
    void addPros_update(float dt) override {
        (void)dt;
        rolls.push_back(frame);
    }

    int frame = 0;           ///< frames stepped since it entered
    std::vector<int> rolls;  ///< the frames on which its roll came
};

/// The generator's state, read without drawing: any draw in between changes it.
inline std::array<unsigned short, 3> generatorState() {
    unsigned short probe[3] = {0, 0, 0};
    const unsigned short* old = seed48(probe);
    std::array<unsigned short, 3> state{old[0], old[1], old[2]};
    seed48(state.data());
    return state;
}

/// The first seed from 1 whose replayed draws pass the test.
inline long seedWhere(const std::function<bool(Draws&)>& wanted) {
    for (long seed = 1;; ++seed) {
        Draws draws(seed);
        if (wanted(draws)) return seed;
    }
}

class LaserRunTest : public hazard_testing::HazardRunTest {
protected:
    void SetUp() override {
        HazardRunTest::SetUp();
        if (HasFatalFailure()) return;
        field = addField();
        clearPoles();
        props = new PropsStandIn();
        props->autorelease();
        run->addChild(props, 1, kTagPickups);
        laser = LaserLayer::initLayer(run->bodies);
        run->addChild(laser, 3, kTagLaserLayer);
    }

    void clearPoles() {
        for (const engine::RefPtr<Sprite>& pole : std::vector(field->poleList))
            pole->removeFromParentAndCleanup(true);
        field->poleList.clear();
    }

    /// Runs the arming roll with draws that arm a wave of that many lanes.
    void arm(int lanes) {
        srand48(seedWhere([lanes](Draws& d) { return d.next(100) <= 20 && d.next(4) + 1 == lanes; }));
        laser->addsprite(0);
        ASSERT_TRUE(laser->laserPending);
        ASSERT_EQ(laser->laneCount, lanes);
    }

    /// Steps frames until the condition holds; the frames stepped, or -1 after `limit`.
    int framesUntil(const std::function<bool()>& done, int limit) {
        for (int n = 1; n <= limit; ++n) {
            frames(1);
            if (done()) return n;
        }
        return -1;
    }

    /// Arms a wave and runs it to its end; false when it does not end in time.
    bool runWave(int lanes) {
        arm(lanes);
        return framesUntil([&] { return !laser->laserPending; }, 1200) > 0;
    }

    int childrenTagged(int tag) const {
        int n = 0;
        for (const engine::Node* child : laser->children()) n += child->tag() == tag ? 1 : 0;
        return n;
    }

    Background* field = nullptr;
    PropsStandIn* props = nullptr;
    LaserLayer* laser = nullptr;
};

/// How often the audio log holds the line.
inline int logged(const std::string& line) {
    int n = 0;
    for (const std::string& call : engine::AudioEngine::instance().calls()) n += call == line ? 1 : 0;
    return n;
}

inline constexpr const char* kPlayLaser = "playEffect soundfx/15jg.ogg loop";

}  // namespace laser_testing
