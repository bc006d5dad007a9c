// Bodies owned by their nodes: whichever way a node leaves (removed with cleanup, with its parent,
// with its scene, from inside a contact callback while the world steps, destroyed), its body goes
// once and no body names a freed node; when the world ends first, nodes still alive forget their
// bodies. The run's coins and submarine on the same footing.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "run/GameMain.h"
#include "submarine/BodyFollower.h"
#include "submarine/BodyRegistry.h"
#include "submarine/CCCcoin.h"
#include "submarine/CoinRunFixture.h"
#include "submarine/Hero.h"
#include "support/Headless.h"

using testing_support::stepFrames;

namespace {

constexpr float kStep = 1.0f / 60;

// A world object with a one-metre box body; it knows which of its kind are still allocated.
class Buoy : public BodyFollower<engine::Node> {
public:
    static Buoy* make(BodyRegistry* bodies, b2Vec2 at) {
        auto* buoy = new Buoy();
        buoy->autorelease();
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = at;
        buoy->setFollowedBody(bodies->createBody(def, buoy));
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        buoy->followedBody()->CreateFixture(&box, 1);
        return buoy;
    }
    Buoy() { alive().insert(this); }
    ~Buoy() override { alive().erase(this); }
    static std::set<const engine::Node*>& alive() {
        static std::set<const engine::Node*> nodes;
        return nodes;
    }
};

// Every body names a node still allocated that holds it, or none (a reef, a body let go). A new
// buoy may come at a freed owner's address, so being allocated is not enough.
void expectNoBodyNamesAFreedNode(b2World& world) {
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext())
        if (engine::Node* owner = bodyOwner(body)) {
            const bool allocated = Buoy::alive().count(owner) > 0;
            EXPECT_TRUE(allocated) << "freed owner";
            if (allocated) {
                EXPECT_EQ(static_cast<Buoy*>(owner)->followedBody(), body) << "not its owner's body";
            }
        }
}

// The scene: a layer with a buoy, and a group holding a second buoy.
class OwnedBodyTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        build();
    }
    void TearDown() override {
        EngineTest::TearDown();
        EXPECT_TRUE(Buoy::alive().empty());
    }
    void build() {
        scene = engine::Scene::create();
        layer = engine::Node::create();
        group = engine::Node::create();
        scene->addChild(layer);
        layer->addChild(group);
        keeper = Buoy::make(bodies, {0, 0});
        layer->addChild(keeper);
        target = Buoy::make(bodies, {5, 0});
        group->addChild(target);
        testing_support::runScene(scene);  // the pool drains: the tree alone holds the nodes
    }
    b2World& world() { return *bodies->world(); }
    int bodyCount() { return world().GetBodyCount(); }

    engine::RefPtr<BodyRegistry> bodies{BodyRegistry::create(b2Vec2(0, 0))};
    engine::Scene* scene = nullptr;
    engine::Node* layer = nullptr;
    engine::Node* group = nullptr;
    Buoy* keeper = nullptr;
    Buoy* target = nullptr;
};

