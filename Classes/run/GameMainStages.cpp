// The run's speed: the stages that make it faster with the distance, and the boosts that drive
// the world at -100 m/s for a travel, hand the submarine back and slow down to the stage speed.
#include <box2d/box2d.h>

#include <cmath>
#include <iterator>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "hazards/Background.h"
#include "hazards/CCBackGround.h"
#include "hazards/CCFish.h"
#include "hazards/LaserLayer.h"
#include "run/GameMain.h"
#include "run/RunAssembly.h"
#include "run/RunSpeedStages.h"
#include "shell/VisibleRect.h"
#include "submarine/Dress.h"
#include "submarine/Hero.h"
#include "submarine/ProsLayer.h"

namespace {

// Speeds are negative: the larger the magnitude, the faster the world passes. The exact value also
// serves as a mark: setSuduDis compares speed with it to tell that a boost is driving the world.
constexpr float kBoostSpeed = -100;
constexpr int kBoostMagnetForce = 2500;
constexpr int kMagnetForce = 800;
constexpr float kMoveSeconds = 1;
constexpr float kMoveEaseRate = 2;
constexpr int kFlameBlinks = 5;
// The hand-back comes 50 before the travel's end, the end of the slowdown 50 after it.
constexpr float kHandBackLead = 50;
// boostStep returns true only at travel + 50, so a travel of 500 ends the boost at 550 and leaves
// the last 50 for showdown.
constexpr float kSlowdownTravel = 50;
// Travel grows in steps of 5/3 whose float sum lands a hair off a whole number.
constexpr float kHandBackTolerance = 0.1f;
constexpr int kTagBoostMove = 0xB005;

}  // namespace

// ---------------------------------------------------------------- stages

void GameMain::setSuduDis() {
    bool fired = false;
    for (std::size_t i = 0; i < std::size(kSpeedStages); ++i) {
        const SpeedStage& stage = kSpeedStages[i];
        if (stageFired[i] || metres < stage.fromMetres || metres > stage.toMetres) continue;
        stageFired[i] = true;
        fired = true;
        if (stage.laserEvery > 0) setLaserSchedule(stage.laserEvery);
        if (stage.warningEvery > 0 && obstacleField)
            obstacleField->schedule(engine::timerSelector(&Background::sendJGfunction), stage.warningEvery);
        stageSpeed = stage.speed;
        steerAccel = stage.steerAccel;
        if (i + 1 == std::size(kSpeedStages)) lastStageReached = true;
        if (speed != kBoostSpeed) speed = stage.speed;
    }
    if (!fired || speed == kBoostSpeed) return;
    if (fishLayer) fishLayer->setsudu(speed - 5);
    setScrollSpeed(speed);
    setJbsudu(speed);
}

void GameMain::setScrollSpeed(float v) {
    if (backdrop) backdrop->setsudu(v);
    if (obstacleField) obstacleField->setSudu(v);
    if (propsLayer) propsLayer->setsudu(v);
}

// ---------------------------------------------------------------- boost start

void GameMain::startPickupBoost(engine::Vec2 point) {
    beginBoost(point, true);
}

void GameMain::startSkillBoost() {
    b2Body* body = hero ? hero->getPhysicsBody() : nullptr;
    if (!body) return;
    const b2Vec2& p = body->GetPosition();
    // Box2D positions are scaled by 32 to get node positions. The flames start a quarter of the
    // submarine's width left of its body, the offset updateZ1 then keeps.
    beginBoost(engine::Vec2(p.x * 32 - heroWidth / 4, p.y * 32), false);
}

void GameMain::beginBoost(engine::Vec2 flames, bool fromPickup) {
    b2Body* body = hero ? hero->getPhysicsBody() : nullptr;
    if (!body) return;
    boostEffect = Dress::initdress(kDressBoost, flames, 0, 0, 0);
    if (boostEffect) addChild(boostEffect, kRunZ.boostFlames);
    setJCgudoing(fromPickup);
    body->SetLinearVelocity(b2Vec2(0, 0));
    boostHomePos = body->GetPosition();
    heroUnpinned = jointPendingDestroy = true;
    hero->setPosition(boostHomePos.x * 32, boostHomePos.y * 32);
    const engine::Vec2 centre(VisibleRect::getVisibleRect().size.width / 2, boostHomePos.y * 32);
    engine::Action* move = engine::Sequence::create(
        {engine::EaseIn::create(engine::MoveTo::create(kMoveSeconds, centre), kMoveEaseRate),
         engine::CallFuncN::create([this](engine::Node* node) { setJCdong(node); })});
    move->setTag(kTagBoostMove);
    hero->runAction(move);
}

void GameMain::setJCgudoing(bool fromPickup) {
    stageSpeed = obstacleField ? obstacleField->getSudu() : speed;
    if (fromPickup)
        boostOn = true;
    else
        skillOn = true;
    setScrollSpeed(kBoostSpeed);
    magnetForce = kBoostMagnetForce;
    speed = kBoostSpeed;
    setJbsudu(kBoostSpeed);
    slowdownDone = false;
    handBackDone = false;
    schedule(&GameMain::updateZ1);
}

// ---------------------------------------------------------------- boost frames

