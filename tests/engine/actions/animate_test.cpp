// Flip-book animations on sprites: which frame shows when, loops, and restoring the frame.
#include <gtest/gtest.h>

#include "support/AssetFixture.h"
#include "engine/actions/Animation.h"
#include "engine/core/RefArray.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using asset_fixture::AssetTest;
using engine::Animate;
using engine::Animation;
using engine::Rect;
using engine::Sprite;
using engine::SpriteFrame;
using testing_support::stepFrames;

namespace {

// Plays Animate actions on one sprite and reads back, through shown(), which sheet cell is on
// display after a given number of steps. SetUp cuts a 64x16 sheet into four 16x16 cells and one
// whole-sheet frame, starts the sprite on the latter and puts it in a running scene, so that
// stepFrames advances its actions. Each test builds an Animation, wraps it in an Animate, runs it
// and compares the index shown with the one the elapsed time calls for.
class AnimateTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        writePng("sheet.png", 64, 16, asset_fixture::Rgba{1, 1, 1, 255});
        Sprite* base = Sprite::create("sheet.png");
        for (int i = 0; i < 4; ++i)
            frames.push_back(SpriteFrame::create(base->texture(), Rect(i * 16.0f, 0, 16, 16)));
        original = SpriteFrame::create(base->texture(), Rect(0, 0, 64, 16));
        // The fixture keeps its own reference to each frame until TearDown, so shown() can compare
        // these pointers whichever frame the sprite currently holds.
        for (SpriteFrame* f : frames) f->retain();
        original->retain();
        sprite = Sprite::createWithSpriteFrame(original);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(sprite);
        testing_support::runScene(scene);
    }
    void TearDown() override {
        for (SpriteFrame* f : frames) f->release();
        original->release();
        AssetTest::TearDown();
    }
    /// Index of the frame the sprite shows, -1 for the original, -2 for anything else.
    int shown() const {
        // The original and cell 0 share a texture and an origin and differ only in size, 64
        // against 16 wide, so telling them apart depends on the whole rectangle being compared.
        if (sprite->isFrameDisplayed(original)) return -1;
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (sprite->isFrameDisplayed(frames[i])) return int(i);
        return -2;
    }
    std::vector<SpriteFrame*> frames;
    SpriteFrame* original = nullptr;
    Sprite* sprite = nullptr;
};

struct Sample {
    int frames;  // frames stepped since the action ran
    int shown;
};

TEST_F(AnimateTest, FrameIShowsFromTheIthFractionOfTheRun) {
    Animation* walk = Animation::create(frames, 0.1f);
    EXPECT_FLOAT_EQ(walk->duration(), 0.4f);
    sprite->runAction(Animate::create(walk));
    EXPECT_EQ(shown(), -1);  // nothing changes before the first step

    // At 60 Hz a frame of 0.1 s is 6 steps; boundaries land on steps 6, 12, 18.
    const Sample samples[] = {{1, 0}, {5, 0}, {6, 1}, {11, 1}, {12, 2}, {17, 2}, {18, 3}, {23, 3}, {24, 3}};
    int stepped = 0;
    for (const Sample& s : samples) {
        // Samples hold totals, so only the difference is stepped: going from 6 to 11 advances five
        // steps. The table must therefore stay in ascending order.
        stepFrames(s.frames - stepped);
        stepped = s.frames;
        EXPECT_EQ(shown(), s.shown) << "after " << s.frames << " steps";
    }
    // Step 24 is 0.4 s, the full duration, so the action has ended and removed itself while the
    // last cell stays on the sprite.
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    EXPECT_EQ(sprite->contentSize(), engine::Size(16, 16));
}

TEST_F(AnimateTest, LoopsPlayTheFramesAgainWithinOneRun) {
    // Two cells of 0.1 s played three times give 0.6 s, or 36 steps. Step 12 starts the second
    // pass at cell 0, while step 36 ends the run on cell 1 instead of wrapping round.
    Animation* blink = Animation::create(std::vector<SpriteFrame*>{frames[0], frames[1]}, 0.1f, 3);
    EXPECT_FLOAT_EQ(blink->duration(), 0.6f);
    sprite->runAction(Animate::create(blink));
    const Sample samples[] = {{1, 0}, {6, 1}, {12, 0}, {18, 1}, {24, 0}, {30, 1}, {36, 1}};
    int stepped = 0;
    for (const Sample& s : samples) {
        stepFrames(s.frames - stepped);
        stepped = s.frames;
        EXPECT_EQ(shown(), s.shown) << "after " << s.frames << " steps";
    }
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, TheOriginalFrameComesBackWhenAskedAtTheEndOrOnStop) {
    struct Case {
        bool restore;
        bool stopEarly;
        int expected;
    } cases[] = {{false, false, 3}, {true, false, -1}, {true, true, -1}, {false, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "restore " << c.restore << " stop early " << c.stopEarly);
        // The sprite carries over from the previous case, which may have left it on a cell, so
        // each case starts again from the original.
        sprite->setDisplayFrame(original);
        Animation* walk = Animation::create(frames, 0.1f);
        walk->setRestoreOriginalFrame(c.restore);
        engine::Action* action = sprite->runAction(Animate::create(walk));
        if (c.stopEarly) {
            // Eight steps fall within cell 1, which covers steps 6 to 11; that is why stopping
            // without restore expects 1.
            stepFrames(8);
            sprite->stopAction(action);
        } else {
            stepFrames(30);
        }
        EXPECT_EQ(shown(), c.expected);
    }
}

TEST_F(AnimateTest, BuiltFromAnArrayAndReversed) {
    engine::RefArray* list = engine::RefArray::create();
    for (SpriteFrame* f : frames) list->append(f);
    list->append(engine::Node::create());  // not a frame: skipped
    Animation* walk = Animation::create(list, 0.1f);
    ASSERT_EQ(walk->frames().size(), 4u);

    engine::Action* back = Animate::create(walk)->reverse();
    ASSERT_NE(back, nullptr);
    sprite->runAction(back);
    stepFrames(1);
    EXPECT_EQ(shown(), 3);
    // With the first step this makes 18, or 0.3 s, where the fourth slot of the reversed order 3,
    // 2, 1, 0 begins.
    stepFrames(17);
    EXPECT_EQ(shown(), 0);
}

}  // namespace