TEST_F(OwnedBodyTest, EveryWayOfLeavingTakesTheBodyOnce) {
    struct Way {
        const char* name;
        std::function<void()> leave;
        int buoysLeft;
    };
    const Way ways[] = {
        {"removed with cleanup", [this] { target->removeFromParentAndCleanup(true); }, 1},
        {"its parent removed", [this] { group->removeFromParentAndCleanup(true); }, 1},
        {"the scene replaced",
         [] {
             engine::Director::instance().replaceScene(engine::Scene::create());
             stepFrames(1);
         },
         0},
        {"removed without cleanup, then released",
         [this] {
             target->retain();
             target->removeFromParentAndCleanup(false);
             EXPECT_NE(target->followedBody(), nullptr) << "kept while the node may come back";
             EXPECT_EQ(bodyCount(), 2);
             target->release();
         },
         1},
        {"removed with cleanup while kept alive",
         [this] {
             engine::RefGuard keep(target);
             target->setPosition(30, 40);
             target->removeFromParentAndCleanup(true);
             EXPECT_EQ(target->followedBody(), nullptr);
             EXPECT_EQ(bodyCount(), 1);
             // Drawn by its own position again, not by a freed body.
             EXPECT_EQ(target->nodeToParentTransform().apply({0, 0}), engine::Vec2(30, 40));
         },
         1},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        engine::Director::instance().reset();
        ASSERT_TRUE(Buoy::alive().empty());
        ASSERT_EQ(bodyCount(), 0);
        build();
        ASSERT_EQ(bodyCount(), 2);
        way.leave();
        stepFrames(1);
        EXPECT_EQ(static_cast<int>(Buoy::alive().size()), way.buoysLeft);
        EXPECT_EQ(bodyCount(), way.buoysLeft) << "one body per live node";
        EXPECT_EQ(bodies->ownedCount(), static_cast<std::size_t>(way.buoysLeft));
        expectNoBodyNamesAFreedNode(world());
    }
}

// Removes the buoy it meets first and checks every owner it is shown.
class RemovingListener : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override {
        for (b2Fixture* fixture : {contact->GetFixtureA(), contact->GetFixtureB()}) {
            engine::Node* owner = bodyOwner(fixture->GetBody());
            if (!owner) continue;
            ++ownersSeen;
            EXPECT_TRUE(Buoy::alive().count(owner)) << "a contact named a freed node";
            if (removed) continue;
            removed = owner;
            EXPECT_TRUE(world->IsLocked());
            owner->removeFromParentAndCleanup(true);  // frees it: only its parent held it
            EXPECT_FALSE(Buoy::alive().count(owner));
        }
    }
    b2World* world = nullptr;
    const engine::Node* removed = nullptr;
    int ownersSeen = 0;
};

TEST_F(OwnedBodyTest, NodeRemovedInAContactCallbackLosesItsBodyRightAfterTheStep) {
    // Two reefs under the target, so the world meets it twice in the same step.
    for (float dx : {-0.3f, 0.3f}) {
        b2BodyDef def;
        def.position.Set(5 + dx, 0);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        world().CreateBody(&def)->CreateFixture(&box, 0);
    }
    RemovingListener listener;
    listener.world = &world();
    world().SetContactListener(&listener);

    bodies->step(kStep, 8, 1);
    world().SetContactListener(nullptr);

    EXPECT_EQ(listener.removed, target);
    EXPECT_EQ(listener.ownersSeen, 1) << "the second contact no longer names the freed node";
    EXPECT_EQ(bodies->pendingCount(), 0u);
    EXPECT_EQ(bodyCount(), 3) << "the keeper and the two reefs";
    expectNoBodyNamesAFreedNode(world());
    bodies->step(kStep, 8, 1);
    EXPECT_EQ(bodyCount(), 3);
}

TEST_F(OwnedBodyTest, WorldEndedFirstLeavesLiveNodesWithoutABody) {
    // One buoy kept alive out of the tree, one still in the running scene.
    engine::RefGuard keep(target);
    target->removeFromParentAndCleanup(false);
    target->setPosition(12, 34);
    keeper->setPosition(56, 78);
    bodies = nullptr;  // the last reference: the registry goes and the world with it

    for (Buoy* buoy : {target, keeper}) {
        EXPECT_EQ(buoy->followedBody(), nullptr);
        engine::Vec2 at = buoy->nodeToWorldTransform().apply({0, 0});
        EXPECT_EQ(at, buoy->position());
    }
    stepFrames(1);  // drawn from their own positions
    // Released, and the keeper cleaned up with its scene, with no world to go back to.
    engine::Director::instance().replaceScene(engine::Scene::create());
    stepFrames(1);
}

// ---------------------------------------------------------------- the run's coins and submarine

