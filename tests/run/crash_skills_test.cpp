// A crash that meets a running ship skill. The boost skill runs on live frames only, so the crash
// ends it as its own end would: its loop, flames and bar go, the world takes the stage speed and
// the submarine is handed back home before the crash keeps its place, so a paid revive runs at
// the home x. Once the run is over (Skip, or the offer running out), nothing a skill started
// still plays or shows.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/ui/ProgressTimer.h"
#include "run/AudioRecord.h"
#include "run/GameMain.h"
#include "run/LaserHit.h"
#include "run/RunSceneFixture.h"
#include "shell/RunTags.h"
#include "submarine/Hero.h"
#include "submarine/ProsLayer.h"

namespace {

using testing_support::stepFrames;

const char* const kSounds[] = {nullptr, "soundfx/05FHZjn.ogg", "soundfx/07HJ.ogg", "soundfx/04CLjn.ogg",
                               "soundfx/06FHjn.ogg"};
// The boost's travel: the hand-back at travel 550 (frame 330), the slowdown from 600 (frame 360),
// the end at 650 (frame 390). The timed skills outlast the crash and the offer.
constexpr int kBoostTravel = 600;
constexpr int kSkillSeconds = 30;
constexpr float kStageSpeed = -21;  // the start's: the runs here stay short of 500 m

enum class Ending { Skip, RunOut };

class CrashSkillsTest : public run_testing::RunSceneTest {
protected:
    /// A new live run without pickups, which nothing protects.
    void newRun() {
        run = liveRun();
        run->propsLayer->unschedule(&ProsLayer::addPros_update);
        run->reviveGuard = false;
        homeX = run->hero->getPhysicsBody()->GetPosition().x * 32;
    }
    /// The skill of `used` with the submarine `chosen` selected (5 has drawn `used`), with the
    /// audio recorded from the use on; the effects it shows are held.
    void useSkill(int chosen, int used) {
        run_testing::selectShip(run, chosen);
        run->shipUsed = used;
        run->skillValue = used == 2 ? kBoostTravel : kSkillSeconds;
        run->chargeCount = run->coinsToCharge;
        calls = &run_testing::recordAudio();
        run->DoubleClicked();
        ASSERT_TRUE(run->skillOn);
        loop = run->skillSoundId;
        ASSERT_NE(loop, 0u);
        effect = used == 2 ? run->boostEffect : used == 3 ? run->magnetEffect : run->starsEffect;
        ASSERT_NE(effect, nullptr);
    }
    void toGameOver() {
        for (int i = 0; i < 400 && run->timeStep != 0; ++i) stepFrames(1);
        ASSERT_EQ(run->timeStep, 0) << "game over";
    }
    float heroX() const { return run->hero->getPhysicsBody()->GetPosition().x * 32; }
    long logged(const std::string& call) const { return std::count(calls->begin(), calls->end(), call); }
    long loopStops() const { return logged("stopEffect " + std::to_string(loop)); }
    long loopStarts(int used) const { return logged(std::string("playEffect ") + kSounds[used] + " loop"); }
    /// The skill and everything it shows are gone, its bar charging from empty.
    void expectSkillGone() const {
        EXPECT_FALSE(run->skillOn);
        EXPECT_EQ(effect->parent(), nullptr) << "its effect is gone";
        EXPECT_EQ(run->boostEffect, nullptr);
        EXPECT_EQ(run->magnetEffect, nullptr);
        EXPECT_EQ(run->starsEffect, nullptr);
        EXPECT_FALSE(run->magnetOn);
        for (auto timer :
             {&GameMain::setDoubleTimeDoing, &GameMain::setCLgudoing, &GameMain::setFH2gudoing,
              &GameMain::updateZ1, &GameMain::updateZ2, &GameMain::updateZ10, &GameMain::showdown})
            EXPECT_FALSE(run->isScheduled(timer));
        ASSERT_NE(run->chargeBarFill, nullptr);
        EXPECT_EQ(run->chargeBarFill->midpoint().x, 0) << "the charging look";
        EXPECT_EQ(run->chargeBarFill->percentage(), 0);
    }

