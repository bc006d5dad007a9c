// A clipped window onto a larger container node that the finger drags, which glides on after the
// finger lifts and then settles back inside its bounds.
#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"

namespace engine {

class ScrollView;

/// Told about the scroll view's movements.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    /// The content offset changed (drag, glide, settling or setContentOffset).
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
    /// The zoom changed (this scroll view does not zoom, so it is never called).
    virtual void scrollViewDidZoom(ScrollView* view) = 0;
};

enum class ScrollViewDirection { Horizontal, Vertical, Both };

/// The content offset is the container's position: (0, 0) puts the container's origin at the
/// view's bottom-left corner, and it goes negative as the content scrolls left or down.
class ScrollView : public Layer {
public:
    /// A null container is replaced by an empty node of size zero.
    static ScrollView* create(Size viewSize, Node* container = nullptr);
    /// A window-sized view.
    bool init() override;
    bool initWithViewSize(Size viewSize, Node* container = nullptr);

    /// The node that scrolls; add the content to it.
    Node* container() const { return container_; }
    /// Replaces the container (null is ignored). Its anchor becomes (0, 0) and its position, the
    /// offset, (0, 0); the content size becomes the container's.
    void setContainer(Node* container);

    /// The visible window, from the node's origin.
    Size viewSize() const { return viewSize_; }
    /// The scrolled content's size: sets the container's size (contentSize() then reports it).
    void setContentSize(Size size) override;

    void setDirection(ScrollViewDirection direction) { direction_ = direction; }
    ScrollViewDirection direction() const { return direction_; }
    /// Bounceable (the default): the content may be dragged past its ends and springs back on
    /// release. Otherwise every offset is kept inside the bounds along the scrolling axes.
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }

    /// Moves the content, at once or with a 0.15 s slide; stops a glide or slide in progress.
    /// When not bounceable the offset is first clamped to the bounds.
    /// Settling clamps to [minContainerOffset, 0] per scrolling axis; when the content is smaller
    /// than the view the minimum wins, so a short list rests at the top of a vertical view.
    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 contentOffset() const;
    /// view - content per axis (the container's scale included): the most the content scrolls.
    Vec2 minContainerOffset() const;
    /// (0, 0).
    Vec2 maxContainerOffset() const { return {}; }

    /// Not retained.
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* delegate() const { return delegate_; }

    /// A finger is down on the view.
    bool isDragging() const { return touch_ != nullptr; }

    /// Registers targeted at priority 0, not swallowing, so what lies under the view (a menu in
    /// the container, at a later priority) still gets the touch.
    void registerWithTouchDispatcher() override;
    /// Claims one touch at a time, while visible with all ancestors, when it begins inside the view.
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    /// Glides on with the last move's speed.
    void touchEnded(Touch* touch) override;
    /// Settles back inside the bounds without gliding.
    void touchCancelled(Touch* touch) override;

    /// Drops a touch in progress and settles the content back inside its bounds.
    void onExit() override;
    /// Draws the container clipped to the view rectangle.
    void visit(Renderer& renderer, const AffineTransform& parentTransform, float parentOpacity) override;

private:
    /// The view rectangle in world space.
    Rect viewRectInWorld() const;
    /// Puts the container at the offset and tells the delegate when it moved.
    void moveContainer(Vec2 offset);
    Vec2 clampedToBounds(Vec2 offset) const;
    /// Brings the content back inside the bounds along the scrolling axes.
    void relocateContainer(bool animated);
    void stopMoving();
    void releaseTouch();
    void glide(float dt);
    void followSlide(float dt);

    RefPtr<Node> container_;  // also a child
    Size viewSize_;
    ScrollViewDirection direction_ = ScrollViewDirection::Both;
    bool bounceable_ = true;
    ScrollViewDelegate* delegate_ = nullptr;
    RefPtr<Touch> touch_;  // while tracked
    Vec2 lastTouchPoint_;  // in this node's space
    bool touchMoved_ = false;
    Vec2 scrollSpeed_;  // per frame, the last move's distance
};

}  // namespace engine
