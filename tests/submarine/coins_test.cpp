// Coins: the run layer's world and coin batch, a coin's body and its drawing at the body, the spin
// by group, the coins' speed, the magnet's reach test, the sparkle of a collected coin, and coins
// laid, moved and taken away for ten seconds without a stray body.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteBatchNode.h"
#include "run/GameMain.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/VisibleRect.h"
#include "submarine/BodyFollower.h"
#include "submarine/CCCcoin.h"
#include "submarine/CoinRunFixture.h"
#include "support/HazardSensor.h"
#include "support/Headless.h"
#include "support/TempDir.h"

using engine::Vec2;
using testing_support::stepFrames;

namespace {

using coin_testing::kCoinFrames;
// One step of the physics world, as long as one 1/60 s frame. Tests that need moving bodies step
// the world by hand, since stepFrames is called separately for the scene.
constexpr float kStep = 1.0f / 60;

// The first three draws after srand48 of two seconds.
constexpr std::time_t kSecondA = 1700000000;
// The sparkle takes two draws. The third value is there to prove that it takes no more than that.
constexpr long kSecondADraws[] = {1937735662, 2070459968, 902077066};
constexpr std::time_t kSecondB = 1700000003;

class CoinTest : public coin_testing::CoinRunTest {
protected:
    // Coins share one z order, so the back of the list is the coin laid last. Gives null when the
    // batch holds no coin.
    CCCcoin* lastCoin() const { return coins().empty() ? nullptr : coins().back(); }
    // A null sprite counts as not showing the frame, so a failed cast fails the expectation
    // instead of crashing the test.
    static bool shows(const engine::Sprite* sprite, const std::string& frame) {
        return sprite &&
               sprite->isFrameDisplayed(engine::SpriteFrameCache::instance().spriteFrameByName(frame));
    }
};

// ---------------------------------------------------------------- the layer's world and batch

TEST_F(CoinTest, LayerStartsWithAnEmptyStillWorldAndAnEmptyCoinBatch) {
    // The world is checked before any coin is laid. Zero gravity matters because coins are dynamic
    // bodies and would otherwise fall while they drift.
    ASSERT_NE(run->world, nullptr);
    EXPECT_EQ(run->world->GetGravity(), b2Vec2(0, 0));
    EXPECT_EQ(run->world->GetBodyCount(), 0);

    EXPECT_EQ(run->childByTag(kTagCoinBatch), batch);
    EXPECT_EQ(batch->zOrder(), 1);
    EXPECT_EQ(batch->texture(), sheet);
    EXPECT_EQ(batch->capacity(), engine::SpriteBatchNode::kDefaultCapacity);
    EXPECT_EQ(batch->childrenCount(), 0u);

    // Read by the first coin even when no placement has run yet.
    EXPECT_EQ(run->coinSpeed, 0.0f);
    EXPECT_EQ(run->coinCellWidth, 36);
    EXPECT_EQ(run->coinCellHeight, 36);
    EXPECT_EQ(run->coinLetterGap, 52);
    EXPECT_EQ(run->coinWordGap, 72);
}

// Leaves and re-enters the scene with one coin laid. The batch, the coin and its body must all
// survive, so the set-up done on entering must not run twice.
TEST_F(CoinTest, EnteringTheSceneAgainBuildsNoSecondBatch) {
    run->setPhysices("coinJ1.png", {400, 300}, 2, 0);
    // Removal drops the parent's hold on the layer, and the frame stepped while it is detached
    // would let it be destroyed. The guard keeps it alive until it is added again.
    engine::RefGuard keep(run);
    run->removeFromParentAndCleanup(false);
    stepFrames(1);
    scene->addChild(run);
    stepFrames(1);

    int batches = 0;
    // The comparison adds 1 for a child with the batch's tag and 0 for another.
    for (engine::Node* child : run->children()) batches += child->tag() == kTagCoinBatch;
    EXPECT_EQ(batches, 1);
    EXPECT_EQ(run->coinBatchNode(), batch);
    EXPECT_EQ(coins().size(), 1u);
    EXPECT_EQ(run->world->GetBodyCount(), 1);
}

// ---------------------------------------------------------------- one coin

TEST_F(CoinTest, CoinIsASensorBoxOwnedByItsNodeAndDriftingAtTheCoinSpeed) {
    // The speed is set before the coin exists, so the velocity checked below can only come from
    // the stored value.
    run->setJbsudu(-21);  // no coin yet: only stored
    EXPECT_EQ(run->coinSpeed, -21.0f);
    run->setPhysices("coinJ1.png", {400, 300}, 2, 0);

    ASSERT_EQ(coins().size(), 1u);
    CCCcoin* coin = lastCoin();
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->zOrder(), 1);
    EXPECT_EQ(coin->position(), Vec2(400, 300));
    EXPECT_FALSE(coin->isCollected);
    EXPECT_TRUE(shows(coin, "coinJ1.png"));

