// The run layer's frame: the world and its walls, the per-frame step (distance, coins, contacts),
// the steering by touch, and the dispatch of what the submarine touched.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "hazards/Sprite.h"
#include "hazards/SpriteFish.h"
#include "run/GameMain.h"
#include "run/RunAssembly.h"
#include "run/RunContactListener.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/SaveStore.h"
#include "shell/VisibleRect.h"
#include "submarine/CCCcoin.h"
#include "submarine/Dress.h"
#include "submarine/Hero.h"
#include "submarine/Props.h"
#include "submarine/ProsLayer.h"

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 1;
// Positions are in metres at 32 points each, so the limit lies 200 points left of x = 0.
constexpr float kCoinCullX = -6.25f;  // metres: a coin this far left has left the screen
// Below this distance (metres) coin and submarine coincide: there is no direction to pull in.
constexpr float kMinMagnetDistance = 1e-4f;
constexpr float kCeilingSlowdown = 0.95f;
constexpr float kMaxSinkSpeed = -25;
constexpr float kCeilingBounceSeconds = 0.1f;

// Each body once, in the order of its first contact.
void queueOnce(std::vector<b2Body*>& queued, b2Body* body) {
    // A hull of several fixtures can touch one body more than once in a frame. takeAwayQueued
    // removes what it finds here, so a body listed twice would be read again after its node had
    // taken it away.
    if (std::find(queued.begin(), queued.end(), body) == queued.end()) queued.push_back(body);
}

void setVelocity(Hero* hero, b2Vec2 v) {
    if (b2Body* body = hero ? hero->getPhysicsBody() : nullptr) body->SetLinearVelocity(v);
}

void tilt(Hero* hero, float degrees) {
    if (hero && hero->shipSprite) hero->shipSprite->setRotation(degrees);
}

bool effectsOn(const AppDelegate* app) {
    return app && app->effectsOn;
}

void playEffect(const AppDelegate* app, const char* file) {
    if (effectsOn(app)) engine::AudioEngine::instance().playEffect(file);
}

engine::Vec2 inPoints(const b2Body* body) {
    const b2Vec2& p = body->GetPosition();
    return {p.x * 32, p.y * 32};
}

}  // namespace

// ---------------------------------------------------------------- the world

void GameMain::initPhysices() {
    // Builds one body at the origin, static by Box2D's default, so the edge coordinates below are
    // world metres. wallOwned_ keeps the body alive; wallBody is only a plain pointer to it.
    if (!world) return;
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(true);
    b2BodyDef def;
    def.position.Set(0, 0);
    wallOwned_ = bodies->createBody(def, nullptr);
    wallBody = wallOwned_.get();
    if (!wallBody) return;

    const engine::Size visible = VisibleRect::getVisibleRect().size;
    const float w = visible.width / 32;
    const float h = visible.height / 32;
    // The floor and ceiling stand an eighth of the height in from the screen's edges. With a
    // visible height of 640 points the floor is at 80 points (2.5 m) and the ceiling at 560 points
    // (17.5 m).
    const float floorY = visible.height / 8 / 32;
    const float ceilingY = (visible.height - visible.height / 8) / 32;
    // The shape may live on the stack because CreateFixture clones it.
    auto edge = [this](b2Vec2 from, b2Vec2 to) {
        b2EdgeShape shape;
        shape.SetTwoSided(from, to);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 0;
        return wallBody->CreateFixture(&fixture);
    };
    // These two handles are what wallContact compares against. The side edges are not kept, so a
    // touch on them gets no special answer there.
    floorFixture = edge({0, floorY}, {w, floorY});
    ceilingFixture = edge({0, ceilingY}, {w, ceilingY});
    edge({0, h}, {0, 0});
    edge({w, h}, {w, 0});
}

// ---------------------------------------------------------------- the frame

