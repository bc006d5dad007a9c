// The node tree: ordering, lookup, enter/exit, removal and lifetimes, transforms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/RefArray.h"
#include "engine/scene/Scene.h"
#include "support/Headless.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::stepFrames;

namespace {

// Tests the node tree through probes that write their life into a shared list: an entry on enter,
// on exit and on destruction. NodeTest points the journal at its own log for the length of a test,
// so tests can compare the exact order of events. New probes belong to the autorelease pool, which
// drains at the end of a frame, so stepping a frame decides when a probe that nothing else holds
// dies. The table of points further down checks the conversion between world space and a child's
// space.
std::vector<std::string>* journal = nullptr;

class Probe : public Node {
public:
    explicit Probe(std::string name = "") : name_(std::move(name)) {}
    static Probe* make(const std::string& name) {
        // The first reference goes to the pool, so a probe that is neither added to a parent nor
        // retained dies when the frame ends.
        auto* p = new Probe(name);
        p->autorelease();
        return p;
    }
    ~Probe() override {
        // The journal is null outside a test, and a probe that dies then writes nothing.
        if (journal) journal->push_back("~" + name_);
    }
    void onEnter() override {
        // The base call brings the children in, so their entries come before this one. onExit
        // writes first and calls the base afterwards, which puts the parent before its children.
        Node::onEnter();
        if (journal) journal->push_back("enter " + name_);
    }
    void onExit() override {
        if (journal) journal->push_back("exit " + name_);
        Node::onExit();
    }
    void removeSelf(float) { removeFromParentAndCleanup(true); }
    // Takes away the node that holds this one while this one's own callback is still running.
    void removeParent(float) { parent()->removeFromParentAndCleanup(true); }
    void tick(float) { ++ticks; }
    int ticks = 0;

private:
    std::string name_;
};

class FailingInit : public Node {
public:
    bool init() override { return false; }
};

class NodeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        journal = &log;
    }
    void TearDown() override {
        // The base goes first with the journal still set, so probes that die in it can write; log
        // is a member and is still there.
        EngineTest::TearDown();
        journal = nullptr;
    }
    std::vector<std::string> log;
};

TEST_F(NodeTest, ChildrenAreOrderedByZThenArrival) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    root->addChild(a, 2, 1);
    root->addChild(b, -1, 2);
    root->addChild(c, 2, 3);
    root->addChild(d, 0, 1);
    // a and c share z 2 and stay in the order they were added, behind d at 0 and b at -1.
    EXPECT_EQ(root->children(), (std::vector<Node*>{b, d, a, c}));
    EXPECT_EQ(root->childByTag(1), d) << "first match in drawing order";
    EXPECT_EQ(root->childByTag(99), nullptr);
    // Reordering counts as a new arrival: b gets z 2 and goes behind a and c, which had it
    // already.
    root->reorderChild(b, 2);
    EXPECT_EQ(root->children(), (std::vector<Node*>{d, a, c, b}));
    EXPECT_EQ(b->parent(), root);
    EXPECT_EQ(root->childrenCount(), 4u);
}

TEST_F(NodeTest, EnterReachesChildrenFirstAndAddingToARunningParentEntersAtOnce) {
    Probe* parent = Probe::make("parent");
    parent->addChild(Probe::make("child"));
    Scene* scene = Scene::create();
    scene->addChild(parent);
    testing_support::runScene(scene);
    EXPECT_EQ(log, (std::vector<std::string>{"enter child", "enter parent"}));
    EXPECT_TRUE(parent->isRunning());

    log.clear();
    parent->addChild(Probe::make("late"));
    EXPECT_EQ(log, (std::vector<std::string>{"enter late"}));

    log.clear();
    // The whole branch exits before anything is destroyed. The pool let go of parent and child in
    // an earlier frame, so the tree held their last references, while late was made after that
    // frame.
    parent->removeFromParentAndCleanup(true);
    EXPECT_EQ(log, (std::vector<std::string>{"exit parent", "exit child", "exit late", "~parent", "~child"}));
    stepFrames(1);
    EXPECT_EQ(log.back(), "~late") << "still held by the pool until the frame ends";
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsActionsAndTimersForAReturn) {
    Scene* scene = Scene::create();
    testing_support::runScene(scene);
    Probe* p = Probe::make("p");
    scene->addChild(p);
    p->schedule(&Probe::tick, 0);
    // Without this reference the probe would die when the pool drains in the first of the three
    // frames outside the tree.
    p->retain();
    p->removeFromParentAndCleanup(false);
    stepFrames(3);
    EXPECT_EQ(p->ticks, 0) << "paused while out of the tree";
    scene->addChild(p);
    stepFrames(3);
    // An interval of 0 fires once a frame, and the frames spent outside the tree are not made up
    // for.
    EXPECT_EQ(p->ticks, 3);
    p->removeFromParentAndCleanup(true);
    EXPECT_FALSE(p->isScheduled(&Probe::tick));
    p->release();
}

