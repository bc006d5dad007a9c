// Every world object of a run together, on the stand-in run layer, for several simulated minutes
// past every distance band: the backdrop and launch base, the obstacle field with its attacks, the
// laser layer, the fish and the pickups. Every body in the world must belong to a node still in the
// run, and the node and body counts must stay bounded.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/resources/SpriteFrameCache.h"
#include "hazards/Background.h"
#include "hazards/CCBackGround.h"
#include "hazards/CCFish.h"
#include "hazards/LaserLayer.h"
#include "hazards/SceneMask.h"
#include "shell/Globals.h"
#include "submarine/CCCcoin.h"
#include "submarine/PickupRunFixture.h"

namespace {

class WorldObjectsRun : public pickup_testing::PickupRunTest {
protected:
    void SetUp() override {
        PickupRunTest::SetUp();
        if (HasFatalFailure()) return;
        engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
        ASSERT_TRUE(frames.addSpriteFramesWithFile("trimming/fish.plist"));
        ASSERT_TRUE(frames.addSpriteFramesWithFile("backGround/MAINBG.plist"));
        Fishframecache = MainSceneframecache = &frames;
        writeSave("5");  // the highest pickup chance: as many pickups as a run can have
    }

    static std::size_t nodesBelow(const engine::Node* node) {
        std::size_t n = 1;
        for (const engine::Node* child : node->children()) n += nodesBelow(child);
        return n;
    }

    bool inRun(const engine::Node* node) const {
        for (; node; node = node->parent())
            if (node == run) return true;
        return false;
    }

    /// Coins past the left edge go, as the run's frame loop takes them.
    void cullCoins() {
        std::vector<CCCcoin*> gone;
        for (engine::Node* child : run->coinBatchNode()->children())
            if (auto* coin = dynamic_cast<CCCcoin*>(child))
                if (coin->followedBody() && coin->followedBody()->GetPosition().x < -2) gone.push_back(coin);
        for (CCCcoin* coin : gone) run->removeCoin(coin);
    }
};

TEST_F(WorldObjectsRun, SeveralMinutesPastEveryBandLeaveNoBodyWithoutItsNode) {
    CCBackGround* backdrop = CCBackGround::initBackGround(run->bodies, "0M", 0, "");
    run->addChild(backdrop, 0, kTagBackdrop);
    Background* field = addField();
    LaserLayer* laser = LaserLayer::initLayer(run->bodies);
    run->addChild(laser, 3, kTagLaserLayer);
    auto* fish = new CCFish(run->bodies);
    fish->autorelease();
    run->addChild(fish, 2, kTagFish);
    ProsLayer* spawner = addSpawner();
    SceneMask* base = SceneMask::initMask();
    run->addChild(base, 5, kTagLaunchBase);

    const float speed = -21;
    backdrop->setsudu(speed);
    field->setSudu(speed);
    fish->setsudu(speed);
    spawner->setsudu(speed);
    base->setsudu(speed);
    run->setJbsudu(speed);

    double travelled = 0;
    bool lasersOn = false;
    std::size_t mostNodes = 0, mostBodies = 0;
    bool sawPickup = false, sawWave = false, sawTorpedo = false, sawFish = false;
    constexpr int kFrames = 60 * 60 * 6;  // six simulated minutes
    for (int frame = 0; frame < kFrames; ++frame) {
        if (frame % 60 == 0) pin(pinned + 1);  // the clock the reseeds read moves on
        travelled += -speed / 60.0 * 6;        // six times the pace: every band within the run
        run->currentSpace = static_cast<int>(2 * static_cast<long>(travelled) / 3);
        if (!lasersOn && run->currentSpace >= 500) {  // the 500 m stage starts both rolls
            lasersOn = true;
            laser->schedule(&LaserLayer::addsprite, 10);
            field->schedule(&Background::sendJGfunction, 8);
        }
        frames(1);
        if (frame % 30 == 0) cullCoins();
        sawPickup = sawPickup || !spawner->propPairs.empty();
        sawWave = sawWave || laser->waveStarted;
        sawTorpedo = sawTorpedo || !field->torpedoList.empty();
        sawFish = sawFish || fish->childrenCount() > 0;

        if (frame % 60 == 0) {
            for (b2Body* body = run->world->GetBodyList(); body; body = body->GetNext()) {
                const engine::Node* owner = bodyOwner(body);
                ASSERT_NE(owner, nullptr) << "a body without its node at frame " << frame;
                ASSERT_TRUE(inRun(owner)) << "a body whose node left the run, frame " << frame;
            }
            mostNodes = std::max(mostNodes, nodesBelow(run));
            mostBodies = std::max(mostBodies, static_cast<std::size_t>(run->world->GetBodyCount()));
        }
    }
    EXPECT_GE(run->currentSpace, 5000) << "the run went past every band";
    EXPECT_EQ(run->childByTag(kTagLaunchBase), nullptr) << "the backdrop took the launch base away";
    EXPECT_TRUE(sawPickup && sawWave && sawTorpedo && sawFish) << "every kind of object came";
    EXPECT_LT(mostBodies, 400u);
    EXPECT_LT(mostNodes, 2500u);
    RecordProperty("most_nodes", static_cast<int>(mostNodes));
    RecordProperty("most_bodies", static_cast<int>(mostBodies));
}

}  // namespace