class RunBodiesTest : public coin_testing::CoinRunTest {
protected:
    int bodyCount() const { return run->world->GetBodyCount(); }
    // A submarine in the run, entered (its picture is a blank sprite: the package has none).
    Hero* addHero(engine::Vec2 at) {
        auto* hero = new Hero(run->bodies, 0);
        hero->autorelease();
        hero->setPosition(at);
        run->addChild(hero, 4, kTagHero);
        return hero;
    }
};

// Collects the coins the submarine touches, as the run scene does, from inside the step.
class CollectingListener : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override {
        for (b2Fixture* fixture : {contact->GetFixtureA(), contact->GetFixtureB()})
            if (auto* coin = dynamic_cast<CCCcoin*>(bodyOwner(fixture->GetBody()))) {
                coin->isCollected = true;
                run->addJBsunny(coin->position());
                run->removeCoin(coin);
                ++collected;
            }
    }
    GameMain* run = nullptr;
    int collected = 0;
};

TEST_F(RunBodiesTest, CoinsCollectedDuringTheStepGoWithTheirBodiesAfterIt) {
    Hero* hero = addHero({400, 300});
    for (float x : {390.0f, 410.0f, 900.0f}) run->setPhysices("coinJ1.png", {x, 300}, 2, 0);
    stepFrames(1);
    ASSERT_EQ(bodyCount(), 4);
    CollectingListener listener;
    listener.run = run;
    run->world->SetContactListener(&listener);

    run->bodies->step(kStep, 8, 1);
    run->world->SetContactListener(nullptr);

    EXPECT_EQ(listener.collected, 2);
    ASSERT_EQ(coins().size(), 1u);
    EXPECT_EQ(bodyCount(), 2) << "the submarine and the far coin";
    for (b2Body* body = run->world->GetBodyList(); body; body = body->GetNext())
        EXPECT_TRUE(bodyOwner(body) == hero || bodyOwner(body) == coins().front());
    stepFrames(31);  // the sparkles end
    EXPECT_EQ(batch->childrenCount(), 1u);
}

// One submarine and one coin left in the run (cleaned up with it), one of each taken off it
// beforehand and so still holding a body when the world goes; all four kept alive by a retain.
TEST_F(RunBodiesTest, WorldObjectsKeptAliveAfterTheRunAreSafe) {
    Hero* heroes[] = {addHero({400, 300}), addHero({200, 100})};
    run->setPhysices("coinJ1.png", {600, 300}, 2, 0);
    run->setPhysices("coinJ1.png", {700, 200}, 2, 0);
    run->addJBsunny({600, 300});
    stepFrames(1);
    std::vector<CCCcoin*> laid = coins();
    ASSERT_EQ(laid.size(), 2u);
    ASSERT_EQ(bodyCount(), 4);
    std::vector<engine::RefPtr<engine::Node>> kept = {heroes[0], heroes[1], laid[0], laid[1]};
    heroes[1]->removeFromParentAndCleanup(false);
    laid[1]->removeFromParentAndCleanup(false);
    ASSERT_NE(heroes[1]->getPhysicsBody(), nullptr);
    ASSERT_NE(laid[1]->getPhysicesBody(), nullptr);
    EXPECT_EQ(bodyCount(), 4);

    engine::Director::instance().replaceScene(engine::Scene::create());
    stepFrames(1);  // the run and its world are gone
    ASSERT_FALSE(ISrunding);

    for (Hero* hero : heroes) {
        EXPECT_EQ(hero->getPhysicsBody(), nullptr);
        EXPECT_TRUE(hero->getHullFixtures().empty());
        EXPECT_EQ(hero->nodeToWorldTransform().apply({0, 0}), hero->position());
    }
    for (CCCcoin* coin : laid) {
        EXPECT_EQ(coin->getPhysicesBody(), nullptr);
        EXPECT_EQ(coin->nodeToParentTransform().apply(coin->anchorPointInPoints()), coin->position());
    }
    kept.clear();
}

}  // namespace