void GameMain::update(float dt) {
    // Until the run starts the node leads and the body is placed on it each frame. Afterwards one
    // frame goes through the physics step, the crash branches, distance, coins and contacts, in
    // that order.
    b2Body* heroBody = hero ? hero->getPhysicsBody() : nullptr;
    if (!runStarted) {
        if (heroBody) heroBody->SetTransform(b2Vec2(hero->position().x / 32, hero->position().y / 32), 0);
        return;
    }
    // The flag is cleared before the callback so that one return to the game opens the menu once;
    // the rest of this frame is skipped.
    if (isBackComing) {
        isBackComing = false;
        menuZTCallback(nullptr);
        return;
    }
    // The step uses the timeStep member, not dt. setSWdong sets it to 0 to freeze the world behind
    // the revive offer, and fhDoing puts 1/60 back.
    bodies->step(timeStep, kVelocityIterations, kPositionIterations);
    // This test must come before the one for crashed. crashStart sets dying while crashed stays
    // true until Restart, so in the other order the crash animation would begin again every frame.
    if (dying) {
        brakeStep();
        return;
    }
    if (crashed) {
        crashStart();
        return;
    }

    const float h = VisibleRect::getVisibleRect().size.height;
    // Just under the ceiling a climb is held at 3 m/s, whatever speed HC has built up. With a
    // height of 640 points the ceiling is at 560 and the hold begins at 532. After a ceiling push
    // it stays out of the way, or it would cancel the downward velocity.
    if (heroBody && heroBody->GetPosition().y * 32 >= kCeilingSlowdown * (h - h / 8) && fingerDown &&
        !ceilingPushed)
        heroBody->SetLinearVelocity(b2Vec2(0, 3));

    if (boostOn) getDis();
    if (skillOn && shipUsed == 2) getSFDis();

    // Distance grows by frame, not by dt: a speed of -36 adds 0.6 per frame, or 36 in sixty
    // frames. The sign only gives the scroll direction, hence the absolute value.
    distanceAccumulator += std::fabs(speed) / 60;
    const int whole = static_cast<int>(distanceAccumulator);
    if (metres != whole && !crashed) {
        // Multiplying before dividing loses a fraction only once: a whole of 100 gives 66 metres,
        // and the label below, which runs one ahead, reads 67M.
        metres = 2 * whole / 3;
        currentSpace = metres;
        if (speed >= -37 || (speed == -100 && !lastStageReached)) setSuduDis();
        if (distanceLabel) distanceLabel->setString(itostring(metres + 1) + "M");
        setXMLspace(metres);
    }

    walkCoins();
    dispatchContacts(dt);
    dealTaskEveryTimes();
}

// Drops the coins that have scrolled away and, while the magnet is on, pushes those in reach
// towards the submarine.
void GameMain::walkCoins() {
    engine::SpriteBatchNode* batch = coinBatchNode();
    if (!batch) return;
    // A copy: removing a coin changes the batch's children.
    std::vector<engine::RefPtr<engine::Node>> children(batch->children().begin(), batch->children().end());
    for (const engine::RefPtr<engine::Node>& child : children) {
        // The copy holds references, so a coin taken out of the batch during the walk is still a
        // valid node; the parent test is what skips it.
        if (child->tag() != kTagCoin || child->parent() != batch) continue;
        auto* coin = dynamic_cast<CCCcoin*>(child.get());
        b2Body* body = coin ? coin->getPhysicesBody() : nullptr;
        if (!body) continue;
        if (body->GetPosition().x < kCoinCullX) {
            coin->removeFromParentAndCleanup(true);  // its body goes with it
            continue;
        }
        b2Body* heroBody = hero && childByTag(kTagHero) ? hero->getPhysicsBody() : nullptr;
        // This ends the whole walk, not just this coin's turn. With the magnet off, later children
        // are therefore examined only once the coins ahead of them have been culled.
        if (!magnetOn || crashed || !heroBody) return;
        if (!judgeDistance(heroBody->GetPosition(), body->GetPosition(), hero->getxiFdiance())) continue;
        b2Vec2 toHero = heroBody->GetPosition() - body->GetPosition();
        const float length = toHero.Length();
        if (length < kMinMagnetDistance) continue;
        // Dividing by the length leaves only the direction, so the pull is equally strong at any
        // distance. An offset of (3, 4) with a force of 10 becomes (6, 8). The minimum distance
        // above keeps the divisor from reaching zero.
        toHero *= static_cast<float>(magnetForce) / length;
        body->ApplyForce(toHero, body->GetWorldCenter(), true);
    }
}

