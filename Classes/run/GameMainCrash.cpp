// The end of the live part of a run and its way back: the crash flash, the crash animation with
// the braking of the world, game over (saved and frozen behind the revive offer), the paid revive
// that resumes the same run under a shield, and the restart that builds a new run.
#include <box2d/box2d.h>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "hazards/Background.h"
#include "hazards/CCBackGround.h"
#include "hazards/CCFish.h"
#include "run/GameMain.h"
#include "run/RunAssembly.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/VisibleRect.h"
#include "submarine/Dress.h"
#include "submarine/Hero.h"
#include "submarine/ProsLayer.h"

namespace {

// The crash and revive timelines, in seconds unless said otherwise.
struct CrashTimeline {
    float flashSeconds = 0.25f;
    unsigned flashBlinks = 2;
    float sandAfter = 0.8f;
    float sandLife = 1;
    float sandMoveSeconds = 1;
    float dropSeconds = 0.8f;
    float settleSeconds = 1;
    float settleEaseRate = 0.3f;
    float restSeconds = 2;
    float crashTilt = 8;
    float reviveMoveSeconds = 1;
    float glowSeconds = 0.25f;
    float glowScale = 15;
    float sinkAfter = 0.5f;
    float sinkSpeed = -5;
    float shieldBlinkAfter = 4;
    float shieldBlinkSeconds = 2;
    unsigned shieldBlinks = 5;
    float pickupRollSeconds = 4;
};
constexpr CrashTimeline kCrash;

constexpr int kCrashFlashZ = 6;
constexpr int kCrashShockZ = 5;
constexpr int kSandZ = 5;
constexpr int kReviveShieldZ = 5;
constexpr int kReviveGlowZ = 6;
constexpr int kBubbleTrailZ = 2;
constexpr engine::Color4B kCrashFlashColour{221, 107, 25, 70};
constexpr float kWarningsFromMetres = 499;  // warning rolls run past this distance

bool effectsOn(const AppDelegate* app) {
    return app && app->effectsOn;
}

void setSensor(Hero* hero, bool sensor) {
    if (!hero) return;
    for (b2Fixture* fixture : hero->getHullFixtures()) fixture->SetSensor(sensor);
}

}  // namespace

// ---------------------------------------------------------------- the crash

void GameMain::setQPhzdoing() {
    removeChildByTag(kTagBubbleTrail, true);
    bubbleTrail = nullptr;
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    if (engine::LayerColor* flash =
            engine::LayerColor::create(kCrashFlashColour, visible.width, visible.height)) {
        flash->runAction(engine::Sequence::create(
            {engine::Blink::create(kCrash.flashSeconds, kCrash.flashBlinks),
             engine::CallFuncN::create([this](engine::Node* node) { xiaoshi8(node); })}));
        addChild(flash, kCrashFlashZ, kTagCrashFlash);
    }
    if (b2Body* body = hero ? hero->getPhysicsBody() : nullptr) {
        const b2Vec2& p = body->GetPosition();
        if (Dress* shock = Dress::initdress(kDressShock, engine::Vec2(p.x * 32, p.y * 32), 0, 0, 0))
            addChild(shock, kCrashShockZ);
    }
}