TEST_F(NodeTest, NodeRemovingItselfOrItsParentInsideItsOwnTimerStaysAliveUntilTheCallbackReturns) {
    Scene* scene = Scene::create();
    testing_support::runScene(scene);
    Probe* holder = Probe::make("holder");
    Probe* self = Probe::make("self");
    Probe* orphan = Probe::make("orphan");
    scene->addChild(holder);
    holder->addChild(self);
    holder->addChild(orphan);
    self->scheduleOnce(&Probe::removeSelf, 0);
    // At 60 frames a second 0.1 s is about six frames, so the first step removes only self and the
    // ten after it cover the removal of holder.
    orphan->scheduleOnce(&Probe::removeParent, 0.1f);
    stepFrames(1);
    EXPECT_EQ(holder->childrenCount(), 1u);
    EXPECT_NE(std::find(log.begin(), log.end(), "~self"), log.end());
    stepFrames(10);
    EXPECT_EQ(scene->childrenCount(), 0u);
    EXPECT_NE(std::find(log.begin(), log.end(), "~holder"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "~orphan"), log.end());
}

TEST_F(NodeTest, FactoriesFreeTheObjectWhenInitFailsAndThePoolDrainsEachFrame) {
    EXPECT_EQ(createObject<FailingInit>(), nullptr);
    Probe* p = Probe::make("pooled");
    EXPECT_TRUE(AutoreleasePool::instance().contains(p));
    stepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"~pooled"}));
}

TEST_F(NodeTest, RefArrayRetainsWhatItHolds) {
    RefArray* array = RefArray::create();
    // Keeps the array past the frame in which the pool drains; the release at the end then
    // destroys it together with b.
    array->retain();
    Probe* a = Probe::make("a");
    Probe* b = Probe::make("b");
    array->append(a);
    array->append(b);
    // Once the pool has drained, the array holds the only references, so removeAt destroys a on
    // the spot.
    stepFrames(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(array->count(), 2u);
    EXPECT_EQ(array->indexOf(b), 1);
    EXPECT_EQ(array->objectAt(0), a);
    EXPECT_EQ(array->objectAt(5), nullptr);
    array->removeAt(0);
    EXPECT_EQ(log, (std::vector<std::string>{"~a"}));
    EXPECT_EQ(array->indexOf(a), -1);
    array->release();
    EXPECT_EQ(log.back(), "~b");
}

// The world point loses the parent's position, rotation and scale, then the child's position. In
// "scaled", (130, 4) less (100, 0) is (30, 4), halved (15, 2), and less (10, 0) it is (5, 2). An
// anchor shifts the origin: in "anchor" half of 40 by 20 gives (20, 10).
struct PointCase {
    const char* name;
    Vec2 parentPos;
    float parentScale;
    float parentRotation;
    Vec2 childPos;
    Vec2 childAnchor;
    Size childSize;
    Vec2 world;     // a point in world space
    Vec2 expected;  // the same point in the child's space
};
// Lets gtest print the name of a case in its messages rather than its raw bytes.
std::ostream& operator<<(std::ostream& out, const PointCase& c) { return out << c.name; }

class ConvertToNodeSpace : public NodeTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(ConvertToNodeSpace, GoesThroughEveryParent) {
    const PointCase& c = GetParam();
    Node* parent = Node::create();
    parent->setPosition(c.parentPos);
    parent->setScale(c.parentScale);
    parent->setRotation(c.parentRotation);
    Node* child = Node::create();
    child->setContentSize(c.childSize);
    child->setAnchorPoint(c.childAnchor);
    child->setPosition(c.childPos);
    parent->addChild(child);
    Vec2 local = child->convertToNodeSpace(c.world);
    EXPECT_NEAR(local.x, c.expected.x, 1e-3);
    EXPECT_NEAR(local.y, c.expected.y, 1e-3);
    Vec2 back = child->convertToWorldSpace(local);
    EXPECT_NEAR(back.x, c.world.x, 1e-3);
    EXPECT_NEAR(back.y, c.world.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertToNodeSpace,
    ::testing::Values(PointCase{"plain", {0, 0}, 1, 0, {10, 20}, {0, 0}, {50, 50}, {15, 25}, {5, 5}},
                      PointCase{"anchor", {0, 0}, 1, 0, {100, 100}, {0.5f, 0.5f}, {40, 20}, {100, 100}, {20, 10}},
                      PointCase{"scaled", {100, 0}, 2, 0, {10, 0}, {0, 0}, {10, 10}, {130, 4}, {5, 2}},
                      // Clockwise rotation: the parent's +x axis points down the screen.
                      PointCase{"rotated", {0, 0}, 1, 90, {0, 0}, {0, 0}, {10, 10}, {0, -7}, {7, 0}},
                      PointCase{"rotated and scaled", {50, 50}, 2, 90, {1, 0}, {0, 0}, {10, 10}, {50, 44}, {2, 0}}),
    [](const auto& info) {
        // gtest allows only letters, digits and underscores in these names, so the spaces of the
        // readable ones are replaced.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(NodeTest, BoundingBoxAndLayersIgnoringTheirAnchor) {
    Node* n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 100);
    n->setScale(2);
    // Doubled, the size is 80 by 40; the centre anchor puts the origin at 100 - 40 and 100 - 20.
    EXPECT_EQ(n->boundingBox(), Rect(60, 80, 80, 40));

    Layer* layer = Layer::create();
    layer->setPosition(10, 10);
    EXPECT_EQ(layer->contentSize(), Size(1280, 720));
    EXPECT_EQ(layer->boundingBox(), Rect(10, 10, 1280, 720)) << "placed by its origin";
    // A layer's anchor is its centre from the start, but it has no say in the placing until this
    // call.
    layer->setIgnoreAnchorPointForPosition(false);
    EXPECT_EQ(layer->boundingBox(), Rect(10 - 640, 10 - 360, 1280, 720)) << "placed by its centre";
}

}  // namespace
