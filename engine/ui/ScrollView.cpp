/*
 * Shows a container node through a clipped window and lets a finger move it. The scroll offset is
 * simply the container's position. A drag moves it directly, releasing a drag starts a glide that
 * slows down by timer, and a tagged move action slides it to a set offset or back within bounds.
 * stopMoving ends both kinds of motion and comes before a new container, offset or touch takes
 * over, so two movements do not compete.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionsInterval.h"
#include "engine/core/Director.h"

namespace engine {

namespace {
constexpr float kSlideDuration = 0.15f;
constexpr int kSlideActionTag = 0x5C011;
// Each frame of a glide keeps this much of the speed, and the glide ends below kMinGlideSpeed.
constexpr float kGlideDecay = 0.95f;
constexpr float kMinGlideSpeed = 1.0f;  // points per frame
// How far past its ends a glide may carry bounceable content, as a share of the view.
constexpr float kGlideOvershoot = 0.2f;

bool visibleInTree(const Node* node) {
    for (; node; node = node->parent())
        if (!node->isVisible()) return false;
    return true;
}

// Unlike std::clamp this tolerates lo > hi (content smaller than the view): lo wins, which keeps
// a short list at the top of a vertical view.
float clampAxis(float value, float lo, float hi) {
    return std::max(lo, std::min(hi, value));
}
}  // namespace

ScrollView* ScrollView::create(Size viewSize, Node* container) {
    auto* view = new ScrollView();
    if (view->initWithViewSize(viewSize, container)) return static_cast<ScrollView*>(view->autorelease());
    delete view;
    return nullptr;
}

bool ScrollView::init() {
    return initWithViewSize(Director::instance().winSize());
}

bool ScrollView::initWithViewSize(Size viewSize, Node* container) {
    if (!Layer::init()) return false;
    viewSize_ = viewSize;
    setContainer(container ? container : Node::create());
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_) return;
    // Must run before container_ changes, because the slide action belongs to the old container.
    stopMoving();
    if (container_) removeChild(container_, true);
    container_ = container;
    container_->setIgnoreAnchorPointForPosition(false);
    // With the anchor at the lower left corner, position and offset are the same thing, which the
    // bounds calculation depends on.
    container_->setAnchorPoint({0, 0});
    container_->setPosition(0, 0);
    addChild(container_);
    // Calls the base version, since the container already has this size and needs no write-back.
    Layer::setContentSize(container_->contentSize());
}

void ScrollView::setContentSize(Size size) {
    if (container_) container_->setContentSize(size);
    Layer::setContentSize(size);
}

Vec2 ScrollView::contentOffset() const {
    return container_->position();
}

// The offset at which the content's top and right edges meet those of the view. Content 300 high
// at scale 1 in a view 100 high gives -200; at scale 2 it gives -500.
Vec2 ScrollView::minContainerOffset() const {
    Size content = container_->contentSize();
    return {viewSize_.width - content.width * container_->scaleX(),
            viewSize_.height - content.height * container_->scaleY()};
}

// Only axes that can scroll are limited; the other coordinate passes through unchanged.
Vec2 ScrollView::clampedToBounds(Vec2 offset) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    if (direction_ != ScrollViewDirection::Vertical) offset.x = clampAxis(offset.x, lo.x, hi.x);
    if (direction_ != ScrollViewDirection::Horizontal) offset.y = clampAxis(offset.y, lo.y, hi.y);
    return offset;
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    stopMoving();
    // A bounceable view accepts offsets beyond its ends here; one that does not bounce is limited
    // before moving or sliding.
    if (!bounceable_) offset = clampedToBounds(offset);
    if (!animated) {
        moveContainer(offset);
        return;
    }
    Action* slide = MoveTo::create(kSlideDuration, offset);
    slide->setTag(kSlideActionTag);
    container_->runAction(slide);
    // The action sets the position without passing through moveContainer, so this timer reports
    // the movement to the delegate.
    schedule(&ScrollView::followSlide);
}

void ScrollView::moveContainer(Vec2 offset) {
    if (offset == container_->position()) return;
    container_->setPosition(offset);
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

// Starts nothing when the content is already within bounds, so callers can use it freely after a
// touch.
void ScrollView::relocateContainer(bool animated) {
    Vec2 target = clampedToBounds(contentOffset());
    if (target != contentOffset()) setContentOffset(target, animated);
}

void ScrollView::stopMoving() {
    unschedule(&ScrollView::glide);
    unschedule(&ScrollView::followSlide);
    // The container is still null when setContainer runs for the first time.
    if (container_) container_->stopActionByTag(kSlideActionTag);
}

void ScrollView::followSlide(float) {
    // The slide moves the container in the action step, before timers run.
    if (delegate_) delegate_->scrollViewDidScroll(this);
    // Checked after the report, so the delegate also hears of the final position before the timer
    // stops.
    if (!container_->actionByTag(kSlideActionTag)) unschedule(&ScrollView::followSlide);
}

void ScrollView::glide(float) {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    if (bounceable_) {
        // A view 300 high lets a glide run 60 past either end before it is stopped.
        Vec2 slack(viewSize_.width * kGlideOvershoot, viewSize_.height * kGlideOvershoot);
        lo = lo - slack;
        hi = hi + slack;
    }
    Vec2 wanted = contentOffset() + scrollSpeed_;
    Vec2 next = wanted;
    if (direction_ != ScrollViewDirection::Vertical) next.x = clampAxis(next.x, lo.x, hi.x);
    if (direction_ != ScrollViewDirection::Horizontal) next.y = clampAxis(next.y, lo.y, hi.y);
    moveContainer(next);
    // Speed shrinks by a factor per frame: from 10 points it drops below the minimum after 45
    // frames.
    scrollSpeed_ = scrollSpeed_ * kGlideDecay;
    bool slow = std::fabs(scrollSpeed_.x) < kMinGlideSpeed && std::fabs(scrollSpeed_.y) < kMinGlideSpeed;
    // A difference between next and wanted means that a limit was hit. Either way the glide ends,
    // and content beyond its normal bounds slides back.
    if (slow || next != wanted) {
        unschedule(&ScrollView::glide);
        relocateContainer(true);
    }
}

// Uses the view size, not the content size, because the content may be much larger than the window
// that takes touches.
Rect ScrollView::viewRectInWorld() const {
    return nodeToWorldTransform().applyToRect({0, 0, viewSize_.width, viewSize_.height});
}

void ScrollView::registerWithTouchDispatcher() {
    Director::instance().touchDispatcher().addTargetedDelegate(this, 0, false);
}

bool ScrollView::touchBegan(Touch* touch) {
    if (touch_ || !touch || !visibleInTree(this)) return false;
    if (!viewRectInWorld().containsPoint(touch->location())) return false;
    // The finger catches content that is still gliding or sliding.
    stopMoving();
    touch_ = touch;
    // Points are kept in this node's space, not the container's, which moves under the finger and
    // would distort the differences.
    lastTouchPoint_ = convertToNodeSpace(touch->location());
    touchMoved_ = false;
    scrollSpeed_ = Vec2();
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (!touch || touch != touch_) return;
    Vec2 point = convertToNodeSpace(touch->location());
    Vec2 delta = point - lastTouchPoint_;
    // Updated even when the finger is outside the view, so the content does not jump when the
    // finger comes back in.
    lastTouchPoint_ = point;
    touchMoved_ = true;
    // A finger outside the view does not drag.
    if (!viewRectInWorld().containsPoint(touch->location())) return;
    if (direction_ == ScrollViewDirection::Vertical) delta.x = 0;
    if (direction_ == ScrollViewDirection::Horizontal) delta.y = 0;
    // The last step of the drag becomes the glide's speed per frame.
    scrollSpeed_ = delta;
    Vec2 offset = contentOffset() + delta;
    moveContainer(bounceable_ ? offset : clampedToBounds(offset));
}

void ScrollView::touchEnded(Touch* touch) {
    if (!touch || touch != touch_) return;
    // Must be read before releaseTouch clears it. A touch that never moved does not glide, but it
    // may have caught content beyond its bounds, which then has to slide back.
    bool glides = touchMoved_;
    releaseTouch();
    if (glides)
        schedule(&ScrollView::glide);
    else
        relocateContainer(true);
}

void ScrollView::touchCancelled(Touch* touch) {
    if (!touch || touch != touch_) return;
    releaseTouch();
    relocateContainer(true);
}

void ScrollView::releaseTouch() {
    touch_ = nullptr;
    touchMoved_ = false;
}

void ScrollView::onExit() {
    if (touch_) {
        releaseTouch();
        // Content is put back at once, without a slide, because the view is leaving the scene.
        relocateContainer(false);
    }
    Layer::onExit();
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentTransform, float parentOpacity) {
    if (!isVisible()) return;
    AffineTransform world = parentTransform.after(nodeToParentTransform());
    // The clip is pushed after the visibility check and popped after the children are drawn, so
    // the two calls stay paired. The base visit receives the parent's transform, as this method
    // did; world serves for the clip alone.
    renderer.pushClip(world.applyToRect({0, 0, viewSize_.width, viewSize_.height}));
    Layer::visit(renderer, parentTransform, parentOpacity);
    renderer.popClip();
}

}  // namespace engine
