// The pickups' effects in a live run: the shield and the magnet last 10 s and follow the
// submarine, a second one does not renew the first, the shield takes one hit, the chest gives
// exactly 300 coins and the gem flashes; a pickup of the kind of the running skill gives nothing.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/RefPtr.h"
#include "engine/scene/Label.h"
#include "run/GameMain.h"
#include "run/RunSceneFixture.h"
#include "shell/RunTags.h"
#include "submarine/Dress.h"
#include "submarine/Hero.h"
#include "submarine/Props.h"
#include "submarine/ProsLayer.h"

namespace {

using testing_support::stepFrames;

class PowerUpsTest : public run_testing::RunSceneTest {
protected:
    void SetUp() override {
        RunSceneTest::SetUp();
        run = liveRun();
        heroBody = run->hero->getPhysicsBody();
        ASSERT_NE(heroBody, nullptr);
        // Only the pickups a test lays: none of the spawner's may reach the submarine.
        run->propsLayer->unschedule(&ProsLayer::addPros_update);
        run->reviveGuard = true;
    }
    /// Lays a pickup of the kind and holds it on the submarine until it is taken.
    void take(int kind) {
        run->propsLayer->addPros(1, kind, {0, 0});
        engine::RefPtr<Props> prop =
            static_cast<Props*>(run->propsLayer->propPairs[run->propsLayer->propPairs.size() - 2].get());
        stepFrames(1);  // it enters and makes its body
        for (int i = 0; i < 6 && prop->parent(); ++i) {
            if (b2Body* body = prop->getPhysicsBody()) body->SetTransform(heroBody->GetPosition(), 0);
            stepFrames(1);
        }
        ASSERT_TRUE(prop->isTaken);
    }
    engine::Vec2 heroPoints() const {
        return {heroBody->GetPosition().x * 32, heroBody->GetPosition().y * 32};
    }
    GameMain* run = nullptr;
    b2Body* heroBody = nullptr;
};

TEST_F(PowerUpsTest, ShieldAndMagnetLastTenSecondsFollowingTheSubmarineAndAreNotRenewed) {
    struct Case {
        const char* name;
        int kind;
        bool GameMain::*flag;
        engine::Node* GameMain::*effect;
        int z;
    } cases[] = {
        {"shield", kPropShield, &GameMain::shieldOn, &GameMain::shieldEffect, 5},
        {"magnet", kPropMagnet, &GameMain::magnetOn, &GameMain::magnetEffect, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        take(c.kind);
        ASSERT_TRUE(run->*c.flag);
        engine::RefPtr<engine::Node> effect = run->*c.effect;
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->parent(), run);
        EXPECT_EQ(effect->zOrder(), c.z);

        // It follows the submarine part by part.
        heroBody->SetTransform(heroBody->GetPosition() + b2Vec2(0, 2), 0);
        stepFrames(1);
        ASSERT_FALSE(effect->children().empty());
        for (engine::Node* part : effect->children()) {
            EXPECT_NEAR(part->position().x, heroPoints().x, 0.5f);
            EXPECT_NEAR(part->position().y, heroPoints().y, 5);
        }

        stepFrames(4 * 60);
        take(c.kind);  // a second one while the first is on: counted, not renewed
        EXPECT_EQ(run->*c.effect, effect.get());
        stepFrames(8 * 60 - 4 * 60 + 40);  // about 9 s after the first
        EXPECT_TRUE(run->*c.flag) << "blinking for its last 2 s";
        EXPECT_EQ(effect->parent(), run);
        stepFrames(2 * 60 - 40 + 4);
        EXPECT_FALSE(run->*c.flag) << "10 s after the first pickup";
        EXPECT_EQ(run->*c.effect, nullptr);
        EXPECT_EQ(effect->parent(), nullptr);
        run->reviveGuard = true;  // the shield's end clears it
    }
    EXPECT_EQ(run->pickedShields - run->pickedShieldsAtStart, 2);
    EXPECT_EQ(run->pickedMagnets - run->pickedMagnetsAtStart, 2);
}

TEST_F(PowerUpsTest, ShieldTakesOneHitAndTheRunGoesOn) {
    run->reviveGuard = false;
    take(kPropShield);
    engine::RefPtr<engine::Node> shield = run->shieldEffect;
    run->deadlyContact();
    EXPECT_FALSE(run->crashed);
    EXPECT_FALSE(run->shieldOn);
    EXPECT_EQ(shield->parent(), nullptr);
    EXPECT_EQ(run->shieldEffect, nullptr);
    EXPECT_FALSE(run->isScheduled(&GameMain::setFHZgudoing));
    EXPECT_FALSE(run->isScheduled(&GameMain::updateZ0));

    run->deadlyContact();
    EXPECT_TRUE(run->crashed) << "the next hit finds no shield";
}

TEST_F(PowerUpsTest, ChestGivesThreeHundredCoinsAndTheGemFlashesAndCounts) {
    // Under the stars skill of submarine 4, where a coin counts 4: the chest is not doubled.
    run->shipChosen = run->shipUsed = 4;
    run->skillValue = 30;
    run->DoubleClicked();
    ASSERT_TRUE(run->skillOn);
    const int coins = run->runCoins;
    const int charge = run->chargeCount;
    take(kPropChest);
    EXPECT_EQ(run->runCoins, coins + 300);
    EXPECT_EQ(run->coinLabel->string(), std::to_string(coins + 300));
    EXPECT_EQ(run->chargeCount, charge) << "the chest does not charge the skill";

    const int gems = run->ownedSMKS;
    auto flashes = [this] {
        int n = 0;
        for (engine::Node* child : run->children())
            if (dynamic_cast<Dress*>(child) && child->zOrder() == 3) ++n;
        return n;
    };
    const int before = flashes();
    run->propsLayer->addPros(1, kPropSmks, {0, 0});
    engine::RefPtr<Props> gem =
        static_cast<Props*>(run->propsLayer->propPairs[run->propsLayer->propPairs.size() - 2].get());
    stepFrames(1);
    gem->getPhysicsBody()->SetTransform(heroBody->GetPosition(), 0);
    stepFrames(2);
    ASSERT_TRUE(gem->isTaken);
    EXPECT_EQ(run->ownedSMKS, gems + 1);
    EXPECT_GE(flashes(), before + 1) << "the rising gem";
}

TEST_F(PowerUpsTest, PickupOfTheRunningSkillsKindGivesNothing) {
    struct Case {
        const char* name;
        int ship, kind;
    } cases[] = {{"shield under the shield skill", 1, kPropShield},
                 {"magnet under the magnet skill", 3, kPropMagnet}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run->shipChosen = run->shipUsed = c.ship;
        run->skillValue = 6;
        run->coinsToCharge = 0;
        run->DoubleClicked();
        ASSERT_TRUE(run->skillOn);
        // Held: a new effect never comes at its address.
        const engine::RefPtr<engine::Node> skillEffect = c.ship == 1 ? run->shieldEffect : run->magnetEffect;
        ASSERT_NE(skillEffect, nullptr);
        const int picked = run->propsPicked;
        take(c.kind);
        EXPECT_EQ(run->propsPicked, picked + 1) << "taken and counted";
        EXPECT_EQ(c.ship == 1 ? run->shieldEffect : run->magnetEffect, skillEffect.get());
        // It ends with the skill, not 10 s after the pickup.
        stepFrames(6 * 60 + 2);
        EXPECT_FALSE(run->skillOn);
        EXPECT_FALSE(c.ship == 1 ? run->shieldOn : run->magnetOn);
        run->reviveGuard = true;
    }
}

}  // namespace
