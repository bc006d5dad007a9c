// The coin tests' run layer, its world now stepped once per frame before the fish move (as the run
// scene steps it), with the placeholder package's fish sheet and the clock pinned. The spawner is
// added by the test, so it can seed the generator before the first fish is drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "hazards/CCFish.h"
#include "hazards/SpriteFish.h"
#include "shell/Globals.h"
#include "shell/RunTags.h"
#include "submarine/CoinRunFixture.h"
#include "support/Headless.h"

namespace fish_testing {

inline constexpr std::time_t kSecond = 1700000000;
inline constexpr float kDrawRange = 2147483648.0f;

/// Steps the run's world through its registry on every frame.
class WorldStepper : public engine::Node {
public:
    explicit WorldStepper(BodyRegistry* bodies) : bodies_(bodies) {}
    void onEnter() override {
        Node::onEnter();
        scheduleUpdate();
    }
    void update(float) override { bodies_->step(testing_support::kFrame, 8, 1); }

private:
    BodyRegistry* bodies_;
};

/// A fish's draws replayed: its kind, its height in points, and the jellyfish's discarded draw.
struct DrawnFish {
    int kind;
    int y;
};
inline DrawnFish replayFishDraws() {
    int kind = static_cast<int>(lrand48() % 3);
    // (int)(H/2 + H/d) and (int)(H/2 - H/d) for H = 720: d = 5, or 200 for the jellyfish.
    int lo = kind == 2 ? 356 : 216;
    int hi = kind == 2 ? 363 : 504;
    int y = static_cast<int>(static_cast<float>(lrand48()) / kDrawRange * static_cast<float>(hi - lo + 1) +
                             static_cast<float>(lo));
    if (kind == 2) lrand48();
    return {kind, y};
}

class FishRunTest : public coin_testing::CoinRunTest {
protected:
    void SetUp() override {
        CoinRunTest::SetUp();
        if (HasFatalFailure()) return;
        // The coin sheet is loaded from the coin tests' own package; the fish come from ours.
        engine::FileUtils::instance().setPackageRoot(DOVRAKEL_PACKAGE_DIR);
        ASSERT_TRUE(engine::SpriteFrameCache::instance().addSpriteFramesWithFile("trimming/fish.plist"));
        Fishframecache = &engine::SpriteFrameCache::instance();
        engine::pinClock(kSecond);
        auto* stepper = new WorldStepper(run->bodies);
        stepper->autorelease();
        run->addChild(stepper, -1);
    }

    /// A new spawner added to the run as the run scene adds it: it makes its first fish at once.
    CCFish* addSpawner() {
        spawner = new CCFish(run->bodies);
        spawner->autorelease();
        run->addChild(spawner, kFishLayerZ, kTagFish);
        return spawner;
    }
    /// A spawner whose first fish has been taken away, so it rolls for the next one.
    CCFish* addEmptySpawner() {
        addSpawner();
        spawner->removeAllChildrenWithCleanup(true);
        return spawner;
    }
    /// A fish of that kind added to the spawner as addsprite adds one, at (x, y) in points.
    SpriteFish* addFish(int kind, float x, float y, float speed) {
        auto* fish = new SpriteFish(run->bodies, speed, kind);
        fish->autorelease();
        fish->setPosition(x, y);
        spawner->addChild(fish, kFishZ, kTagFishBody);
        return fish;
    }
    std::vector<SpriteFish*> fish() const {
        std::vector<SpriteFish*> found;
        for (engine::Node* child : spawner->children()) found.push_back(dynamic_cast<SpriteFish*>(child));
        return found;
    }
    std::size_t bodyCount() const { return static_cast<std::size_t>(run->world->GetBodyCount()); }

    CCFish* spawner = nullptr;
};

}  // namespace fish_testing
