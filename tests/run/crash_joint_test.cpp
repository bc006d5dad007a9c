// A crash while submarine 2's boost moves the submarine off its line: the boost has no joint to
// give up then, and its move must not join the submarine again in the middle of the crash; the
// revive leaves it on exactly one joint.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "run/GameMain.h"
#include "run/RunSceneFixture.h"
#include "submarine/Hero.h"

namespace {

using testing_support::stepFrames;

class CrashJointTest : public run_testing::RunSceneTest {};

TEST_F(CrashJointTest, CrashDuringTheBoostMovesLeavesNoJointAndTheReviveMakesOne) {
    struct Case {
        const char* name;
        int boostFrames;  // frames of the boost before a laser beam hits
    } cases[] = {{"moving to the centre", 10}, {"handed back", 160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameMain* run = liveRun();
        run->shipUsed = 2;
        run->skillValue = 300;  // hand-back at travel 250: frame 150
        run->startSkillBoost();
        stepFrames(c.boostFrames);
        ASSERT_TRUE(run->skillOn);
        ASSERT_TRUE(run->heroUnpinned) << "the submarine is on the move";
        ASSERT_EQ(run->heroJoint, nullptr);

        run->deadlyContact();  // a beam: the skill does not guard against it
        ASSERT_TRUE(run->crashed);
        stepFrames(1);
        EXPECT_TRUE(run->dying);
        EXPECT_FALSE(run->heroUnpinned);
        EXPECT_EQ(run->world->GetJointCount(), 0);

        stepFrames(90);  // past the end of either boost move
        EXPECT_EQ(run->heroJoint, nullptr) << "the boost's move did not join it mid-crash";
        EXPECT_EQ(run->world->GetJointCount(), 0);

        int frames = 0;
        while (run->timeStep != 0 && frames++ < 400) stepFrames(1);
        ASSERT_EQ(run->timeStep, 0);
        run->fhDoing();
        frames = 0;
        while (run->dying && frames++ < 120) stepFrames(1);
        ASSERT_FALSE(run->dying);
        EXPECT_NE(run->heroJoint, nullptr);
        EXPECT_EQ(run->world->GetJointCount(), 1);
        EXPECT_EQ(run->world->GetJointList(), run->heroJoint);
    }
}

}  // namespace