// ---------------------------------------------------------------- contacts

bool GameMain::isHeroFixture(const b2Fixture* fixture) const {
    if (!hero || !fixture) return false;
    const std::vector<b2Fixture*>& hull = hero->getHullFixtures();
    return std::find(hull.begin(), hull.end(), fixture) != hull.end();
}

// Works in two passes: the walk marks and queues what was touched, and takeAwayQueued removes it
// afterwards, so that no coin or pickup body is destroyed while records naming it are still being
// read.
void GameMain::dispatchContacts(float dt) {
    if (!contactListener) return;
    std::vector<b2Body*> queued;
    // A copy of the records: a record whose pair has stopped touching meanwhile is skipped.
    const std::vector<Mycontact> records = contactListener->contacts;
    for (const Mycontact& record : records) {
        const std::vector<Mycontact>& live = contactListener->contacts;
        if (std::find(live.begin(), live.end(), record) == live.end()) continue;
        b2Fixture* a = record.fixtureA;
        b2Fixture* b = record.fixtureB;
        // Walls are recognised by fixture alone, so they are handled before the check that drops
        // pairs lacking an owner node.
        if (wallContact(a, b)) continue;
        engine::Node* nodeA = bodyOwner(a->GetBody());
        engine::Node* nodeB = bodyOwner(b->GetBody());
        if (!nodeA || !nodeB) continue;
        Dispatch result = dispatchPair(nodeA, nodeB, queued);
        // Box2D may report the submarine as either fixture, so the pair is tried both ways round.
        // Only NoMatch leads to the second try; a pair already handled must not be handled twice.
        if (result == Dispatch::NoMatch) result = dispatchPair(nodeB, nodeA, queued);
        // The remaining records are left for this frame, but what has been queued so far is still
        // taken away below.
        if (result == Dispatch::EndWalk) break;
    }
    takeAwayQueued(queued, dt);
}

// Returns true when the pair is the hull against floor or ceiling, which tells the caller to look
// no further. The floor stops the submarine; the ceiling knocks it down while the finger is held.
bool GameMain::wallContact(b2Fixture* a, b2Fixture* b) {
    if ((a == floorFixture && isHeroFixture(b)) || (b == floorFixture && isHeroFixture(a))) {
        if (!crashed) setVelocity(hero, b2Vec2(0, 0));
        return true;
    }
    if ((a == ceilingFixture && isHeroFixture(b)) || (b == ceilingFixture && isHeroFixture(a))) {
        if (crashed) return true;
        if (fingerDown) {
            // Only the first touch pushes down. ceilingPushed then keeps HC from adding climb
            // until touchEnded clears it, while collisionSJ sends the submarine up again after 0.1
            // s. The isScheduled test keeps a lasting contact from queueing that timer again.
            if (!ceilingPushed) {
                setVelocity(hero, b2Vec2(0, -3));
                ceilingPushed = true;
            }
            b2Body* body = hero->getPhysicsBody();
            if (body && body->GetLinearVelocity().y < 0 && !isScheduled(&GameMain::collisionSJ))
                scheduleOnce(&GameMain::collisionSJ, kCeilingBounceSeconds);
        }
        tilt(hero, 0);
        return true;
    }
    return false;
}

