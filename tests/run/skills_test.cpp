// The ship skills in a live run: coins charge the bar and bring the button, each submarine's skill
// runs with its sound, effect and draining bar and ends on time, submarine 5 plays the skill it
// drew and earns a gem, the shield skill ends at a hit, and a used skill cannot be used again
// while it runs.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ProgressTimer.h"
#include "hazards/Sprite.h"
#include "run/AudioRecord.h"
#include "run/GameMain.h"
#include "run/LaserHit.h"
#include "run/RunSceneFixture.h"
#include "shell/CCSpriteEx.h"
#include "shell/RunTags.h"
#include "submarine/Dress.h"
#include "submarine/Hero.h"
#include "submarine/ProsLayer.h"

namespace {

using testing_support::stepFrames;

// Indexed by the skill that runs (shipUsed), 1 to 4. Slot 0 is null because ships count from 1,
// and there is no slot 5: submarine 5 runs one of the other four, so its own number must not be
// used as an index.
const char* const kSounds[] = {nullptr, "soundfx/05FHZjn.ogg", "soundfx/07HJ.ogg", "soundfx/04CLjn.ogg",
                               "soundfx/06FHjn.ogg"};

class SkillsTest : public run_testing::RunSceneTest {
protected:
    // The run is made live first, since the lines after it work on it. With addPros_update
    // unscheduled it adds nothing to what a test sets up. The guard keeps contacts from ending the
    // run, and the tests that need a hit to count clear it themselves.
    void SetUp() override {
        RunSceneTest::SetUp();
        run = liveRun();
        run->propsLayer->unschedule(&ProsLayer::addPros_update);
        run->reviveGuard = true;
    }
    void select(int ship) { run_testing::selectShip(run, ship); }
    static bool shows(const engine::Sprite* sprite, const char* frame) {
        return sprite &&
               sprite->isFrameDisplayed(engine::SpriteFrameCache::instance().spriteFrameByName(frame));
    }
    /// The bar's look: charging grows from the left over "jingd1.png", running from the right over
    /// "jingd2.png".
    void expectBar(bool running, float percent) const {
        // A fatal assert leaves only this helper, not the test that called it; it keeps the lines
        // below from following a null fill.
        ASSERT_NE(run->chargeBarFill, nullptr);
        EXPECT_EQ(run->chargeBarBack->parent(), run);
        EXPECT_EQ(run->chargeBarFill->parent(), run);
        EXPECT_EQ(run->chargeBarFill->midpoint().x, running ? 1 : 0);
        // The fill wears the picture the back does not, so a running skill shows the other picture
        // creeping in from the right: the bar drains while its percentage climbs from 0.
        EXPECT_TRUE(shows(run->chargeBarBack, running ? "jingd2.png" : "jingd1.png"));
        EXPECT_TRUE(shows(run->chargeBarFill->sprite(), running ? "jingd1.png" : "jingd2.png"));
        EXPECT_NEAR(run->chargeBarFill->percentage(), percent, 0.01f);
    }
    // Counts direct children of the run only. The tests compare it with a count taken before the
    // skill, so dresses the run already carries cancel out.
    int dressChildren() const {
        return static_cast<int>(std::count_if(run->children().begin(), run->children().end(),
                                              [](engine::Node* n) { return dynamic_cast<Dress*>(n); }));
    }
    static long count(const std::vector<std::string>& calls, const std::string& call) {
        return std::count(calls.begin(), calls.end(), call);
    }
    GameMain* run = nullptr;
};

TEST_F(SkillsTest, CoinsFillTheBarInStepsThenBringTheButtonAndAUseEmptiesIt) {
    select(4);
    // With 20 coins to a charge each adds 100 / 20 = 5 per cent. The 20th fills the bar but does
    // not yet bring the button: that takes one step more.
    run->coinsToCharge = 20;
    expectBar(false, 0);
    for (int coin = 1; coin <= 20; ++coin) {
        run->chargeStep(1.0f / 60);
        stepFrames(1);
        ASSERT_NEAR(run->chargeBarFill->percentage(), 5.0f * coin, 0.01f) << coin;
        ASSERT_EQ(run->childByTag(kTagSkillButton), nullptr) << coin;
    }
    run->chargeStep(1.0f / 60);  // the 21st
    auto* button = dynamic_cast<CCSpriteEx*>(run->childByTag(kTagSkillButton));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(run->skillButtonShown);
    EXPECT_FLOAT_EQ(button->position().x, -1280.0f / 8);
    stepFrames(31);
    EXPECT_FLOAT_EQ(button->position().x, 0) << "slid in";
    EXPECT_FLOAT_EQ(button->position().y, 0.292f * 720);
    run->chargeStep(1.0f / 60);
    EXPECT_EQ(run->chargeCount, 22) << "coins still count while the button shows";

    // Five seconds, so the skill is still running when the refused coin comes.
    run->skillValue = 5;
    const engine::Vec2 middle = button->convertToWorldSpace({64, 64});
    testing_support::tap(middle.x, middle.y);
    EXPECT_EQ(run->chargeCount, 0);
    EXPECT_TRUE(run->skillOn);
    run->chargeStep(1.0f / 60);
    EXPECT_EQ(run->chargeCount, 0) << "coins do not charge a running skill";
    stepFrames(31);
    EXPECT_EQ(run->childByTag(kTagSkillButton), nullptr);
    EXPECT_FALSE(run->skillButtonShown);
}

TEST_F(SkillsTest, EachSubmarineRunsItsSkillAndItEndsOnTime) {
    srand48(1700000000);  // the clock the fixture pins: submarine 5's draw
    const int drawn = static_cast<int>(lrand48() % 4) + 1;
    for (int ship = 1; ship <= 5; ++ship) {
        SCOPED_TRACE(ship);
        select(ship);
        const int used = ship == 5 ? drawn : ship;
        ASSERT_EQ(run->shipUsed, used);
        run->skillValue = used == 2 ? 300 : 5;  // travel, or seconds
        run->chargeCount = run->coinsToCharge;
        const int gems = run->ownedSMKS;
        const int dresses = dressChildren();
        // The size check below needs a record that begins empty for each ship; the reference stays
        // live, so the later stop is found in it too.
        const auto& calls = run_testing::recordAudio();

        run->DoubleClicked();
        ASSERT_TRUE(run->skillOn);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], std::string("playEffect ") + kSounds[used] + " loop");
        const std::string stop = "stopEffect " + std::to_string(run->skillSoundId);
        EXPECT_EQ(run->ownedSMKS, gems + (ship == 5 ? 1 : 0)) << "submarine 5 earns a gem a use";
        // Skills 1 to 4 bring one dress each, and submarine 5 adds one of its own: two for it, one
        // for the others.
        EXPECT_EQ(dressChildren(), dresses + (used == 1 || used == 3 || used == 4 ? 1 : 0) +
                                       (ship == 5 ? 1 : 0) + (used == 2 ? 1 : 0));
        EXPECT_EQ(run->shieldOn, used == 1);
        EXPECT_EQ(run->magnetOn, used == 3);
        EXPECT_EQ(run->starsEffect != nullptr, used == 4);
        if (used == 2) {
            EXPECT_EQ(run->speed, -100);
        }
        expectBar(true, 0);

