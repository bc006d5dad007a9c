// The run's frame: the distance rule, steering by touch, the coin walk, and the dispatch of each
// kind of contact, once per object.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteBatchNode.h"
#include "hazards/CCFish.h"
#include "hazards/Sprite.h"
#include "hazards/SpriteFish.h"
#include "run/AudioRecord.h"
#include "run/GameMain.h"
#include "run/LaserHit.h"
#include "run/RunContactListener.h"
#include "run/RunSceneFixture.h"
#include "shell/RunTags.h"
#include "submarine/CCCcoin.h"
#include "submarine/Hero.h"
#include "submarine/Props.h"
#include "submarine/ProsLayer.h"

namespace {

using testing_support::stepFrames;

// Fixture whose run is already live, with the submarine's body at hand. Most contact tests bring
// an object's body to the submarine by hand and let the frame find and dispatch the contact.
class RunFrameTest : public run_testing::RunSceneTest {
protected:
    void SetUp() override {
        RunSceneTest::SetUp();
        run = liveRun();
        heroBody = run->hero->getPhysicsBody();
        ASSERT_NE(heroBody, nullptr);
    }
    /// Keeps the body on the submarine for `frames` frames, or until it is gone.
    void holdAtHero(const std::function<b2Body*()>& body, int frames) {
        for (int i = 0; i < frames; ++i) {
            // Fetched anew in each pass: being taken can destroy the body, and a pointer kept from
            // the frame before would then dangle.
            b2Body* b = body();
            if (!b) return;
            b->SetTransform(heroBody->GetPosition(), 0);
            stepFrames(1);
        }
    }
    static long count(const std::vector<std::string>& calls, const std::string& call) {
        return std::count(calls.begin(), calls.end(), call);
    }
    // Lays one coin at a position in pixels and finds it as the batch's last child, which relies
    // on setPhysices appending it.
    CCCcoin* layCoin(engine::Vec2 at) {
        run->setPhysices("coinJ1.png", at, 1, 0);
        return static_cast<CCCcoin*>(run->coinBatchNode()->children().back());
    }
    GameMain* run = nullptr;
    b2Body* heroBody = nullptr;
};

TEST_F(RunFrameTest, DistanceGrowsByTheSpeedAndShowsTwoThirdsOfIt) {
    run->reviveGuard = true;  // no crash stops the distance
    // The run has moved since it went live, so the sum starts from its own value.
    float travelled = run->distanceAccumulator;
    for (int frame = 1; frame <= 600; ++frame) {
        stepFrames(1);
        travelled += 21.0f / 60;
        if (frame % 150 != 0) continue;
        // The cut to a whole number comes before the doubling. From zero, 150 frames make 52.5,
        // cut to 52, doubled to 104, and a third of that is 34; without the cut it would be 35.
        // The label runs one ahead and would show 35M.
        const int metres = 2 * static_cast<int>(travelled) / 3;
        EXPECT_EQ(run->getCurrentSpace(), metres) << frame;
        EXPECT_EQ(run->distanceLabel->string(), std::to_string(metres + 1) + "M") << frame;
    }
}

TEST_F(RunFrameTest, HoldingRisesReleasingSinksAndALostTouchLetsGo) {
    run->reviveGuard = true;
    testing_support::touchDown(640, 360);
    ASSERT_TRUE(run->fingerDown);
    EXPECT_FLOAT_EQ(run->hero->shipSprite->rotation(), -2);
    stepFrames(1);
    // Pressing starts the rise at 2 and a frame of thrust adds 0.6, so the second frame expects
    // 3.2.
    EXPECT_NEAR(heroBody->GetLinearVelocity().y, 2 + 0.6f, 1e-4) << "thrust adds steerAccel each frame";
    stepFrames(1);
    EXPECT_NEAR(heroBody->GetLinearVelocity().y, 2 + 1.2f, 1e-4);

    testing_support::touchUp(640, 360);
    EXPECT_FALSE(run->fingerDown);
    EXPECT_FLOAT_EQ(run->hero->shipSprite->rotation(), 2);
    stepFrames(1);
    // Release turns the climb into a sink faster than 2 within one frame, instead of letting the
    // upward speed run down.
    EXPECT_LT(heroBody->GetLinearVelocity().y, -2);
    stepFrames(120);
    EXPECT_GE(heroBody->GetLinearVelocity().y, -25) << "sinking is capped";

    testing_support::touchDown(640, 360);
    testing_support::touchCancel(640, 360);
    EXPECT_FALSE(run->fingerDown) << "a lost touch lets go";
    stepFrames(2);
    EXPECT_LT(heroBody->GetLinearVelocity().y, 0);
}

TEST_F(RunFrameTest, HeldAgainstTheCeilingItBobsBelowItAndLiftingSendsItDown) {
    run->reviveGuard = true;
    testing_support::touchDown(640, 360);
    stepFrames(180);
    ASSERT_TRUE(run->ceilingPushed) << "it reached the ceiling";
    // The line is an eighth of the screen below the top, in physics units of 32 pixels: 630 / 32 =
    // 19.6875.
    const float ceiling = (720 - 720 / 8.0f) / 32;
    for (int i = 0; i < 60; ++i) {
        stepFrames(1);
        // Absolute, because bobbing goes both ways; the 0.01 allows for rounding around 3.
        EXPECT_LE(std::fabs(heroBody->GetLinearVelocity().y), 3.01f) << i;
        EXPECT_LT(heroBody->GetPosition().y, ceiling) << i;
    }
    testing_support::touchUp(640, 360);
    // Checked with no frame in between: the release itself clears the flag and sets the speed.
    EXPECT_FALSE(run->ceilingPushed);
    EXPECT_FLOAT_EQ(heroBody->GetLinearVelocity().y, -5);
}

TEST_F(RunFrameTest, BoostPickupStartsABoostUnlessShipTwosSkillRuns) {
    run->reviveGuard = true;
    auto takeBoostPickup = [this] {
        run->propsLayer->addPros(1, kPropBoost, {0, 0});
        // Holds a reference, since the pickup leaves the layer's list and its parent when taken,
        // and its flags are read afterwards.
        engine::RefPtr<Props> prop = static_cast<Props*>(run->propsLayer->propPairs.front().get());
        stepFrames(1);
        holdAtHero([&] { return prop->parent() ? prop->getPhysicsBody() : nullptr; }, 6);
        EXPECT_TRUE(prop->isTaken);
        EXPECT_EQ(prop->parent(), nullptr) << "taken away either way";
    };
    takeBoostPickup();
    EXPECT_TRUE(run->boostOn);
    stepFrames(200);
    ASSERT_FALSE(run->boostOn) << "the pickup's boost has ended";

    run->shipUsed = 2;
    run->skillValue = 1000;
    run->startSkillBoost();
    takeBoostPickup();
    EXPECT_FALSE(run->boostOn) << "no boost on top of ship 2's skill";
    EXPECT_TRUE(run->skillOn);
    // Both pickups count, including the one that gave no boost.
    EXPECT_EQ(run->propsPicked, 2);
}

TEST_F(RunFrameTest, CoinWalkDropsEveryCoinThatLeftAndSurvivesACoincidingMagnet) {
    engine::SpriteBatchNode* batch = run->coinBatchNode();
    batch->removeAllChildrenWithCleanup(true);
    // Three neighbours leave in the same frame. A walk that removes from the list it is stepping
    // through could skip the coin after each removal.
    for (int i = 0; i < 3; ++i) layCoin({-400.0f - 40 * i, 300});
    const engine::RefPtr<CCCcoin> kept = layCoin({900, 200});
    stepFrames(1);
    ASSERT_EQ(batch->childrenCount(), 1u) << "no coin that left is skipped";
    EXPECT_EQ(batch->children().front(), kept.get());

    // Coin and submarine in the same place: no direction to pull in, nothing breaks.
    kept->isCollected = true;  // so the dispatch leaves it
    run->magnetOn = true;
    b2Body* coinBody = kept->getPhysicesBody();
    // The distance is zero here, so dividing by it to get a direction would give a value that is
    // not finite.
    coinBody->SetTransform(heroBody->GetPosition(), 0);
    run->walkCoins();
    run->bodies->step(1.0f / 60, 8, 1);
    EXPECT_TRUE(std::isfinite(coinBody->GetPosition().x) && std::isfinite(coinBody->GetPosition().y));

    // A coin within reach is pulled towards the submarine.
    coinBody->SetTransform(heroBody->GetPosition() + b2Vec2(3, 0), 0);
    // At rest first, so the sign of the new speed comes from the pull: the coin is 3 units to the
    // right and has to move left.
    coinBody->SetLinearVelocity(b2Vec2(0, 0));
    run->walkCoins();
    run->bodies->step(1.0f / 60, 8, 1);
    EXPECT_LT(coinBody->GetLinearVelocity().x, 0);
}

TEST_F(RunFrameTest, CoinsPickupsAndFishCountOnceEach) {
    run->reviveGuard = true;
    const auto& calls = run_testing::recordAudio();

    CCCcoin* coin = layCoin({0, 0});
    engine::RefPtr<CCCcoin> coinAlive = coin;
    // The lambda returns null once the coin has no parent, which ends the hold.
    holdAtHero([&] { return coinAlive->parent() ? coinAlive->getPhysicesBody() : nullptr; }, 6);
    EXPECT_TRUE(coinAlive->isCollected);
    EXPECT_EQ(coinAlive->parent(), nullptr) << "taken away with its body";
    EXPECT_EQ(coinAlive->getPhysicesBody(), nullptr);
    EXPECT_EQ(count(calls, "playEffect soundfx/11CoinCollision.ogg"), 1);

    run->propsLayer->addPros(1, kPropChest, {0, 0});
    engine::RefPtr<Props> prop = static_cast<Props*>(run->propsLayer->propPairs.front().get());
    stepFrames(1);  // it enters and makes its body
    holdAtHero([&] { return prop->parent() ? prop->getPhysicsBody() : nullptr; }, 6);
    EXPECT_TRUE(prop->isTaken);
    EXPECT_EQ(prop->parent(), nullptr);
    EXPECT_TRUE(run->propsLayer->propPairs.empty()) << "the pickup and its streak leave the list";
    EXPECT_EQ(run->propsPicked, 1);
    EXPECT_EQ(count(calls, "playEffect soundfx/12DJcollision.ogg"), 1);

    // The order matters: the log spans both passes, so the silent pass has to come first to expect
    // 0, and the counting one then brings it to 1.
    for (bool counting : {false, true}) {
        SCOPED_TRACE(counting);
        run->fishHitCounting = counting;
        auto* fish = new SpriteFish(run->bodies, -21, 0);
        fish->autorelease();
        fish->setPosition(2000, 300);
        run->fishLayer->addChild(fish, kFishZ, kTagFishBody);
        engine::RefPtr<SpriteFish> alive = fish;
        holdAtHero([&] { return alive->getPhysicsBody(); }, 6);
        EXPECT_TRUE(alive->isHit);
        EXPECT_EQ(count(calls, "playEffect soundfx/13YUcollision.ogg"), counting ? 1 : 0);
        // Removed by hand, so the first fish cannot touch the submarine in the second pass.
        alive->removeFromParentAndCleanup(true);
    }
    EXPECT_FALSE(run->crashed);
}

TEST_F(RunFrameTest, CrashMidWalkStopsLaterContactsButKeepsWhatWasTakenBefore) {
    engine::SpriteBatchNode* batch = run->coinBatchNode();
    batch->removeAllChildrenWithCleanup(true);
    const b2Vec2 at = heroBody->GetPosition();
    // layCoin takes pixels and the body's position is in physics units, hence the 32.
    engine::RefPtr<CCCcoin> before = layCoin({at.x * 32, at.y * 32});
    engine::RefPtr<CCCcoin> after = layCoin({at.x * 32, at.y * 32});
    auto* pole = new Sprite(run->bodies,
                            {.speed = -21, .fuseMode = 1, .orient = 0, .barrierType = 1, .isFixed = false});
    pole->autorelease();
    pole->setPosition(at.x * 32, at.y * 32);
    run->addChild(pole, 3, kTagPole);
    // A step of zero length still makes Box2D find overlaps but moves nothing, so the three
    // objects stay on the submarine.
    run->bodies->step(0, 8, 1);  // the contacts begin; nothing is dispatched yet

    // Ordered: the first coin, the pole, the second coin.
    auto& records = run->contactListener->contacts;
    // Gives a record its place in the wanted order; contacts with none of the three go last.
    auto rank = [&](const Mycontact& c) {
        // Box2D may report a pair either way round, so both sides are looked at.
        for (b2Fixture* f : {c.fixtureA, c.fixtureB}) {
            engine::Node* node = bodyOwner(f->GetBody());
            if (node == before.get()) return 0;
            if (node == pole) return 1;
            if (node == after.get()) return 2;
        }
        return 3;
    };
    // The order in which Box2D reports contacts is not the test's to choose, so it is imposed
    // here. The crash then falls between the two coins.
    std::stable_sort(records.begin(), records.end(),
                     [&](const Mycontact& a, const Mycontact& b) { return rank(a) < rank(b); });
    ASSERT_GE(records.size(), 3u);
    // Confirms that a contact of the second coin waits behind the others; without one, the checks
    // that it was left alone would pass for nothing.
    ASSERT_EQ(rank(records[2]), 2);

    run->dispatchContacts(1.0f / 60);
    EXPECT_TRUE(run->crashed);
    EXPECT_TRUE(before->isCollected);
    EXPECT_EQ(before->parent(), nullptr) << "taken before the crash: still taken away";
    EXPECT_FALSE(after->isCollected);
    EXPECT_EQ(after->parent(), batch);
}

TEST_F(RunFrameTest, ObstaclesAndBeamsAreDeadlyUnlessGuarded) {
    struct Case {
        const char* name;
        int tag;
        bool shield, boost, guard, skill2;
        // The two results are separate: a shield takes the hit, so the pole is marked but nothing
        // crashes, while a boost or the revive guard leaves it unmarked. Ship 2's skill protects
        // from poles yet not from beams.
        bool crashes, marked;
    } cases[] = {
        {"pole", kTagPole, false, false, false, false, true, true},
        {"torpedo", kTagTorpedo, false, false, false, false, true, true},
        {"pole with a shield", kTagPole, true, false, false, false, false, true},
        {"pole during a boost", kTagPole, false, true, false, false, false, false},
        {"pole just revived", kTagPole, false, false, true, false, false, false},
        {"pole under ship 2's skill", kTagPole, false, false, false, true, false, false},
        {"beam", kTagLaserBeam, false, false, false, false, true, false},
        {"beam under ship 2's skill", kTagLaserBeam2, false, false, false, true, true, false},
        {"beam during a boost", kTagLaserBeam, false, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (run->dying) {  // the last case crashed: revived, and its shield taken off again
            run->fhDoing();
            stepFrames(62);
            ASSERT_FALSE(run->dying);
            run->unschedule(&GameMain::updateZ6);
            run->xiaoshi0(nullptr);
        }
        run->shieldOn = c.shield;
        run->boostOn = c.boost;
        run->reviveGuard = c.guard;
        run->skillOn = c.skill2;
        run->shipUsed = c.skill2 ? 2 : 0;
        const auto& calls = run_testing::recordAudio();

        engine::RefPtr<engine::Node> node;
        // Obstacles and beams hand out their body through different calls; the function hides that
        // from holdAtHero.
        std::function<b2Body*()> body;
        if (c.tag == kTagLaserBeam || c.tag == kTagLaserBeam2) {
            run_testing::Beam* beam = run_testing::addBeam(run, c.tag);
            node = beam;
            body = [beam] { return beam->followedBody(); };
        } else {
            const int kind = c.tag == kTagPole ? kKindPole : kKindTorpedo;
            auto* obstacle = new Sprite(
                run->bodies,
                {.kind = kind, .speed = -21, .fuseMode = 1, .orient = 0, .barrierType = 1, .isFixed = false});
            obstacle->autorelease();
            obstacle->setPosition(2000, 300);
            run->addChild(obstacle, 3, c.tag);
            node = obstacle;
            body = [obstacle] { return obstacle->getPhysicsBody(); };
        }
        holdAtHero(body, 5);
        EXPECT_EQ(run->crashed, c.crashes);
        // A beam is no Sprite, so the cast yields null and its marked column is not read.
        if (auto* obstacle = dynamic_cast<Sprite*>(node.get())) {
            EXPECT_EQ(obstacle->isHit, c.marked);
        }
        const long hits = count(calls, "playEffect soundfx/08SW.ogg");
        // A shielded hit sounds too, while boost, guard and skill let the pole pass in silence.
        EXPECT_EQ(hits > 0, c.crashes || c.shield);
        if (c.crashes) {
            EXPECT_EQ(hits, 1) << "a crash ends the frame's contacts";
        }
        // Taken away so that it cannot touch the submarine under the next case's flags.
        node->removeFromParentAndCleanup(true);
        stepFrames(1);
    }
}

}  // namespace
