// Progress timers: which part of the picture a bar or a pie uncovers, and the actions that move
// the percentage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/AssetFixture.h"
#include "engine/actions/Actions.h"
#include "engine/resources/Image.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "support/Headless.h"

using namespace engine;
using asset_fixture::RecordingRenderer;
using testing_support::EngineTest;
using testing_support::stepFrames;

namespace {

// The picture is the right half of the top half of a 200 x 100 texture, 100 x 50 points: a
// texture coordinate that ignores the rect shows up at once.
constexpr float kW = 100, kH = 50;

// Edges of an axis-aligned box in the timer's own space, where y grows upwards: (x0, y0) is the
// lower left corner, (x1, y1) the upper right.
struct Bounds {
    float x0, y0, x1, y1;
};

class ProgressTimerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Image image;
        ASSERT_TRUE(image.initWithRawData(std::vector<std::uint8_t>(200 * 100 * 4, 255), 200, 100));
        Texture2D* texture = Texture2D::createWithImage(std::move(image));
        // The rect spans x 100 to 200 and y 0 to 50 of the texture, so a correct u runs from 0.5
        // to 1 and a correct v from 0 to 0.5.
        timer_ = ProgressTimer::create(Sprite::createWithTexture(texture, Rect(100, 0, kW, kH)));
        ASSERT_NE(timer_, nullptr);
        // The fixture holds its own reference, given back in TearDown, so the pointer stays good
        // whether or not a test puts the timer in a scene.
        timer_->retain();
    }
    void TearDown() override {
        safeRelease(timer_);
        EngineTest::TearDown();
    }

    /// The timer's triangles in its own space.
    std::vector<Vertex> drawn() {
        // Drawing with the identity transform leaves the positions in the timer's own points. The
        // vertices of all draw calls are joined, so the checks don't depend on how many calls the
        // timer makes.
        RecordingRenderer recorder;
        timer_->draw(recorder, AffineTransform::identity(), 1);
        std::vector<Vertex> all;
        for (auto& d : recorder.draws) all.insert(all.end(), d.vertices.begin(), d.vertices.end());
        return all;
    }

    static Bounds bounds(const std::vector<Vertex>& v) {
        // The box starts inside out so that the first vertex replaces all four edges. An empty
        // list would return it unchanged, which is why the callers first assert that something was
        // drawn.
        Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
        for (const Vertex& p : v) {
            b.x0 = std::min(b.x0, p.position.x), b.y0 = std::min(b.y0, p.position.y);
            b.x1 = std::max(b.x1, p.position.x), b.y1 = std::max(b.y1, p.position.y);
        }
        return b;
    }

    // Adds half the cross product of two edges for each triangle: (0,0), (50,0), (50,50) gives 50
    // * 50 / 2 = 1250. The absolute value makes winding irrelevant, and overlapping triangles
    // count twice, so a shape that covers itself shows up as too large.
    static float area(const std::vector<Vertex>& v) {
        float sum = 0;
        for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
            Vec2 a = v[i + 1].position - v[i].position, b = v[i + 2].position - v[i].position;
            sum += std::abs(a.x * b.y - a.y * b.x) / 2;
        }
        return sum;
    }

    /// Every vertex samples the texture where its position lies on the picture.
    static void expectTextureFollowsPosition(const std::vector<Vertex>& v) {
        // Positions go up while v goes down, hence kH - y. The top left corner (0, 50) must sample
        // (0.5, 0) and the bottom right corner (100, 0) must sample (1, 0.5).
        for (const Vertex& p : v) {
            EXPECT_NEAR(p.uv.x, (100 + p.position.x) / 200, 1e-4f);
            EXPECT_NEAR(p.uv.y, (kH - p.position.y) / 100, 1e-4f);
        }
    }

    ProgressTimer* timer_ = nullptr;
};

