// The shake action: its jitter stays inside its strength, grows with the progress, draws from the
// shared lrand48 sequence (horizontal first) and puts the target back where it started.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "shell/CCShake.h"
#include "support/Headless.h"

namespace {

using testing_support::stepFrames;

// One shake draw: the generator's next value mapped onto [min, max].
float draw(float min, float max) {
    return (max - min) * (static_cast<float>(lrand48()) / 2147483648.0f) + min;
}

class ShakeTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Scene* scene = engine::Scene::create();
        target = engine::Node::create();
        target->setPosition(300, 200);
        scene->addChild(target);
        testing_support::runScene(scene);
    }
    engine::Node* target = nullptr;
};

TEST_F(ShakeTest, StaysWithinItsStrengthAndEndsWhereItStarted) {
    srand48(12345);
    target->runAction(CCShake::createWithStrength(1.0f, 5, 5));
    float widest = 0;
    int frames = 0;
    while (target->numberOfRunningActions() > 0 && frames < 200) {
        stepFrames(1);
        ++frames;
        float dx = target->position().x - 300, dy = target->position().y - 200;
        ASSERT_LE(std::fabs(dx), 5.0f) << "frame " << frames;
        ASSERT_LE(std::fabs(dy), 5.0f) << "frame " << frames;
        widest = std::max({widest, std::fabs(dx), std::fabs(dy)});
    }
    EXPECT_EQ(frames, 60);
    EXPECT_GT(widest, 2.5f) << "it does shake";
    EXPECT_EQ(target->position(), engine::Vec2(300, 200));
}

TEST_F(ShakeTest, StoppedEarlyPutsTheTargetBack) {
    target->runAction(CCShake::createWithStrength(0.2f, 5, 5));
    stepFrames(6);
    ASSERT_NE(target->position(), engine::Vec2(300, 200));
    target->stopAllActions();
    EXPECT_EQ(target->position(), engine::Vec2(300, 200));
}

TEST_F(ShakeTest, ZeroHorizontalStrengthMovesOnlyVerticallyButStillDraws) {
    const long seed = 777;
    srand48(seed);
    CCShake* shake = CCShake::createWithStrength(0.2f, 0, 5);
    engine::RefGuard keep(shake);
    target->runAction(shake);
    struct Frame {
        float y, t;
    };
    std::vector<Frame> frames;
    while (target->numberOfRunningActions() > 0 && frames.size() < 100) {
        stepFrames(1);
        EXPECT_EQ(target->position().x, 300);
        float t = std::min(1.0f, shake->elapsed() / shake->duration());
        frames.push_back({target->position().y, t});
    }
    long next = lrand48();

    // Replay: each step takes the horizontal draw, then the vertical one.
    srand48(seed);
    ASSERT_EQ(frames.size(), 12u);
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        draw(0, 0);
        float dy = draw(-5, 5) * frames[i].t;
        EXPECT_FLOAT_EQ(frames[i].y, 200 + dy) << "step " << i;
    }
    draw(0, 0), draw(-5, 5);  // the last step, undone by the stop
    EXPECT_EQ(frames.back().y, 200);
    EXPECT_EQ(next, lrand48()) << "two draws per step, none at the start or the stop";
}

}  // namespace