    // Body positions are in metres at 32 points each: 400 / 32 = 12.5 and 300 / 32 = 9.375.
    b2Body* body = coin->getPhysicesBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(run->world->GetBodyCount(), 1);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_TRUE(body->IsSleepingAllowed());
    EXPECT_FLOAT_EQ(body->GetPosition().x, 12.5f);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 9.375f);
    EXPECT_EQ(body->GetAngle(), 0.0f);
    // The body leads back to its node through bodyOwner. The later removal tests rely on this link
    // to tell which coin a remaining body belongs to.
    EXPECT_EQ(bodyOwner(body), coin);
    EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(-21, 0));

    testing_support::expectHazardSensorBox(body, 0.5625f, 0.5625f);  // one cell square, 36 points a side

    // Drawn where the body is, whatever the node's own position says.
    for (int i = 0; i < 60; ++i) run->world->Step(kStep, 8, 1);
    // Sixty steps make one second, so the body moves 21 m left, from 12.5 to -8.5. That is -272
    // points, and the lower-left corner of the 32-point frame is then at -288. The scene is not
    // stepped, so the transform must be read from the body when it is asked for.
    b2Vec2 at = body->GetPosition();
    EXPECT_NEAR(at.x, 12.5f - 21, 1e-3);
    engine::AffineTransform drawn = coin->nodeToParentTransform();
    Vec2 corner = drawn.apply(Vec2(0, 0));
    EXPECT_NEAR(corner.x, at.x * kPtmRatio - 16, 1e-3);  // the 32-point frame centred on the body
    EXPECT_NEAR(corner.y, at.y * kPtmRatio - 16, 1e-3);
    EXPECT_EQ(coin->position(), Vec2(400, 300));
}

// The third argument is the kind and the fourth the group. The expected frames fit a wait of group
// / 100 s followed by coinJ2 to coinJ8 at 0.1 s each, repeated. For group 25 a cycle is 57 frames,
// 15 of them waiting: after 71 frames it is 14 into its second wait and still shows coinJ8, and
// after 73 it shows coinJ2.
TEST_F(CoinTest, CoinsSpinByGroupAndOtherKindsKeepTheirFirstFrame) {
    run->setPhysices("coinJ1.png", {100, 100}, 2, 0);
    run->setPhysices("coinJ1.png", {200, 100}, 2, 10);
    run->setPhysices("coinJ1.png", {300, 100}, 2, 25);
    run->setPhysices("coinJ1.png", {400, 100}, 1, 0);
    std::vector<CCCcoin*> laid = coins();
    ASSERT_EQ(laid.size(), 4u);
    // The coin of kind 1 runs no action at all, so it cannot change its frame later either.
    EXPECT_EQ(laid[3]->numberOfRunningActions(), 0u);

    // Frames of the coins of groups 0, 10 and 25 after a number of frames. A cycle lasts
    // 0.7 s + group / 100 s, so the group-25 coin is 2.5 s behind the group-0 one after ten.
    struct Sample {
        int frames;
        int shown[3];
    } samples[] = {
        {2, {2, 1, 1}},   {8, {3, 2, 1}},   {16, {4, 3, 2}},  {25, {6, 5, 3}},  {44, {2, 8, 6}},
        {59, {4, 2, 8}},  {71, {6, 4, 8}},  {73, {7, 5, 2}},  {422, {2, 7, 3}}, {440, {5, 2, 6}},
        {571, {6, 8, 8}}, {589, {2, 3, 2}}, {610, {5, 6, 6}},
    };
    // Sample times count from the start, so each pass steps only the difference: 2 frames, then 6,
    // then 8. The samples must stay in ascending order.
    int stepped = 0;
    for (const Sample& s : samples) {
        stepFrames(s.frames - stepped);
        stepped = s.frames;
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(shows(laid[c], "coinJ" + std::to_string(s.shown[c]) + ".png"))
                << "coin " << c << " after " << s.frames << " frames, expected coinJ" << s.shown[c];
        EXPECT_TRUE(shows(laid[3], "coinJ1.png"));
    }
}

