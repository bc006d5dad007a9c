// The run's power-ups and ship skills: what each pickup does, the charge that collected coins give
// the skill with its bar and button, the use of the skill of submarines 1 to 4 (5 draws one of
// them), the timed ends of the effects and the shield taking a hit.
#include <box2d/box2d.h>

#include <functional>
#include <utility>

#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ProgressTimer.h"
#include "run/GameMain.h"
#include "shell/AppDelegate.h"
#include "shell/CCSpriteEx.h"
#include "shell/Globals.h"
#include "shell/RunTags.h"
#include "shell/VisibleRect.h"
#include "submarine/Dress.h"
#include "submarine/Hero.h"

namespace {

// What the skill of each used submarine (index 1 to 4) plays and shows; 2 is the boost, whose
// flames and course belong to the speed.
struct ShipSkill {
    const char* sound;
    int effectZ;
};
constexpr ShipSkill kShipSkills[] = {
    {nullptr, 0},
    {"soundfx/05FHZjn.ogg", 5},  // shield
    {"soundfx/07HJ.ogg", 0},     // boost
    {"soundfx/04CLjn.ogg", 2},   // magnet
    {"soundfx/06FHjn.ogg", 5},   // stars
};
constexpr int kShipSkillCount = static_cast<int>(sizeof kShipSkills / sizeof kShipSkills[0]);

// The timing of the effects.
struct EffectTimes {
    float pickupSteady;  // a pickup's shield or magnet before it starts to blink
    float blink;         // every effect blinks this long before it goes
    unsigned blinks;
    float skillTravelPerSecond;  // the bar of skill 2 drains over its travel at this rate
};
constexpr EffectTimes kTimes{8, 2, 5, 100};

// Z-orders of what this part adds to the run layer.
struct PowerUpZ {
    int shieldPickup = 5;
    int magnetPickup = 3;
    int gemFlash = 3;
    int barBack = 4;
    int barFill = 5;
    int skillButton = 5;
};
constexpr PowerUpZ kZ;

struct ChargeBarLook {
    const char* back;
    const char* fill;
    engine::Vec2 growsFrom;
};
constexpr ChargeBarLook kChargingLook{"jingd1.png", "jingd2.png", {0, 0}};
constexpr ChargeBarLook kRunningLook{"jingd2.png", "jingd1.png", {1, 0}};

constexpr const char* kSkillButtonFrame = "BtnFSA.png";
constexpr float kButtonSlideSeconds = 0.5f;
constexpr float kButtonEaseRate = 0.3f;
constexpr float kButtonHeight = 0.292f;    // of the visible height
constexpr float kGemFlashAhead = 0.0625f;  // of the visible width, right of the submarine
constexpr int kChestCoins = 300;

bool skillUses(int shipUsed, int ship) {
    return shipUsed == ship;
}

// The shield and the magnet, from a pickup or a skill alike: the flag the world objects read, the
// effect's node and look, the per-frame step that keeps it on the submarine and the one-shot that
// starts its blink.
struct Cover {
    bool GameMain::*on;
    engine::Node* GameMain::*effect;
    int look;
    void (GameMain::*follow)(float);
    void (GameMain::*warn)(float);
};
constexpr Cover kShieldCover{&GameMain::shieldOn, &GameMain::shieldEffect, kDressShield, &GameMain::updateZ0,
                             &GameMain::setFHZgudoing};
constexpr Cover kMagnetCover{&GameMain::magnetOn, &GameMain::magnetEffect, kDressMagnet, &GameMain::updateZ2,
                             &GameMain::setCLgudoing};

// Raises the cover at `point` (z `z` on the run layer); it starts to blink `warnAfter` seconds on.
void raiseCover(GameMain& run, const Cover& cover, engine::Vec2 point, int z, float warnAfter) {
    run.*cover.on = true;
    engine::Node*& effect = run.*cover.effect;
    effect = Dress::initdress(cover.look, point, 0, 0, 0);
    if (effect) run.addChild(effect, z);
    run.schedule(cover.follow);
    run.scheduleOnce(cover.warn, warnAfter);
}

// Takes the cover away at once, its blink and follower with it.
void dropCover(GameMain& run, const Cover& cover) {
    run.unschedule(cover.warn);
    run.unschedule(cover.follow);
    run.*cover.on = false;
    engine::Node*& effect = run.*cover.effect;
    if (effect) effect->removeFromParentAndCleanup(true);
    effect = nullptr;
}

}  // namespace

// ---------------------------------------------------------------- pickups

void GameMain::pickupEffect(int tag, engine::Vec2 point) {
    switch (tag) {
        case kTagShieldPickup:
            if ((skillOn && skillUses(shipUsed, 1)) || shieldOn) return;
            raiseCover(*this, kShieldCover, point, kZ.shieldPickup, kTimes.pickupSteady);
            return;
        case kTagBoostPickup:
            if ((skillOn && skillUses(shipUsed, 2)) || boostOn) return;
            startPickupBoost(point);
            return;
        case kTagMagnetPickup:
            if ((skillOn && skillUses(shipUsed, 3)) || magnetOn) return;
            raiseCover(*this, kMagnetCover, point, kZ.magnetPickup, kTimes.pickupSteady);
            return;
        case kTagChestPickup:
            addRunCoins(kChestCoins);
            return;
        case kTagGemPickup:
            // The gem itself is counted when the pickup is taken away.
            if (Dress* flash = Dress::initdress(kDressGemPickup, point, 0, 0, 0))
                addChild(flash, kZ.gemFlash);
            return;
        default:
            return;
    }
}