void GameMain::getDis() {
    // The pickup's boost and the skill's share boostStep and boostTravelled, so the count goes
    // back to 0 at the end for the next boost.
    if (boostStep(static_cast<float>(boostDistance))) {
        boostOn = false;
        boostTravelled = 0;
    }
}

void GameMain::getSFDis() {
    if (boostStep(static_cast<float>(skillValue))) {
        endSkill();
        boostTravelled = 0;
    }
}

bool GameMain::boostStep(float travel) {
    b2Body* body = hero ? hero->getPhysicsBody() : nullptr;
    if (heroUnpinned && body) {
        if (heroJoint && jointPendingDestroy) {
            jointPendingDestroy = false;
            world->DestroyJoint(heroJoint);
            heroJoint = nullptr;
        }
        body->SetTransform(b2Vec2(hero->position().x / 32, hero->position().y / 32), 0);
    }
    boostTravelled += std::fabs(speed) / 60;

    // Once, the first frame the travel reaches the hand-back point, however it steps there.
    if (!handBackDone && boostTravelled >= travel - kHandBackLead - kHandBackTolerance && body) {
        handBackDone = true;
        body->SetLinearVelocity(b2Vec2(0, 0));
        heroUnpinned = jointPendingDestroy = true;
        const b2Vec2 p = body->GetPosition();
        hero->stopActionByTag(kTagBoostMove);  // a short travel hands back before the move in ends
        hero->setPosition(p.x * 32, p.y * 32);
        engine::Action* move = engine::Sequence::create(
            {engine::EaseOut::create(
                 engine::MoveTo::create(kMoveSeconds, engine::Vec2(boostHomePos.x * 32, p.y * 32)),
                 kMoveEaseRate),
             engine::CallFuncN::create([this](engine::Node* node) { setJCdong(node); })});
        move->setTag(kTagBoostMove);
        hero->runAction(move);
        if (boostEffect)
            boostEffect->runAction(engine::Sequence::create(
                {engine::Blink::create(100 / std::fabs(speed), kFlameBlinks),
                 engine::CallFuncN::create([this](engine::Node* node) { xiaoshi1(node); })}));
    }

    if (static_cast<int>(boostTravelled) < travel) return false;
    if (boostTravelled < travel + kSlowdownTravel) {
        if (!slowdownDone) schedule(&GameMain::showdown);
        return false;
    }
    return true;
}

void GameMain::showdown(float dt) {
    (void)dt;
    speed = static_cast<float>(static_cast<double>(speed) - (static_cast<double>(stageSpeed) - 100) / 60);
    setScrollSpeed(speed);
    if (speed >= stageSpeed) reachStageSpeed();
}

void GameMain::reachStageSpeed() {
    unschedule(&GameMain::showdown);
    setScrollSpeed(stageSpeed);
    magnetForce = kMagnetForce;
    speed = stageSpeed;
    setJbsudu(speed);
    slowdownDone = true;
}

void GameMain::cutBoostShort() {
    // The boost advances on live frames only: whatever stops them (a crash) ends it here, or it
    // would hold the speed, the flames and the submarine's place past the run's end.
    handBackDone = slowdownDone = true;
    boostTravelled = 0;
    xiaoshi1(nullptr);
    reachStageSpeed();
    b2Body* body = hero ? hero->getPhysicsBody() : nullptr;
    if (!body) return;
    hero->stopActionByTag(kTagBoostMove);
    jointPendingDestroy = false;
    body->SetLinearVelocity(b2Vec2(0, 0));
    hero->setPosition(boostHomePos.x * 32, body->GetPosition().y * 32);
    setJCdong(hero);  // handed back at once, joined where it stands
}

void GameMain::updateZ1(float dt) {
    (void)dt;
    b2Body* body = hero ? hero->getPhysicsBody() : nullptr;
    if (!boostEffect || !body) return;
    const b2Vec2& p = body->GetPosition();
    // The parts are moved, not the effect node itself.
    for (engine::Node* part : boostEffect->children()) part->setPosition(p.x * 32 - heroWidth / 4, p.y * 32);
}

void GameMain::setJCdong(engine::Node* node) {
    (void)node;
    // Cleared first so that boostStep stops placing the body, which the new joint holds from now
    // on. Both the move in and the move back end here.
    heroUnpinned = false;
    // The body follows the node a frame late: it is joined where the move ended, or every boost
    // would leave the submarine a little further from its place.
    if (b2Body* body = hero ? hero->getPhysicsBody() : nullptr)
        body->SetTransform(b2Vec2(hero->position().x / 32, hero->position().y / 32), 0);
    makeHeroJoint();
}

void GameMain::xiaoshi1(engine::Node* node) {
    (void)node;
    unschedule(&GameMain::updateZ1);
    if (boostEffect) boostEffect->removeFromParentAndCleanup(true);
    // updateZ1 and the hand-back test this pointer, so it must not outlive the node.
    boostEffect = nullptr;
}

// A null layer, or one that is not a LaserLayer, makes the cast null and nothing is scheduled.
void GameMain::setLaserSchedule(float seconds) {
    // Scheduling a timer already scheduled only changes its interval.
    if (auto* laser = dynamic_cast<LaserLayer*>(laserLayer)) laser->schedule(&LaserLayer::addsprite, seconds);
}