// ---------------------------------------------------------------- speed and reach

TEST_F(CoinTest, SpeedReachesEveryCoinAndLeavesSparklesAlone) {
    run->setPhysices("coinJ1.png", {100, 100}, 2, 0);
    run->setPhysices("coinJ1.png", {200, 100}, 2, 1);
    run->addJBsunny({150, 150});
    run->setPhysices("coinJ1.png", {300, 100}, 2, 2);
    std::vector<CCCcoin*> laid = coins();
    ASSERT_EQ(laid.size(), 3u);
    ASSERT_EQ(batch->childrenCount(), 4u);
    // This coin also gets an upward or downward part, which shows that setting the speed replaces
    // the whole velocity and not just its x.
    laid[1]->getPhysicesBody()->SetLinearVelocity(b2Vec2(4, -3));  // pulled by the magnet

    run->setJbsudu(-30);
    for (CCCcoin* coin : laid) EXPECT_EQ(coin->getPhysicesBody()->GetLinearVelocity(), b2Vec2(-30, 0));
    // The sparkle has no body to set a speed on. The unchanged count shows that the walk over the
    // batch passed it by without removing anything.
    ASSERT_EQ(batch->childrenCount(), 4u);
    run->setPhysices("coinJ1.png", {400, 100}, 2, 0);
    EXPECT_EQ(lastCoin()->getPhysicesBody()->GetLinearVelocity(), b2Vec2(-30, 0));
}

// With the batch gone, laying a coin, a sparkle or a whole formation must do nothing, and in
// particular must not leave a body in the world without a node.
TEST_F(CoinTest, WithoutTheBatchOnlyTheSpeedIsKept) {
    // The fixture's own batch pointer must not be used after this line; the last check asks the
    // run layer instead.
    run->removeChild(batch, true);
    run->setJbsudu(-12);
    EXPECT_EQ(run->coinSpeed, -12.0f);
    run->setPhysices("coinJ1.png", {100, 100}, 2, 0);
    run->addJBsunny({100, 100});
    run->addNewJbWay(2, 32, {0, 0});
    EXPECT_EQ(run->world->GetBodyCount(), 0);
    EXPECT_EQ(run->coinBatchNode(), nullptr);
}

// The pairs are built on the 3-4-5 triangle, whose distance is exactly 5, so the boundary can be
// tested without a rounding margin. From (10, 2) to (7, -2) the differences are again 3 and 4.
TEST(CoinReachTest, IsInclusiveAndDoesNotDependOnTheOrder) {
    struct Case {
        b2Vec2 a, b;
        float radius;
        bool within;
    } cases[] = {
        {{0, 0}, {3, 4}, 5, true},  // exactly at the reach
        {{0, 0}, {3, 4}, 4.99f, false},
        {{10, 2}, {7, -2}, 5, true},    // the same distance, left and below
        {{-1, -1}, {-1, -1}, 0, true},  // the same point
        {{20, 11.25f}, {15, 11.25f}, 5, true},
        {{20, 11.25f}, {14.9f, 11.25f}, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.a.x << ", " << c.a.y << ") (" << c.b.x << ", " << c.b.y
                                        << ") r " << c.radius);
        // Both orders are tried, since a difference taken without regard to its sign would pass
        // one and fail the other.
        EXPECT_EQ(GameMain::judgeDistance(c.a, c.b, c.radius), c.within);
        EXPECT_EQ(GameMain::judgeDistance(c.b, c.a, c.radius), c.within);
    }
}

// ---------------------------------------------------------------- sparkle