void GameMain::crashStart() {
    dying = braking = true;
    if (getCurrentSpace() > kWarningsFromMetres && obstacleField) obstacleField->stopAllJGupdate(true);
    if (fishLayer) fishLayer->ChangeRoute();
    if (propsLayer) {
        propsLayer->RemoveAllProps();
        propsLayer->unschedule(&ProsLayer::addPros_update);
    }
    brakeSpeed = speed;
    // A boost's move may hold the submarine off its line (no joint) and would join it again
    // mid-crash: it stops here, and the crash owns the submarine until the revive.
    if (heroJoint && world) world->DestroyJoint(heroJoint);
    heroJoint = nullptr;
    heroUnpinned = jointPendingDestroy = false;
    if (!hero) return;
    hero->stopAllActions();
    if (hero->shipSprite) hero->shipSprite->setRotation(kCrash.crashTilt);
    hero->setPosition(savedHeroPos.x * 32, savedHeroPos.y * 32);
    setSensor(hero, true);
    scheduleOnce(&GameMain::Chuxian, kCrash.sandAfter);

    const engine::Size visible = VisibleRect::getVisibleRect().size;
    const float w = visible.width, h = visible.height;
    hero->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kCrash.dropSeconds, engine::Vec2(0.93f * w / 2, 1.01f * h / 15)),
         engine::EaseIn::create(
             engine::MoveTo::create(kCrash.settleSeconds, engine::Vec2(w / 2, 1.01f * h / 13)),
             kCrash.settleEaseRate),
         engine::DelayTime::create(kCrash.restSeconds),
         engine::CallFuncN::create([this](engine::Node* node) { over(node); })}));
}

void GameMain::brakeStep() {
    if (braking) {
        if (brakeSpeed != 0) {
            brakeSpeed -= speed / 60;
            if (brakeSpeed > 0) brakeSpeed = 0;
        }
        setScrollSpeed(brakeSpeed);
        setJbsudu(brakeSpeed);
    }
    if (b2Body* body = hero ? hero->getPhysicsBody() : nullptr)
        body->SetTransform(b2Vec2(hero->position().x / 32, hero->position().y / 32), 0);
}

void GameMain::Chuxian(float dt) {
    (void)dt;
    unschedule(&GameMain::Chuxian);
    sandCloud = engine::ParticleSystemQuad::create("dunker/shali.plist");
    if (!sandCloud) return;
    const float w = VisibleRect::getVisibleRect().size.width;
    const float h = VisibleRect::getVisibleRect().size.height;
    sandCloud->setLife(kCrash.sandLife);
    sandCloud->setPositionType(engine::ParticleSystem::PositionType::Free);
    sandCloud->setPosition(0.93f * w / 2 + heroWidth / 8, h / 19);
    sandCloud->runAction(
        engine::MoveTo::create(kCrash.sandMoveSeconds, engine::Vec2(w / 2 + heroWidth / 8, h / 19)));
    addChild(sandCloud, kSandZ, kTagSand);
}

void GameMain::over(engine::Node* node) {
    (void)node;
    if (effectsOn(app)) {
        engine::AudioEngine& audio = engine::AudioEngine::instance();
        audio.pauseEffect(engineSoundId);
        audio.pauseEffect(ambientSoundId);
    }
    setSWdong();
}

void GameMain::setSWdong() {
    ISrunding = false;
    saveFile();
    timeStep = 0;
    openReviveLayer();
}