        stepFrames(60);
        EXPECT_TRUE(run->skillOn);
        // One second of five is 20 per cent. Skill 2 is left out because it is measured by travel,
        // not time.
        if (used != 2) {
            EXPECT_NEAR(run->chargeBarFill->percentage(), 20, 1) << "drains over 5 s";
        }
        if (used == 4) {
            const b2Vec2 p = run->hero->getPhysicsBody()->GetPosition();
            EXPECT_NEAR(run->starsEffect->position().y, p.y * 32, 5) << "the stars follow";
        }
        // With the 60 frames above this makes 305, five past the 300 of a 5-second skill. The
        // boost covers 5/3 a frame, so its 350 take 210 frames, and the 365 it gets in all leave
        // 155 for the slowdown.
        stepFrames(4 * 60 + 5);
        if (used == 2) stepFrames(60);  // travel 350 at 100 a second, then the slowdown
        EXPECT_FALSE(run->skillOn);
        EXPECT_FALSE(run->shieldOn);
        EXPECT_FALSE(run->magnetOn);
        EXPECT_EQ(run->starsEffect, nullptr);
        EXPECT_EQ(dressChildren(), dresses) << "every effect of the skill has gone";
        EXPECT_EQ(count(calls, stop), 1) << "its loop stopped";
        expectBar(false, 0);
        run->reviveGuard = true;
        stepFrames(60);  // the boost's slowdown settles
    }
}