TEST_F(ProgressTimerTest, TakesTheSpritesSizeAndStartsEmpty) {
    EXPECT_EQ(timer_->contentSize(), Size(kW, kH));
    EXPECT_EQ(timer_->percentage(), 0);
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

// Midpoint and rate are fractions of the picture per axis. A rate of 0 leaves that axis at its
// full extent, whatever the percentage.
struct BarCase {
    const char* name;
    float percentage;
    Vec2 midpoint;
    Vec2 rate;
    Bounds expected;  // in points of the 100 x 50 picture
};

class BarTest : public ProgressTimerTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarTest, UncoversTheRectangleFromTheMidpointAlongTheChangeRate) {
    const BarCase& c = GetParam();
    timer_->setType(ProgressTimer::Type::Bar);
    timer_->setMidpoint(c.midpoint);
    timer_->setBarChangeRate(c.rate);
    timer_->setPercentage(c.percentage);

    std::vector<Vertex> v = drawn();
    ASSERT_EQ(v.size(), 6u);
    Bounds b = bounds(v);
    EXPECT_NEAR(b.x0, c.expected.x0, 1e-3f);
    EXPECT_NEAR(b.y0, c.expected.y0, 1e-3f);
    EXPECT_NEAR(b.x1, c.expected.x1, 1e-3f);
    EXPECT_NEAR(b.y1, c.expected.y1, 1e-3f);
    // The bounds alone would accept two triangles that overlap or leave a gap; the area must also
    // match, for example 50 * 50 = 2500 for half from the left.
    EXPECT_NEAR(area(v), (c.expected.x1 - c.expected.x0) * (c.expected.y1 - c.expected.y0), 1e-2f);
    expectTextureFollowsPosition(v);
}

