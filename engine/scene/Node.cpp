/*
 * Keeps a tree of reference-counted nodes and carries lifecycle, transforms, actions and drawing
 * through it. Children sit in one list sorted by z order, which drawing relies on; a parent holds
 * one reference to each child, and the child points back without owning. Entering and leaving pass
 * from parent to child, and running_ decides whether a newly added child is entered at once.
 * Actions are held and stepped here, while timers and update calls are forwarded to the Director's
 * scheduler. Callbacks may change the tree or the action list, so code that calls out works on
 * retained copies or looks things up again afterwards.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/core/Director.h"

namespace engine {

namespace {
// Shared by all nodes: each insertion, including a reorder, takes the next number, so a larger
// arrival_ means inserted later.
std::uint64_t nextArrival = 0;

// Holds a retained copy of a child list, so callbacks may change the tree while we walk it.
class ChildSnapshot {
public:
    explicit ChildSnapshot(const std::vector<Node*>& children) : nodes_(children) {
        for (Node* n : nodes_) n->retain();
    }
    ~ChildSnapshot() {
        for (Node* n : nodes_) n->release();
    }
    const std::vector<Node*>& nodes() const { return nodes_; }

private:
    std::vector<Node*> nodes_;
};
}  // namespace

Node* Node::create() { return createObject<Node>(); }

Node::Node() = default;

// Both lists are swapped into locals first, so whatever a release sets off finds them empty.
// Actions are released here without stop(). Children that others still hold live on with no
// parent.
Node::~Node() {
    Director& director = Director::instance();
    director.scheduler().forget(this);
    if (inActionList_) director.actionManager().remove(this);
    std::vector<Action*> actions;
    actions.swap(actions_);
    for (Action* a : actions) a->release();
    std::vector<Node*> children;
    children.swap(children_);
    for (Node* child : children) {
        child->parent_ = nullptr;
        child->release();
    }
}

// ---------------------------------------------------------------- tree

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kNoTag); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kNoTag); }

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    if (child->parent_) {
        std::fprintf(stderr, "engine: addChild of a node that already has a parent, ignored\n");
        return;
    }
    // The reference is taken before the child is listed. onEnter comes last, when the child is
    // already linked, sorted and announced through onChildAdded.
    child->retain();
    child->tag_ = tag;
    insertChild(child, zOrder);
    child->parent_ = this;
    onChildAdded(child);
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    child->arrival_ = nextArrival++;
    // upper_bound lands after equal z orders, so ties keep insertion order: adding 0 to {0, 0, 5}
    // puts the child at index 2.
    auto pos = std::upper_bound(children_.begin(), children_.end(), zOrder,
                                [](int z, const Node* n) { return z < n->zOrder_; });
    children_.insert(pos, child);
}

// The parent's reference carries over, so nothing is retained or released. Even with an unchanged
// z order the child moves behind its equals.
void Node::reorderChild(Node* child, int zOrder) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    insertChild(child, zOrder);
}

// When tags repeat, the first child in list order wins, which is the one with the lowest z order.
Node* Node::childByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    if (std::find(children_.begin(), children_.end(), child) == children_.end()) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(childByTag(tag), cleanup); }

void Node::detachChild(Node* child, bool cleanup) {
    // Keeps the child alive through the callbacks below, which may themselves drop the parent's
    // reference.
    RefGuard guard(child);
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit or cleanup may have changed the list: look the child up again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // If a callback already removed the child, that nested call gave back the reference; releasing
    // again here would be one too many.
    if (it == children_.end() || child->parent_ != this) return;
    children_.erase(it);
    child->parent_ = nullptr;
    onChildRemoved(child);
    child->release();
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The list is read afresh each round because detaching runs callbacks that may add or remove
    // siblings.
    while (!children_.empty()) {
        Node* child = children_.back();
        detachChild(child, cleanup);
    }
}

// ---------------------------------------------------------------- lifecycle

void Node::onEnter() {
    // Running first, so a child added by a sibling's onEnter is entered by addChild itself.
    running_ = true;
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes())
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
    // Cleared before the children leave, so a child added by one of their onExit callbacks is not
    // entered.
    running_ = false;
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes())
        if (child->parent_ == this && child->running_) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    unscheduleUpdate();
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes()) child->cleanup();
}

// ---------------------------------------------------------------- geometry

AffineTransform Node::nodeToParentTransform() const {
    // Positive angles turn clockwise with y up: at 90 degrees and scale 1, a = 0 and b = -1, so
    // the point (1, 0) goes to (0, -1).
    float radians = rotation_ * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(radians), s = std::sin(radians);
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    Vec2 anchor = anchorPointInPoints();
    Vec2 origin = position_;
    // Shifts only the placement; rotation and scale still pivot on the anchor.
    if (ignoreAnchor_) origin = origin + anchor;
    // Chosen so the anchor lands exactly on origin. With anchor (50, 20), scale 2, no rotation and
    // origin (100, 100), the translation is (0, 60), and the anchor maps to (100, 100).
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().after(t);
    return t;
}

// In the parent's space, from this node's content size alone; children reaching outside it are not
// counted.
Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    action->retain();
    actions_.push_back(action);
    action->startWithTarget(this);
    if (!inActionList_) {
        inActionList_ = true;
        Director::instance().actionManager().add(this);
    }
    return action;
}

void Node::stopAllActions() {
    std::vector<Action*> actions;
    // Swapped out first, so an action started from within a stop() goes into the emptied list and
    // survives this call.
    actions.swap(actions_);
    for (Action* a : actions) {
        a->stop();
        a->release();
    }
}

void Node::stopAction(Action* action) {
    auto it = std::find(actions_.begin(), actions_.end(), action);
    if (it == actions_.end()) return;
    actions_.erase(it);
    action->stop();
    action->release();
}

void Node::stopActionByTag(int tag) {
    if (Action* a = actionByTag(tag)) stopAction(a);
}

Action* Node::actionByTag(int tag) const {
    for (Action* a : actions_)
        if (a->tag() == tag) return a;
    return nullptr;
}

std::size_t Node::numberOfRunningActions() const { return actions_.size(); }

void Node::stepActions(float dt) {
    if (actions_.empty()) return;
    // Steps a retained copy: an action started during this pass waits for the next one, and one
    // stopped meanwhile stays valid until the end.
    std::vector<Action*> snapshot = actions_;
    for (Action* a : snapshot) a->retain();
    for (Action* a : snapshot) {
        if (!isSchedulerActive()) break;
        if (std::find(actions_.begin(), actions_.end(), a) == actions_.end()) continue;  // stopped meanwhile
        a->step(dt);
        if (!a->isDone()) continue;
        // Searched again because step() may have changed the list, or stopped this very action.
        auto it = std::find(actions_.begin(), actions_.end(), a);
        if (it == actions_.end()) continue;
        actions_.erase(it);
        a->stop();
        a->release();
    }
    // Reached after the early break too, so every retain above is matched.
    for (Action* a : snapshot) a->release();
}

// ---------------------------------------------------------------- scheduling

void Node::scheduleUpdate() { Director::instance().scheduler().scheduleUpdate(this); }

void Node::unscheduleUpdate() { Director::instance().scheduler().unscheduleUpdate(this); }

void Node::schedule(TimerSelector selector, float interval, unsigned repeat, float delay) {
    Director::instance().scheduler().schedule(this, selector, interval, repeat, delay);
}

void Node::scheduleOnce(TimerSelector selector, float delay) { schedule(selector, 0, 0, delay); }

void Node::unschedule(TimerSelector selector) { Director::instance().scheduler().unschedule(this, selector); }

bool Node::isScheduled(TimerSelector selector) const {
    return Director::instance().scheduler().isScheduled(this, selector);
}

void Node::unscheduleAllSelectors() {
    Director::instance().scheduler().unscheduleTimers(this);
}

// Sets a flag on this node only: children are not touched, and no action or timer is dropped.
void Node::pauseSchedulerAndActions() { pausedByHand_ = true; }

void Node::resumeSchedulerAndActions() { pausedByHand_ = false; }

// ---------------------------------------------------------------- drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, float parentOpacity) {
    // Hides the whole subtree, as the children are visited only from here.
    if (!visible_) return;
    AffineTransform world = parentTransform.after(nodeToParentTransform());
    // One index serves both loops: children at z orders {-1, 0, 3} draw as -1, then this node,
    // then 0 and 3. They receive parentOpacity unchanged, without this node's own opacity.
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->visit(renderer, world, parentOpacity);
    draw(renderer, world, parentOpacity);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, parentOpacity);
}

}  // namespace engine