// ---------------------------------------------------------------- charge

void GameMain::chargeStep(float dt) {
    if (skillOn) return;
    ++chargeCount;
    if (chargeCount <= coinsToCharge) {
        if (chargeBarFill)
            chargeBarFill->runAction(engine::ProgressTo::create(
                dt, static_cast<float>(chargeCount) / static_cast<float>(coinsToCharge) * 100));
        return;
    }
    if (shipUsed == 0 || skillButtonShown) return;
    auto* button = new CCSpriteEx();
    if (!button->initWithSpriteFrameName(kSkillButtonFrame)) {
        delete button;
        return;
    }
    button->autorelease();
    skillButtonShown = true;
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    const float y = kButtonHeight * visible.height;
    button->setAnchorPoint({0, 1});
    button->setPosition(-visible.width / 8, y);
    addChild(button, kZ.skillButton, kTagSkillButton);
    button->runAction(engine::EaseOut::create(engine::MoveTo::create(kButtonSlideSeconds, engine::Vec2(0, y)),
                                              kButtonEaseRate));
}

namespace {

// Replaces the bar's two parts by the look's, the fill empty.
void layChargeBar(GameMain& run, const ChargeBarLook& look, engine::Vec2 point) {
    if (run.chargeBarBack) run.chargeBarBack->removeFromParentAndCleanup(true);
    if (run.chargeBarFill) run.chargeBarFill->removeFromParentAndCleanup(true);
    run.chargeBarBack = engine::Sprite::createWithSpriteFrameName(look.back);
    run.chargeBarFill = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName(look.fill));
    if (run.chargeBarBack) {
        run.chargeBarBack->setAnchorPoint({0, 0.5f});
        run.chargeBarBack->setPosition(point);
        run.addChild(run.chargeBarBack, kZ.barBack);
    }
    if (run.chargeBarFill) {
        run.chargeBarFill->setType(engine::ProgressTimer::Type::Bar);
        run.chargeBarFill->setMidpoint(look.growsFrom);
        run.chargeBarFill->setBarChangeRate({1, 0});
        run.chargeBarFill->setPercentage(0);
        run.chargeBarFill->setAnchorPoint({0, 0.5f});
        run.chargeBarFill->setPosition(point);
        run.addChild(run.chargeBarFill, kZ.barFill);
    }
}

}  // namespace

void GameMain::addJNLQSprite2(engine::Vec2 point) {
    layChargeBar(*this, kChargingLook, point);
}

void GameMain::addJNLQsprite(engine::Vec2 point) {
    layChargeBar(*this, kRunningLook, point);
}

// ---------------------------------------------------------------- the skill

void GameMain::DoubleClicked() {
    // A second tap while the skill runs would start it again over the first: its loop and its
    // effect would be lost with nobody to end them.
    if (skillOn) return;
    if (chargeCount < coinsToCharge) return;
    chargeCount = 0;
    // No loop of an earlier use may be left playing with nobody to stop it.
    loops_.stop(skillSoundId);
    skillSoundId = 0;
    if (skillValue == 0) return;
    setXMLDouble();
    const bool known = shipUsed >= 1 && shipUsed < kShipSkillCount;
    if (app && app->effectsOn && known) skillSoundId = loops_.play(kShipSkills[shipUsed].sound);

    b2Body* body = hero ? hero->getPhysicsBody() : nullptr;
    const engine::Vec2 at =
        body ? engine::Vec2(body->GetPosition().x * 32, body->GetPosition().y * 32) : engine::Vec2(0, 0);
    if (shipChosen == 5) {
        countSkillGem();
        const engine::Vec2 ahead(at.x + kGemFlashAhead * VisibleRect::getVisibleRect().size.width, at.y);
        if (Dress* flash = Dress::initdress(kDressGemPickup, ahead, 0, 0, 0)) addChild(flash, kZ.gemFlash);
    }
    if (!known) return;

    if (shipUsed == 2) {
        addJNLQsprite(chargeBarPos);
        if (chargeBarFill)
            chargeBarFill->runAction(engine::ProgressTo::create(
                static_cast<float>(skillValue) / kTimes.skillTravelPerSecond, 100));
        startSkillBoost();
        return;
    }

    const float seconds = static_cast<float>(skillValue);
    scheduleOnce(&GameMain::setDoubleTimeDoing, seconds);
    skillOn = true;
    addJNLQsprite(chargeBarPos);
    if (chargeBarFill) chargeBarFill->runAction(engine::ProgressTo::create(seconds, 100));
    const int z = kShipSkills[shipUsed].effectZ;
    const float warnAfter = seconds - kTimes.blink;
    if (shipUsed == 1) {
        raiseCover(*this, kShieldCover, at, z, warnAfter);
    } else if (shipUsed == 3) {
        raiseCover(*this, kMagnetCover, at, z, warnAfter);
    } else {
        starsEffect = Dress::initdress(kDressStars, engine::Vec2(0, 0), 0, 0, skillValue);
        if (starsEffect) {
            starsEffect->setPosition(at);
            addChild(starsEffect, z);
        }
        schedule(&GameMain::updateZ10);
        scheduleOnce(&GameMain::setFH2gudoing, warnAfter);
    }
}

