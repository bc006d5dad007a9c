// The task banner: it waits above the screen, slides down into view in half a second, slides back
// up in the next half and then takes itself and its picture and text away.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Scene.h"
#include "shell/TaskCompleLevel.h"
#include "support/GameTest.h"

namespace {

using testing_support::stepFrames;

using TaskBannerTest = testing_support::PackagedGameTest;

TEST_F(TaskBannerTest, SlidesIntoViewAndBackOutThenRemovesItself) {
    engine::Scene* scene = engine::Scene::create();
    testing_support::runScene(scene);
    TaskCompleLevel* banner = TaskCompleLevel::create();
    ASSERT_NE(banner, nullptr);
    banner->initDialog("Collect 100 coins");
    scene->addChild(banner, 8, 9);
    banner->retain();  // watched after it leaves

    EXPECT_FLOAT_EQ(banner->position().y, 360 + 100);
    EXPECT_EQ(banner->children().size(), 2u);  // the picture and the text

    stepFrames(31);  // the slide down has ended
    EXPECT_NEAR(banner->position().y, 360, 0.5);
    EXPECT_EQ(banner->parent(), scene);

    stepFrames(32);  // back up, and gone
    EXPECT_EQ(banner->parent(), nullptr);
    EXPECT_TRUE(banner->children().empty());
    EXPECT_EQ(testing_support::findByTag(scene, 9), nullptr);
    banner->release();
}

TEST_F(TaskBannerTest, TwoBannersOnOneFrameLeaveTogether) {
    engine::Scene* scene = engine::Scene::create();
    testing_support::runScene(scene);
    for (const char* text : {"first", "second"}) {
        TaskCompleLevel* banner = TaskCompleLevel::create();
        ASSERT_NE(banner, nullptr);
        banner->initDialog(text);
        scene->addChild(banner, 8, 9);
    }
    stepFrames(70);
    EXPECT_TRUE(scene->children().empty());
}

}  // namespace