// Expects the submarine first and answers NoMatch otherwise. Done also covers touches that are
// deliberately ignored. The crashed tests matter within one walk: a deadly record may come before
// a coin or pickup, and later frames return from update before reaching this point.
GameMain::Dispatch GameMain::dispatchPair(engine::Node* heroNode, engine::Node* other,
                                          std::vector<b2Body*>& queued) {
    if (heroNode != childByTag(kTagHero)) return Dispatch::NoMatch;
    const int tag = other->tag();
    if (tag == kTagCoin) {
        auto* coin = dynamic_cast<CCCcoin*>(other);
        if (crashed || !coin || coin->isCollected || !coin->getPhysicesBody()) return Dispatch::Done;
        playEffect(app, "soundfx/11CoinCollision.ogg");
        // The coin stays in the world until the walk is over, so this mark is what stops a second
        // hull fixture from collecting it again.
        coin->isCollected = true;
        queueOnce(queued, coin->getPhysicesBody());
        addJBsunny(inPoints(coin->getPhysicesBody()));
        return Dispatch::Done;
    }
    // This is a range test: it relies on the pickup tags being consecutive from shield to gem, and
    // a tag added between them is treated as a pickup.
    if (tag >= kTagShieldPickup && tag <= kTagGemPickup) {
        auto* prop = dynamic_cast<Props*>(other);
        if (crashed || !prop || prop->isTaken || !prop->getPhysicsBody()) return Dispatch::Done;
        playEffect(app, "soundfx/12DJcollision.ogg");
        const engine::Vec2 at = inPoints(prop->getPhysicsBody());
        if (Dress* flash = Dress::initdress(kDressPropTouch, at, 0, 0, 0)) addChild(flash, kRunZ.effects);
        prop->isTaken = true;
        queueOnce(queued, prop->getPhysicsBody());
        const bool sameSkill = skillOn && ((tag == kTagShieldPickup && shipUsed == 1) ||
                                           (tag == kTagBoostPickup && shipUsed == 2) ||
                                           (tag == kTagMagnetPickup && shipUsed == 3));
        // A pickup matching the running ship skill has already been marked and queued, so it is
        // still removed and counted, but its effect is not started.
        if (sameSkill) return Dispatch::EndWalk;
        pickupEffect(tag, at);
        return Dispatch::Done;
    }
    if (tag == kTagFishBody) {
        auto* fish = dynamic_cast<SpriteFish*>(other);
        if (crashed || !fish || fish->isHit) return Dispatch::Done;
        // Marked even when hits are not being counted, so a fish touched then is not counted by a
        // later record.
        fish->isHit = true;
        if (fishHitCounting) {
            playEffect(app, "soundfx/13YUcollision.ogg");
            if (b2Body* body = fish->getPhysicsBody())
                if (Dress* flash = Dress::initdress(kDressTouch, inPoints(body), 0, 0, 0))
                    addChild(flash, kRunZ.effects);
            setXMLzsw();
        }
        return Dispatch::Done;
    }
    if (tag == kTagPole || tag == kTagWarning || tag == kTagTorpedo) {
        auto* obstacle = dynamic_cast<Sprite*>(other);
        // A protected touch leaves isHit unset, so an obstacle still overlapping when the
        // protection ends can strike then. Once it has struck, isHit keeps it from striking again,
        // as after a hit that the shield absorbed.
        if (!obstacle || crashed || boostOn || reviveGuard || (skillOn && shipUsed == 2) || obstacle->isHit)
            return Dispatch::Done;
        deadlyContact();
        obstacle->isHit = true;
        return Dispatch::Done;
    }
    // Unlike the obstacles above, a beam is not held off by the boost skill of ship 2, which is
    // why deadlyContact has to be able to end that skill.
    if (tag == kTagLaserBeam || tag == kTagLaserBeam2) {
        if (!crashed && !boostOn && !reviveGuard) deadlyContact();
        return Dispatch::Done;
    }
    return Dispatch::NoMatch;
}