// No frame is stepped between the use and the hit, so an 8-second skill cannot have run out: the
// hit itself must end it. The guard is off so that the contact counts.
TEST_F(SkillsTest, HitUnderTheShieldSkillEndsItButAPickupShieldLeavesAnotherSkill) {
    select(1);
    run->skillValue = 8;
    run->chargeCount = run->coinsToCharge;
    run->reviveGuard = false;
    const auto& calls = run_testing::recordAudio();
    run->DoubleClicked();
    const std::string stop = "stopEffect " + std::to_string(run->skillSoundId);
    run->chargeStep(1.0f / 60);
    run->deadlyContact();
    EXPECT_FALSE(run->crashed);
    EXPECT_FALSE(run->shieldOn);
    EXPECT_FALSE(run->skillOn);
    EXPECT_EQ(run->chargeCount, 0);
    // The schedule must go with the skill: left on, it would run on into the stars skill used next
    // in the same run.
    EXPECT_FALSE(run->isScheduled(&GameMain::setDoubleTimeDoing));
    EXPECT_EQ(count(calls, stop), 1);
    expectBar(false, 0);

    // A pickup's shield under the stars skill: the hit takes the shield, the stars go on.
    select(4);
    run->skillValue = 8;
    run->chargeCount = run->coinsToCharge;
    run->DoubleClicked();
    // Here shieldOn is set while skill 4 runs, so whether a hit ends the skill must depend on
    // which skill is on, not on the shield alone.
    run->pickupEffect(kTagShieldPickup, {0, 0});
    ASSERT_TRUE(run->shieldOn);
    run->deadlyContact();
    EXPECT_FALSE(run->crashed);
    EXPECT_FALSE(run->shieldOn);
    EXPECT_TRUE(run->skillOn);
    EXPECT_NE(run->starsEffect, nullptr);
}

TEST_F(SkillsTest, ButtonRefusesTheShieldAndMagnetSkillsUnderTheirPickups) {
    struct Case {
        int ship, pickup;
    } cases[] = {{1, kTagShieldPickup}, {3, kTagMagnetPickup}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ship);
        select(c.ship);
        // With nothing to charge, the first chargeStep brings the button. The pickup comes before
        // it, so its effect is already on at the tap.
        run->coinsToCharge = 0;
        run->pickupEffect(c.pickup, {0, 0});
        run->chargeStep(1.0f / 60);
        // Held: a new button never comes at its address.
        const engine::RefPtr<engine::Node> button = run->childByTag(kTagSkillButton);
        ASSERT_NE(button, nullptr);
        stepFrames(31);
        const engine::Vec2 middle = button->convertToWorldSpace({64, 64});
        testing_support::tap(middle.x, middle.y);
        EXPECT_FALSE(run->skillOn);
        // A use would have set the count back to 0; the one step above must still be in it.
        EXPECT_GE(run->chargeCount, 1) << "not used";
        EXPECT_EQ(run->childByTag(kTagSkillButton), button.get()) << "the button stays";
        // The refused button stays on the run, so it and its flag are cleared by hand for the next
        // case.
        button->removeFromParentAndCleanup(true);
        run->skillButtonShown = false;
        stepFrames(10 * 60);  // the pickup's effect ends
        run->reviveGuard = true;
    }
}