void GameMain::xiaoshi8(engine::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

// ---------------------------------------------------------------- the revive

void GameMain::fhDoing() {
    // The revive layer has charged the revive and counted it; it sets these before it calls; the revive
    // itself needs them either way.
    timeStep = 1.0f / 60;
    braking = false;
    reviving = true;

    if (effectsOn(app)) {
        engine::AudioEngine& audio = engine::AudioEngine::instance();
        audio.resumeEffect(engineSoundId);
        audio.resumeEffect(ambientSoundId);
    }
    if (getCurrentSpace() > kWarningsFromMetres && obstacleField) obstacleField->stopAllJGupdate(false);
    if (fishLayer) fishLayer->ChangeRoute();
    setScrollSpeed(speed);
    if (propsLayer) propsLayer->schedule(&ProsLayer::addPros_update, kCrash.pickupRollSeconds);
    setJbsudu(speed);

    // The revive's protection is the run's one shield: the same rings, follower and end as a
    // pickup's, only its blink starts from updateZ6.
    b2Body* body = hero ? hero->getPhysicsBody() : nullptr;
    if (shieldEffect) shieldEffect->removeFromParentAndCleanup(true);
    shieldEffect = nullptr;
    unschedule(&GameMain::setFHZgudoing);
    if (body) {
        const b2Vec2& p = body->GetPosition();
        shieldEffect = Dress::initdress(kDressShield, engine::Vec2(p.x * 32, p.y * 32), 0, 0, 0);
        if (shieldEffect) addChild(shieldEffect, kReviveShieldZ);
    }
    shieldOn = true;
    reviveGuard = true;
    if (hero && hero->shipSprite) hero->shipSprite->setRotation(0);

    const engine::Size visible = VisibleRect::getVisibleRect().size;
    engine::Size ship;
    if (engine::Sprite* shipPicture = engine::Sprite::create("dunker/dovrakel1.png"))
        ship = shipPicture->contentSize();
    removeChildByTag(kTagBubbleTrail, true);
    bubbleTrail = engine::ParticleSystemQuad::create("dunker/paopao.plist");
    if (bubbleTrail) {
        bubbleTrail->setPositionType(engine::ParticleSystem::PositionType::Free);
        bubbleTrail->setPosition(1.17f * visible.width / 4 - ship.width / 2,
                                 1.34f * visible.height / 3 - ship.height / 7);
        addChild(bubbleTrail, kBubbleTrailZ, kTagBubbleTrail);
    }

    removeChildByTag(kTagSand, true);
    sandCloud = nullptr;
    if (hero) hero->setWPSship();
    schedule(&GameMain::updateZ0);
    if (hero)
        hero->runAction(engine::Sequence::create(
            {engine::MoveTo::create(kCrash.reviveMoveSeconds,
                                    engine::Vec2(savedHeroPos.x * 32, savedHeroPos.y * 32)),
             engine::CallFuncN::create([this](engine::Node* node) { Restart(node); })}));
    scheduleOnce(&GameMain::updateZ6, kCrash.shieldBlinkAfter);
}

void GameMain::Restart(engine::Node* node) {
    (void)node;
    crashed = dying = reviving = false;
    setSensor(hero, false);
    // The body follows the node a frame late: it is joined where the move ended.
    b2Body* body = hero ? hero->getPhysicsBody() : nullptr;
    if (body) body->SetTransform(b2Vec2(hero->position().x / 32, hero->position().y / 32), 0);
    makeHeroJoint();
    if (!body) return;
    body->SetLinearVelocity(b2Vec2(0, 0));
    const b2Vec2& p = body->GetPosition();
    if (Dress* glow = Dress::initdress(kDressRevive, engine::Vec2(p.x * 32, p.y * 32), 0, 0, 0)) {
        reviveGlow = glow;
        addChild(glow, kReviveGlowZ);
        if (glow->reviveSprite)
            glow->reviveSprite->runAction(engine::Sequence::create(
                {engine::ScaleTo::create(kCrash.glowSeconds, kCrash.glowScale),
                 engine::CallFuncN::create([this](engine::Node* n) { xiaoshi6(n); })}));
    }
    scheduleOnce(&GameMain::dingshixiajiang, kCrash.sinkAfter);
}

void GameMain::dingshixiajiang(float dt) {
    (void)dt;
    unschedule(&GameMain::dingshixiajiang);
    if (b2Body* body = hero ? hero->getPhysicsBody() : nullptr)
        body->SetLinearVelocity(b2Vec2(0, kCrash.sinkSpeed));
}

void GameMain::updateZ6(float dt) {
    unschedule(&GameMain::updateZ6);
    // The same blink and end as a pickup's shield; xiaoshi0 also lifts the revive's guard.
    setFHZgudoing(dt);
}

void GameMain::xiaoshi6(engine::Node* node) {
    (void)node;
    if (reviveGlow) reviveGlow->removeFromParentAndCleanup(true);
    reviveGlow = nullptr;
}

// ---------------------------------------------------------------- a new run

void GameMain::restartRun() {
    // The new run reads the files while it is built: this run's counters must be there first.
    saveBeforeLeaving();
    engine::Director::instance().resume();
    engine::Director::instance().replaceScene(GameMain::scene());
}