    GameMain* run = nullptr;
    float homeX = 0;  // points: where the submarine runs from the start
    const std::vector<std::string>* calls = nullptr;
    unsigned loop = 0;
    engine::RefPtr<engine::Node> effect;
};

TEST_F(CrashSkillsTest, ALaserEndsTheBoostSkillWhereverItIsAndTheCrashKeepsTheHomeX) {
    struct Case {
        const char* name;
        int chosen;
        int boostFrames;  // frames of the boost before the beam
    } cases[] = {{"moving to the middle", 2, 10},
                 {"in the middle", 2, 70},
                 {"handing back", 2, 340},
                 {"slowing down", 2, 370},
                 {"submarine 5 in the middle", 5, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newRun();
        useSkill(c.chosen, 2);
        stepFrames(c.boostFrames);
        ASSERT_TRUE(run->skillOn);
        ASSERT_TRUE(run_testing::hitByLaser(run));

        EXPECT_EQ(loopStops(), 1) << "its loop stopped at the crash";
        expectSkillGone();
        EXPECT_EQ(run->speed, kStageSpeed);
        EXPECT_EQ(run->magnetForce, 800);
        EXPECT_NEAR(run->savedHeroPos.x * 32, homeX, 0.01f) << "the crash keeps the home x";
        stepFrames(1);
        EXPECT_EQ(run->brakeSpeed, kStageSpeed) << "the world brakes from the stage speed";
    }
}

TEST_F(CrashSkillsTest, AShieldTakingABeamUnderTheBoostSkillLeavesItsHandBackHome) {
    newRun();
    useSkill(2, 2);
    stepFrames(70);  // in the middle of the screen
    run->pickupEffect(kTagShieldPickup, {heroX(), 360});
    ASSERT_TRUE(run->shieldOn);
    ASSERT_FALSE(run_testing::hitByLaser(run));
    EXPECT_FALSE(run->shieldOn) << "the shield took the hit";
    ASSERT_TRUE(run->skillOn) << "the boost goes on";
    for (int i = 0; i < 400 && run->skillOn; ++i) stepFrames(1);
    ASSERT_FALSE(run->skillOn);
    EXPECT_NEAR(heroX(), homeX, 0.5f);
}

struct SkillCase {
    const char* name;
    int chosen;
    int used;
    Ending ending;
};
void PrintTo(const SkillCase& c, std::ostream* os) {
    *os << c.name;
}

class CrashUnderSkill : public CrashSkillsTest, public testing::WithParamInterface<SkillCase> {
protected:
    void SetUp() override {
        CrashSkillsTest::SetUp();
        newRun();
        useSkill(GetParam().chosen, GetParam().used);
        stepFrames(70);
        ASSERT_TRUE(run->skillOn);
        ASSERT_TRUE(run_testing::hitByLaser(run));
        toGameOver();
    }
};

TEST_P(CrashUnderSkill, OnceTheRunIsOverNothingTheSkillStartedPlaysOrShows) {
    const SkillCase& c = GetParam();
    if (c.ending == Ending::Skip) {
        run_testing::tapOffer(run, run_testing::OfferButton::Skip);
    } else {
        for (int i = 0; i < 4 * 60 && run->childByTag(kTagReviveLayer); ++i) stepFrames(1);
    }
    ASSERT_EQ(run->childByTag(kTagReviveLayer), nullptr) << "the offer is over";
    stepFrames(2);
    EXPECT_EQ(loopStops(), 1) << "its loop stopped";
    expectSkillGone();

    stepFrames((kSkillSeconds + 5) * 60);  // past the time the skill had left
    EXPECT_EQ(loopStarts(c.used), 1) << "never started again";
    EXPECT_EQ(loopStops(), 1);
    EXPECT_FALSE(run->skillOn);
}

TEST_P(CrashUnderSkill, APaidReviveRunsAtTheHomeX) {
    run->ownedSMKS = 50;
    run_testing::tapOffer(run, run_testing::OfferButton::Revive);
    ASSERT_NE(run->timeStep, 0) << "revived";
    for (int i = 0; i < 120 && run->dying; ++i) stepFrames(1);
    ASSERT_FALSE(run->dying) << "moved back";
    EXPECT_NEAR(heroX(), homeX, 0.5f);
    for (int i = 0; i < 8 * 60; ++i) {  // past the travel a boost would have had left
        run->reviveGuard = true;        // nothing ends the run meanwhile
        stepFrames(1);
    }
    EXPECT_NEAR(heroX(), homeX, 0.5f);
    EXPECT_EQ(run->speed, kStageSpeed);
    EXPECT_EQ(loopStarts(GetParam().used), 1);
}

INSTANTIATE_TEST_SUITE_P(Skills, CrashUnderSkill,
                         testing::Values(SkillCase{"boost", 2, 2, Ending::Skip},
                                         SkillCase{"magnet", 3, 3, Ending::Skip},
                                         SkillCase{"stars", 4, 4, Ending::Skip},
                                         SkillCase{"drawn_boost", 5, 2, Ending::RunOut},
                                         SkillCase{"drawn_magnet", 5, 3, Ending::RunOut},
                                         SkillCase{"drawn_stars", 5, 4, Ending::Skip}),
                         [](const testing::TestParamInfo<SkillCase>& info) { return info.param.name; });

}  // namespace
