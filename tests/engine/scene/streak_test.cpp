// Motion streaks: the trail grows behind the moving head, fades out with age, and is drawn in
// its parent's space with the streak's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/AssetFixture.h"
#include "engine/actions/Actions.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/Scene.h"

using namespace engine;
using asset_fixture::AssetTest;
using asset_fixture::RecordingRenderer;
using testing_support::stepFrames;

namespace {

class MotionStreakTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        writePng("backGround/streak.png", 8, 8, asset_fixture::Rgba{255, 255, 255, 255});
        Director::instance().setRenderer(&recorder_);
        scene_ = Scene::create();
        testing_support::runScene(scene_);
    }

    /// fade 0.5 s, segments of at least 1 point, 32 points wide, green: the pickups' streak.
    MotionStreak* addStreak(Node* parent = nullptr) {
        MotionStreak* streak = MotionStreak::create(0.5f, 1, 32, {0, 255, 0}, "backGround/streak.png");
        EXPECT_NE(streak, nullptr);
        (parent ? parent : scene_)->addChild(streak);
        return streak;
    }

    /// Moves the head and steps one frame.
    void moveTo(MotionStreak* streak, float x, float y) {
        streak->setPosition(x, y);
        stepFrames(1);
    }

    std::vector<Vertex> lastDraw() const {
        return recorder_.draws.empty() ? std::vector<Vertex>() : recorder_.draws.back().vertices;
    }

    RecordingRenderer recorder_;
    Scene* scene_ = nullptr;
};

TEST_F(MotionStreakTest, StartsAtTheFirstPositionAndAddsPointsOnlyPastTheMinimumSegment) {
    MotionStreak* streak = addStreak();
    ASSERT_NE(streak->texture(), nullptr);
    stepFrames(3);
    EXPECT_EQ(streak->pointCount(), 0u);  // not placed yet

    moveTo(streak, 10, 10);
    EXPECT_EQ(streak->pointCount(), 1u);
    moveTo(streak, 10.5f, 10);  // half a point: too short
    moveTo(streak, 10.9f, 10);
    EXPECT_EQ(streak->pointCount(), 1u);
    moveTo(streak, 11.2f, 10);  // 1.2 from the last point
    ASSERT_EQ(streak->pointCount(), 2u);
    EXPECT_EQ(streak->pointAt(1), Vec2(11.2f, 10));
    moveTo(streak, 11.2f, 10);  // standing still adds nothing
    EXPECT_EQ(streak->pointCount(), 2u);
}

TEST_F(MotionStreakTest, PointsDropOnceOlderThanTheFadeTime) {
    MotionStreak* streak = addStreak();
    for (int i = 1; i <= 10; ++i) moveTo(streak, 10.0f * i, 0);  // frames 1..10: one point each
    EXPECT_EQ(streak->pointCount(), 10u);

    stepFrames(25);  // frame 35: the points of frames 1..5 are 30 frames (0.5 s) old
    ASSERT_EQ(streak->pointCount(), 5u);
    EXPECT_EQ(streak->pointAt(0), Vec2(60, 0));

    stepFrames(5);  // frame 40: the last point is 0.5 s old too
    EXPECT_EQ(streak->pointCount(), 0u);
    EXPECT_TRUE(lastDraw().empty());
}

TEST_F(MotionStreakTest, DrawsAStrokeWidthRibbonFadingTowardsTheOldestPoint) {
    MotionStreak* streak = addStreak();
    for (int i = 0; i < 5; ++i) moveTo(streak, 10.0f * i, 0);

    std::vector<Vertex> v = lastDraw();
    ASSERT_EQ(v.size(), 4u * 6);  // two triangles between each pair of points
    EXPECT_NE(recorder_.draws.back().texture, nullptr);
    float top = -1e9f, bottom = 1e9f;
    for (const Vertex& p : v) top = std::max(top, p.position.y), bottom = std::min(bottom, p.position.y);
    EXPECT_FLOAT_EQ(top, 16);
    EXPECT_FLOAT_EQ(bottom, -16);

    auto alphaAt = [&](float x) {
        for (const Vertex& p : v)
            if (p.position.x == x) return static_cast<int>(p.color.a);
        return -1;
    };
    EXPECT_EQ(alphaAt(40), 255);  // the newest point, age 0
    EXPECT_LT(alphaAt(0), alphaAt(20));
    EXPECT_LT(alphaAt(20), alphaAt(40));
    EXPECT_GT(alphaAt(0), 0);
}

TEST_F(MotionStreakTest, TrailIsDrawnInTheParentsSpaceNotOffsetByTheHead) {
    Node* layer = Node::create();
    layer->setPosition(100, 50);
    scene_->addChild(layer);
    MotionStreak* streak = addStreak(layer);
    moveTo(streak, 0, 0);
    moveTo(streak, 20, 0);

    std::vector<Vertex> v = lastDraw();
    ASSERT_FALSE(v.empty());
    for (const Vertex& p : v) {
        EXPECT_GE(p.position.x, 100);
        EXPECT_LE(p.position.x, 120);
        EXPECT_NEAR(std::abs(p.position.y - 50), 16, 1e-3f);
    }
}

TEST_F(MotionStreakTest, TintToChangesTheDrawnColour) {
    MotionStreak* streak = addStreak();
    streak->runAction(TintTo::create(0.2f, 255, 255, 255));
    for (int i = 0; i < 13; ++i) moveTo(streak, 5.0f * i, 0);

    EXPECT_EQ(streak->color(), colors::white);
    std::vector<Vertex> v = lastDraw();
    ASSERT_FALSE(v.empty());
    for (const Vertex& p : v) EXPECT_EQ((Color3B{p.color.r, p.color.g, p.color.b}), colors::white);
}

TEST_F(MotionStreakTest, MissingTextureStillDrawsAPlainRibbon) {
    MotionStreak* streak = MotionStreak::create(0.5f, 1, 8, {255, 0, 0}, "nope.png");
    ASSERT_NE(streak, nullptr);
    scene_->addChild(streak);
    moveTo(streak, 0, 0);
    moveTo(streak, 10, 0);
    ASSERT_FALSE(recorder_.draws.empty());
    EXPECT_EQ(recorder_.draws.back().texture, nullptr);
    EXPECT_EQ(MotionStreak::create(0, 1, 8, {255, 0, 0}, ""), nullptr);
}

}  // namespace