void GameMain::setDoubleTimeDoing(float dt) {
    (void)dt;
    unschedule(&GameMain::setDoubleTimeDoing);
    endSkill();
}

void GameMain::endSkill() {
    addJNLQSprite2(chargeBarPos);
    skillOn = false;
    // Stopped whatever the sound setting is now: it may have been switched off meanwhile.
    loops_.stop(skillSoundId);
    skillSoundId = 0;
}

void GameMain::cutSkillShort() {
    if (!skillOn) return;
    unschedule(&GameMain::setDoubleTimeDoing);
    switch (shipUsed) {
        case 1:
            dropCover(*this, kShieldCover);
            break;
        case 2:
            cutBoostShort();
            break;
        case 3:
            dropCover(*this, kMagnetCover);
            break;
        case 4:
            unschedule(&GameMain::setFH2gudoing);
            xiaoshi10(nullptr);
            break;
        default:
            break;
    }
    endSkill();
}

// ---------------------------------------------------------------- effect ends

namespace {

// The effect blinks for the warning's time, then `end` takes it away.
void blinkThenEnd(engine::Node* effect, std::function<void(engine::Node*)> end) {
    if (!effect) {
        end(nullptr);
        return;
    }
    effect->runAction(engine::Sequence::create(
        {engine::Blink::create(kTimes.blink, kTimes.blinks), engine::CallFuncN::create(std::move(end))}));
}

void followSubmarine(engine::Node* effect, Hero* hero, bool parts) {
    b2Body* body = hero ? hero->getPhysicsBody() : nullptr;
    if (!effect || !body) return;
    const engine::Vec2 at(body->GetPosition().x * 32, body->GetPosition().y * 32);
    if (!parts) {
        effect->setPosition(at);
        return;
    }
    for (engine::Node* part : effect->children()) part->setPosition(at);
}

}  // namespace

void GameMain::setFHZgudoing(float dt) {
    (void)dt;
    unschedule(&GameMain::setFHZgudoing);
    blinkThenEnd(shieldEffect, [this](engine::Node* node) { xiaoshi0(node); });
}

void GameMain::setCLgudoing(float dt) {
    (void)dt;
    unschedule(&GameMain::setCLgudoing);
    blinkThenEnd(magnetEffect, [this](engine::Node* node) { xiaoshi2(node); });
}

void GameMain::setFH2gudoing(float dt) {
    (void)dt;
    unschedule(&GameMain::setFH2gudoing);
    blinkThenEnd(starsEffect, [this](engine::Node* node) { xiaoshi10(node); });
}

void GameMain::updateZ0(float dt) {
    (void)dt;
    followSubmarine(shieldEffect, hero, true);
}

void GameMain::updateZ2(float dt) {
    (void)dt;
    followSubmarine(magnetEffect, hero, true);
}

void GameMain::updateZ10(float dt) {
    (void)dt;
    followSubmarine(starsEffect, hero, false);
}

void GameMain::xiaoshi0(engine::Node* node) {
    (void)node;
    reviveGuard = false;
    shieldOn = false;
    if (shieldEffect) shieldEffect->removeFromParentAndCleanup(true);
    shieldEffect = nullptr;
    unschedule(&GameMain::updateZ0);
}

void GameMain::xiaoshi2(engine::Node* node) {
    (void)node;
    magnetOn = false;
    unschedule(&GameMain::updateZ2);
    if (magnetEffect) magnetEffect->removeFromParentAndCleanup(true);
    magnetEffect = nullptr;
}

void GameMain::xiaoshi10(engine::Node* node) {
    (void)node;
    unschedule(&GameMain::updateZ10);
    if (starsEffect) {
        starsEffect->removeAllChildrenWithCleanup(true);
        starsEffect->removeFromParentAndCleanup(true);
    }
    starsEffect = nullptr;
}

// ---------------------------------------------------------------- the shield takes a hit

void GameMain::fhzDeal() {
    shieldOn = false;
    if (shieldEffect) {
        shieldEffect->stopAllActions();
        shieldEffect->removeFromParentAndCleanup(true);
    }
    shieldEffect = nullptr;
    unschedule(&GameMain::updateZ0);
    unschedule(&GameMain::setFHZgudoing);
    if (!(skillUses(shipUsed, 1) && skillOn)) return;
    // The shield was the skill's: the skill ends with it.
    chargeCount = 0;
    unschedule(&GameMain::setDoubleTimeDoing);
    endSkill();
}