void GameMain::takeAwayQueued(const std::vector<b2Body*>& queued, float dt) {
    engine::SpriteBatchNode* batch = coinBatchNode();
    for (b2Body* body : queued) {
        engine::Node* node = bodyOwner(body);
        if (!node) continue;
        // The tag is read before anything is removed, since the node may not outlive its removal.
        const int tag = node->tag();
        if (tag == kTagCoin) {
            // The coin's cleanup takes its body with it.
            if (batch && node->parent() == batch) batch->removeChild(node, true);
            setXMLjb(0);
            setXMLship(0);
            chargeStep(dt);
        } else if (auto* prop = dynamic_cast<Props*>(node)) {
            propsPicked = saturatingAdd(propsPicked, 1);
            setXMLprops(tag);
            if (propsLayer) propsLayer->removeProp(prop);
        }
    }
}

// Either spends the shield or marks the crash. The crash animation does not start here: the next
// update sees crashed and calls crashStart.
void GameMain::deadlyContact() {
    playEffect(app, "soundfx/08SW.ogg");
    b2Body* body = hero ? hero->getPhysicsBody() : nullptr;
    if (shieldOn) {
        fhzDeal();
    } else {
        // The boost skill runs on live frames, which end here: it ends first, handing the
        // submarine back home, so the crash keeps that place and a revive returns to it.
        if (skillOn && shipUsed == 2) cutSkillShort();
        crashed = true;
        setVelocity(hero, b2Vec2(0, 0));
        setQPhzdoing();
        if (hero) hero->setPSship();
    }
    // Kept in metres and read last, after a boost skill may have moved the submarine. crashStart
    // places the submarine here, and fhDoing moves it back here on a revive.
    if (body) savedHeroPos = body->GetPosition();
}

// ---------------------------------------------------------------- steering

bool GameMain::touchBegan(engine::Touch* touch) {
    (void)touch;
    if (!runStarted || crashed) return false;
    fingerDown = true;
    if (effectsOn(app) && !engineSoundStarted) {
        engineSoundStarted = true;
        engine::AudioEngine::instance().resumeEffect(engineSoundId);
    }
    setVelocity(hero, b2Vec2(0, 2));
    tilt(hero, -2);
    return true;
}

// Letting go sinks the submarine at 2 m/s, or at 5 after a ceiling push. Clearing ceilingPushed
// hands the steering back to HC and HC2.
void GameMain::touchEnded(engine::Touch* touch) {
    (void)touch;
    if (ceilingPushed) {
        setVelocity(hero, b2Vec2(0, -5));
        ceilingPushed = false;
    } else {
        setVelocity(hero, b2Vec2(0, -2));
    }
    tilt(hero, 2);
    fingerDown = false;
}

void GameMain::touchCancelled(engine::Touch* touch) {
    // A cancelled touch must end like a lifted one, or fingerDown would stay set and the submarine
    // would go on climbing.
    touchEnded(touch);
}

void GameMain::HC(float dt) {
    (void)dt;
    b2Body* body = hero ? hero->getPhysicsBody() : nullptr;
    if (!body || !fingerDown || ceilingPushed) return;
    const b2Vec2 v = body->GetLinearVelocity();
    // The absolute value turns a sinking submarine upwards at once instead of slowing it first: -4
    // with a steerAccel of 0.5 becomes 4.5.
    body->SetLinearVelocity(b2Vec2(v.x, std::fabs(v.y) + steerAccel));
}

void GameMain::HC2(float dt) {
    (void)dt;
    b2Body* body = hero ? hero->getPhysicsBody() : nullptr;
    if (!body || fingerDown || ceilingPushed) return;
    b2Vec2 v = body->GetLinearVelocity();
    v.y -= steerAccel;
    // Sinking gathers speed up to a limit: from -24.8 with a steerAccel of 0.5 the result would be
    // -25.3 and is held at -25.
    if (v.y <= kMaxSinkSpeed) v.y = kMaxSinkSpeed;
    body->SetLinearVelocity(v);
}

void GameMain::collisionSJ(float dt) {
    (void)dt;
    unschedule(&GameMain::collisionSJ);
    // The finger may have lifted during the delay; touchEnded has then set its own sinking speed,
    // which must stand.
    if (fingerDown) setVelocity(hero, b2Vec2(0, 3));
}