TEST_F(SkillsTest, TapsDuringTheSlideOutDoNotUseTheSkillAgain) {
    // With no charge needed every tap would find the skill charged.
    select(4);
    run->coinsToCharge = 0;
    run->skillValue = 5;
    run->chargeStep(1.0f / 60);
    engine::RefPtr<engine::Node> button = run->childByTag(kTagSkillButton);
    ASSERT_NE(button, nullptr);
    stepFrames(31);
    const auto& calls = run_testing::recordAudio();
    const std::string loop = std::string("playEffect ") + kSounds[4] + " loop";
    const int dresses = dressChildren();

    engine::Vec2 middle = button->convertToWorldSpace({64, 64});
    testing_support::tap(middle.x, middle.y);
    ASSERT_EQ(count(calls, loop), 1);
    const unsigned first = run->skillSoundId;
    const engine::RefPtr<engine::Node> stars = run->starsEffect;  // held: new stars never take its address
    // The taps fall 5, 10 and 15 frames after the use, while the button slides out, so its middle
    // is worked out anew each time. The button is held by a reference and can be asked for its
    // place even once it has left the run.
    for (int i = 0; i < 3; ++i) {
        stepFrames(5);
        middle = button->convertToWorldSpace({64, 64});
        testing_support::tap(middle.x, middle.y);  // the button, still under the finger
        run->DoubleClicked();                      // and a use from anywhere else
    }
    EXPECT_EQ(count(calls, loop), 1) << "used once";
    EXPECT_EQ(run->skillSoundId, first);
    EXPECT_EQ(run->starsEffect, stars.get());
    EXPECT_EQ(dressChildren(), dresses + 1) << "one set of stars";

    // The sound switched off meanwhile: the loop that was started still stops.
    app.effectsOn = false;
    stepFrames(5 * 60);
    EXPECT_FALSE(run->skillOn);
    EXPECT_EQ(count(calls, "stopEffect " + std::to_string(first)), 1);
    EXPECT_EQ(dressChildren(), dresses) << "no stars left behind";
    app.effectsOn = true;
}

TEST_F(SkillsTest, UnderTheBoostSkillPolesPassButLaserBeamsStillKill) {
    select(2);
    // Travel of 600 is far more than the pole checks use: 75 frames at 5/3 each cover 125, so the
    // pole meets a boost still running.
    run->skillValue = 600;
    run->chargeCount = run->coinsToCharge;
    run->reviveGuard = false;
    run->DoubleClicked();
    ASSERT_TRUE(run->skillOn);
    stepFrames(70);  // settled in the middle of the screen
    b2Body* heroBody = run->hero->getPhysicsBody();

    // This is the hazards' Sprite, not engine::Sprite. It is handed to the pool and then held by
    // the run as a child, so the test does not delete it.
    auto* pole = new Sprite(run->bodies,
                            {.speed = -21, .fuseMode = 1, .orient = 0, .barrierType = 1, .isFixed = false});
    pole->autorelease();
    pole->setPosition(2000, 300);
    run->addChild(pole, 3, kTagPole);
    for (int i = 0; i < 5; ++i) {
        // Put back on the submarine before each frame, as either may have moved in the last. It is
        // done between frames because Box2D does not allow SetTransform during a world step.
        pole->getPhysicsBody()->SetTransform(heroBody->GetPosition(), 0);
        stepFrames(1);
    }
    EXPECT_FALSE(run->crashed);
    EXPECT_FALSE(pole->isHit);
    pole->removeFromParentAndCleanup(true);

    EXPECT_TRUE(run_testing::hitByLaser(run)) << "the boost skill does not cover the beams";
}

}  // namespace