// The bar is a window centred on the midpoint and then shifted back into the picture. At 30
// percent around 0.1 it would span -5 to 25, so it becomes 0 to 30. With a rate on both axes each
// side shrinks: 40 percent shows 40 x 20 points, which is 16 percent of the area.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarTest,
    ::testing::Values(BarCase{"HalfFromTheLeft", 50, {0, 0}, {1, 0}, {0, 0, 50, 50}},
                      BarCase{"FullFromTheLeft", 100, {0, 0}, {1, 0}, {0, 0, 100, 50}},
                      BarCase{"HalfFromTheRight", 50, {1, 0}, {1, 0}, {50, 0, 100, 50}},
                      BarCase{"HalfFromTheMiddleOut", 50, {0.5f, 0.5f}, {1, 0}, {25, 0, 75, 50}},
                      BarCase{"PushedBackInside", 30, {0.1f, 0}, {1, 0}, {0, 0, 30, 50}},
                      BarCase{"HalfUpwards", 50, {0, 0}, {0, 1}, {0, 0, 100, 25}},
                      BarCase{"BothAxes", 40, {0, 0}, {1, 1}, {0, 0, 40, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressTimerTest, BarAtZeroDrawsNothing) {
    timer_->setType(ProgressTimer::Type::Bar);
    timer_->setMidpoint({0, 0});
    timer_->setBarChangeRate({1, 0});
    timer_->setPercentage(0);
    EXPECT_TRUE(drawn().empty());
}

// An eighth and a quarter have the same bounds, so the area is what tells them apart: 625 against
// 1250.
struct RadialCase {
    const char* name;
    float percentage;
    Bounds expected;
    float area;
};

class RadialTest : public ProgressTimerTest, public ::testing::WithParamInterface<RadialCase> {};

// The sweep is measured as if the picture were square. At 12.5 percent it reaches the corner (100,
// 50), and the triangle from the centre (50, 25) through (50, 50) to that corner has area 50 * 25
// / 2 = 625. A true 45 degrees would meet the top edge at x = 75.
TEST_P(RadialTest, SweepsClockwiseFromTwelveOClock) {
    const RadialCase& c = GetParam();
    timer_->setType(ProgressTimer::Type::Radial);
    timer_->setPercentage(c.percentage);

    std::vector<Vertex> v = drawn();
    ASSERT_FALSE(v.empty());
    Bounds b = bounds(v);
    EXPECT_NEAR(b.x0, c.expected.x0, 1e-3f);
    EXPECT_NEAR(b.y0, c.expected.y0, 1e-3f);
    EXPECT_NEAR(b.x1, c.expected.x1, 1e-3f);
    EXPECT_NEAR(b.y1, c.expected.y1, 1e-3f);
    EXPECT_NEAR(area(v), c.area, 1e-2f);
    expectTextureFollowsPosition(v);
}

INSTANTIATE_TEST_SUITE_P(Cases, RadialTest,
                         ::testing::Values(RadialCase{"AnEighth", 12.5f, {50, 25, 100, 50}, kW* kH / 8},
                                           RadialCase{"AQuarter", 25, {50, 25, 100, 50}, kW* kH / 4},
                                           RadialCase{"AHalf", 50, {50, 0, 100, 50}, kW* kH / 2},
                                           RadialCase{"Whole", 100, {0, 0, 100, 50}, kW* kH}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressTimerTest, DrawsWithTheSpritesColourAndBothOpacities) {
    timer_->setType(ProgressTimer::Type::Bar);
    timer_->setPercentage(100);
    timer_->sprite()->setColor({10, 20, 30});
    timer_->sprite()->setOpacity(128);
    timer_->setOpacity(128);
    // The opacities multiply: 128 * 128 / 255 is about 64.25, stored as 64.
    for (const Vertex& v : drawn()) EXPECT_EQ(v.color, (Color4B{10, 20, 30, 64}));
}

// ---------------------------------------------------------------- actions

class ProgressActionTest : public ProgressTimerTest {
protected:
    // The base class has to make the timer first; it then joins the running scene so that
    // stepFrames advances its actions.
    void SetUp() override {
        ProgressTimerTest::SetUp();
        Scene* scene = Scene::create();
        scene->addChild(timer_);
        testing_support::runScene(scene);
    }
};

// Half a second is 30 frames at 1/60 s. After 15 the value is halfway from 20 to 80, which is 50;
// the end is compared without tolerance, so the last step must land on the goal itself.
TEST_F(ProgressActionTest, ProgressToMovesFromThePercentageItFindsAndEndsExactly) {
    timer_->setPercentage(20);
    timer_->runAction(ProgressTo::create(0.5f, 80));
    stepFrames(15);
    EXPECT_NEAR(timer_->percentage(), 50, 0.5f);
    stepFrames(15);
    EXPECT_EQ(timer_->percentage(), 80);
    EXPECT_EQ(timer_->numberOfRunningActions(), 0u);
}

// A goal of 150 stops at 100, and the setter limits a direct -5 to 0 as well.
TEST_F(ProgressActionTest, PercentageStaysWithinZeroAndHundred) {
    timer_->runAction(ProgressTo::create(0.1f, 150));
    stepFrames(6);
    EXPECT_EQ(timer_->percentage(), 100);
    timer_->setPercentage(-5);
    EXPECT_EQ(timer_->percentage(), 0);
}

TEST_F(ProgressActionTest, ProgressFromToAndItsReverse) {
    timer_->setPercentage(70);
    timer_->runAction(ProgressFromTo::create(0.5f, 100, 0));
    stepFrames(1);
    // One frame of 30 takes 100 down to about 96.7, whereas a start from the timer's 70 could not
    // exceed 90.
    EXPECT_GT(timer_->percentage(), 90);  // starts from its own value, not the timer's
    stepFrames(29);
    EXPECT_EQ(timer_->percentage(), 0);

    // Reversing swaps the two ends, so this runs from 0 to 100 and must finish at 100.
    ProgressFromTo* back = ProgressFromTo::create(0.5f, 100, 0)->reverse();
    ASSERT_NE(back, nullptr);
    timer_->runAction(back);
    stepFrames(30);
    EXPECT_EQ(timer_->percentage(), 100);
}

// The action must cope with a target that has no percentage, and still run out: 10 frames are more
// than the 6 that 0.1 s takes.
TEST_F(ProgressActionTest, ProgressOnAnotherKindOfNodeDoesNothing) {
    Node* node = Node::create();
    Director::instance().runningScene()->addChild(node);
    node->runAction(ProgressTo::create(0.1f, 50));
    stepFrames(10);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

}  // namespace
