// The scene-graph node: a tree of retained children ordered by z-order then arrival, a local
// transform, and the node's own actions and timers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Action;
class Node;
class Renderer;

/// A member function of a node called by the scheduler with the elapsed seconds.
using TimerSelector = void (Node::*)(float);

/// Converts `&Derived::method` into a TimerSelector (Node must be a non-virtual base of Derived).
template <class T>
TimerSelector timerSelector(void (T::*method)(float)) {
    return static_cast<TimerSelector>(method);
}

inline constexpr int kNoTag = -1;
inline constexpr unsigned kRepeatForever = 0xFFFFFFFFu;

class Node : public Ref {
public:
    static Node* create();
    Node();
    virtual bool init() { return true; }
    ~Node() override;

    // ---- tree
    /// Adds with the child's current z-order and tag.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    /// First child with the tag, in drawing order; null when none.
    Node* childByTag(int tag) const;
    /// Children in z-order, then arrival order.
    const std::vector<Node*>& children() const { return children_; }
    std::size_t childrenCount() const { return children_.size(); }
    Node* parent() const { return parent_; }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int zOrder);

    // ---- lifecycle
    /// Enters the children first, then resumes this node's actions and timers.
    virtual void onEnter();
    /// Pauses this node's actions and timers, then exits the children.
    virtual void onExit();
    /// Stops actions and timers of this node and all its descendants.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- properties
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int zOrder() const { return zOrder_; }
    virtual void setPosition(Vec2 position) { position_ = position; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 position() const { return position_; }
    virtual void setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
    Vec2 anchorPoint() const { return anchor_; }
    Vec2 anchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
    virtual void setContentSize(Size size) { contentSize_ = size; }
    Size contentSize() const { return contentSize_; }
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    /// Degrees, clockwise positive.
    virtual void setRotation(float degrees) { rotation_ = degrees; }
    float rotation() const { return rotation_; }
    void setScale(float scale) { setScaleX(scale), setScaleY(scale); }
    float scale() const { return scaleX_; }
    virtual void setScaleX(float s) { scaleX_ = s; }
    virtual void setScaleY(float s) { scaleY_ = s; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t opacity() const { return opacity_; }
    virtual void setColor(Color3B color) { color_ = color; }
    Color3B color() const { return color_; }
    void setUserData(void* data) { userData_ = data; }
    void* userData() const { return userData_; }

    // ---- geometry
    /// Maps this node's space into its parent's. Virtual so a node can follow a physics body.
    virtual AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const { return worldToNodeTransform().apply(worldPoint); }
    Vec2 convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }
    /// The content rectangle in the parent's space.
    Rect boundingBox() const;

    // ---- actions (owned by the node)
    /// Starts the action on this node; it waits while the node is not running.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* actionByTag(int tag) const;
    std::size_t numberOfRunningActions() const;

    // ---- scheduling
    void scheduleUpdate();
    void unscheduleUpdate();
    /// The per-frame callback registered by scheduleUpdate().
    virtual void update(float dt) { (void)dt; }
    /// Interval 0 fires every frame. Scheduling an already scheduled selector only changes its interval.
    void schedule(TimerSelector selector, float interval = 0, unsigned repeat = kRepeatForever, float delay = 0);
    template <class T>
    void schedule(void (T::*method)(float), float interval = 0) {
        schedule(timerSelector(method), interval);
    }
    void scheduleOnce(TimerSelector selector, float delay);
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delay) {
        scheduleOnce(timerSelector(method), delay);
    }
    void unschedule(TimerSelector selector);
    template <class T>
    void unschedule(void (T::*method)(float)) {
        unschedule(timerSelector(method));
    }
    bool isScheduled(TimerSelector selector) const;
    template <class T>
    bool isScheduled(void (T::*method)(float)) const {
        return isScheduled(timerSelector(method));
    }
    void unscheduleAllSelectors();
    /// Timers and actions run only while the node is running and not paused by hand.
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();
    bool isSchedulerActive() const { return running_ && !pausedByHand_; }

    // ---- drawing
    /// Visits the subtree: skips invisible nodes, draws children with z < 0, itself, then the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, float parentOpacity);
    /// Draws this node alone with its world transform; the base node draws nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& world, float opacity) {
        (void)renderer, (void)world, (void)opacity;
    }

protected:
    virtual void onChildAdded(Node* child) { (void)child; }
    virtual void onChildRemoved(Node* child) { (void)child; }

private:
    friend class ActionManager;
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);
    void stepActions(float dt);

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    int tag_ = kNoTag;
    int zOrder_ = 0;
    std::uint64_t arrival_ = 0;
    bool running_ = false;
    bool pausedByHand_ = false;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float rotation_ = 0;
    float scaleX_ = 1;
    float scaleY_ = 1;
    uint8_t opacity_ = 255;
    Color3B color_;
    void* userData_ = nullptr;

    std::vector<Action*> actions_;
    bool inActionList_ = false;
};

}  // namespace engine