TEST_F(CoinTest, SparkleDriftsByTheSecondsDrawsTintsShrinksAndLeaves) {
    run->setPhysices("coinJ1.png", {500, 300}, 2, 0);
    // The sparkle seeds the generator from the current second, so the clock is pinned before it is
    // added.
    engine::pinClock(kSecondA);
    run->addJBsunny({500, 300});
    EXPECT_EQ(lrand48(), kSecondADraws[2]) << "two draws after the reseed";

    ASSERT_EQ(batch->childrenCount(), 2u);
    // The sparkle was added after the coin but has the lower z order, so it comes first in the
    // sorted children.
    auto* sparkle = dynamic_cast<engine::Sprite*>(batch->children().front());  // z 0: below the coin
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->tag(), engine::kNoTag);
    EXPECT_EQ(sparkle->zOrder(), 0);
    EXPECT_TRUE(shows(sparkle, "JBxg.png"));
    EXPECT_EQ(sparkle->position(), Vec2(500, 300));
    // The batch lets go of the sparkle when it ends. The guard allows its final position, colour
    // and scale to be read afterwards.
    engine::RefGuard keep(sparkle);

    // The first draw gives the rise (mod 80), the second the drift right (mod 60).
    const Vec2 end(500 + kSecondADraws[1] % 60, 300 + kSecondADraws[0] % 80);
    // With these draws the rise is 1937735662 % 80 = 62 and the drift 2070459968 % 60 = 8, so the
    // end is (508, 362). Fifteen frames are half of the sparkle's life, where it must be strictly
    // between start and end.
    stepFrames(15);
    EXPECT_EQ(sparkle->parent(), batch);
    EXPECT_GT(sparkle->position().x, 500);
    EXPECT_LT(sparkle->position().x, end.x);
    EXPECT_LT(sparkle->scaleX(), 1.0f);
    EXPECT_GT(sparkle->scaleX(), 0.05f);

    stepFrames(15);
    EXPECT_EQ(sparkle->parent(), nullptr) << "gone after half a second";
    EXPECT_EQ(batch->childrenCount(), 1u);
    EXPECT_EQ(sparkle->position(), end);
    EXPECT_EQ(sparkle->color(), engine::Color3B(255, 240, 0));
    EXPECT_FLOAT_EQ(sparkle->scaleX(), 0.05f);
    EXPECT_FLOAT_EQ(sparkle->scaleY(), 0.05f);
}

TEST_F(CoinTest, SparklesOfOneSecondShareTheirDrift) {
    const Vec2 from(300, 200);
    // Adds one sparkle in the given second, waits for it to leave and returns how far it drifted.
    // Each call ends with the batch empty, so the back child is the new sparkle. It lives 30
    // frames, and the 31st is a margin.
    auto endOf = [&](std::time_t second) {
        engine::pinClock(second);
        run->addJBsunny(from);
        auto* sparkle = batch->children().back();
        engine::RefGuard keep(sparkle);
        stepFrames(31);
        EXPECT_EQ(sparkle->parent(), nullptr);
        return sparkle->position() - from;
    };
    Vec2 first = endOf(kSecondA);
    // The same second gives the same seed and so the same drift, although the generator was used
    // in between.
    EXPECT_EQ(endOf(kSecondA), first);
    EXPECT_EQ(endOf(kSecondB), Vec2(46, 33));
}

// ---------------------------------------------------------------- removal

TEST_F(CoinTest, TakingACoinAwayDestroysItsBodyAndNoOther) {
    for (float x : {100.0f, 200.0f, 300.0f}) run->setPhysices("coinJ1.png", {x, 100}, 2, 0);
    std::vector<CCCcoin*> laid = coins();
    // Removing the middle coin shows that neither the first nor the last body is taken by mistake.
    // From here on laid[1] must not be dereferenced.
    run->removeCoin(laid[1]);
    // No frame has been stepped, so the body must go during removeCoin itself and not at a later
    // clean-up.
    EXPECT_EQ(run->world->GetBodyCount(), 2);
    std::vector<CCCcoin*> left = coins();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], laid[0]);
    EXPECT_EQ(left[1], laid[2]);
    // The order of Box2D's body list is not part of the check, so each body may belong to either
    // remaining coin.
    for (b2Body* body = run->world->GetBodyList(); body; body = body->GetNext())
        EXPECT_TRUE(bodyOwner(body) == laid[0] || bodyOwner(body) == laid[2]);
}

TEST_F(CoinTest, CoinOfAnotherSheetIsRefusedAndLeavesNoBody) {
    testing_support::writePng(package.file("prop/other.png"), 32, 32);
    engine::Texture2D* other = engine::TextureCache::instance().addImage("prop/other.png");
    ASSERT_NE(other, nullptr);
    // A batch node draws its children from one texture, so a frame of a second texture makes a
    // coin that it cannot hold.
    engine::SpriteFrameCache::instance().addSpriteFrame(engine::SpriteFrame::create(other, {0, 0, 32, 32}),
                                                        "foreign.png");
    run->setPhysices("coinJ1.png", {100, 100}, 2, 0);
    run->setPhysices("foreign.png", {200, 100}, 2, 0);

    // The coin is refused at once, but its body is counted only after the next frame, when the
    // node has been released.
    EXPECT_EQ(coins().size(), 1u);
    stepFrames(1);  // the refused coin goes with the pool
    EXPECT_EQ(run->world->GetBodyCount(), 1);
    for (b2Body* body = run->world->GetBodyList(); body; body = body->GetNext())
        EXPECT_EQ(bodyOwner(body), coins().front());
}

// Formation 30 (more than the batch's first capacity), ten seconds of drifting, coins collected
// with their sparkles and coins culled past the left edge, a second formation late on: every body
// left belongs to a coin still in the batch. Under the sanitizers this also checks every removal.
TEST_F(CoinTest, TenSecondsOfCoinsLeaveOneBodyPerCoin) {
    engine::pinClock(kSecondA);
    run->addNewJbWay(2, 30, {0, 0});
    ASSERT_EQ(coins().size(), 75u);
    EXPECT_GE(batch->capacity(), 75u);
    // The formation is already laid, so this call sets its coins moving. The one laid at frame 540
    // takes the stored speed.
    run->setJbsudu(-21);

    int collected = 0, culled = 0;
    for (int frame = 1; frame <= 600; ++frame) {
        run->world->Step(kStep, 8, 1);
        // The offset of 1280 points is 40 m. Coins drift 21 m in the second that remains, so this
        // formation does not reach the left edge and some coins are left for the final checks.
        if (frame == 540) run->addNewJbWay(2, 42, {1280, 0});
        const std::vector<engine::Node*> children = batch->children();  // removals change the list
        // At most one coin is collected on each seventh frame. The flag is cleared after the
        // first, and the loop goes on culling.
        bool collectOne = frame % 7 == 0;
        for (engine::Node* child : children) {
            // The tag check must come before the static cast, because sparkles in the same list
            // are not coins.
            if (child->tag() != kTagCoin) continue;
            auto* coin = static_cast<CCCcoin*>(child);
            // The position is copied, so it stays usable after removeCoin has destroyed the body.
            b2Vec2 at = coin->getPhysicesBody()->GetPosition();
            // -6.25 m is 200 points past the left edge.
            if (at.x < -6.25f) {
                run->removeCoin(coin);
                ++culled;
            } else if (collectOne && at.x < 40) {
                coin->isCollected = true;
                // The body works in metres and the sparkle in points, hence the factor. A coin at
                // 10 m sparkles at 320.
                run->addJBsunny(Vec2(at.x, at.y) * kPtmRatio);
                run->removeCoin(coin);
                ++collected;
                collectOne = false;
            }
        }
        stepFrames(1);
    }
    // A sparkle lasts 30 frames, so 31 are enough even for one added in the last pass.
    stepFrames(31);  // the last sparkles end

    std::vector<CCCcoin*> left = coins();
    EXPECT_GT(collected, 0);
    EXPECT_GT(culled, 0);
    EXPECT_FALSE(left.empty());
    // Both formations hold 75 coins. Each coin must be counted once, as collected, culled or still
    // there; one lost or removed twice breaks the sum.
    EXPECT_EQ(collected + culled + static_cast<int>(left.size()), 75 + 75);
    EXPECT_EQ(batch->childrenCount(), left.size()) << "no sparkle left behind";
    EXPECT_EQ(run->world->GetBodyCount(), static_cast<int>(left.size()));
    for (CCCcoin* coin : left) EXPECT_EQ(bodyOwner(coin->getPhysicesBody()), coin);
}

}  // namespace
