/*
 * Plays a list of sprite frames on a Sprite. Animation holds the frames, the delay and the loop
 * count; Animate turns them into a duration, maps progress to a frame index and sets that frame on
 * its target. A target that isn't a Sprite is left unchanged while the time still runs.
 */
#include "engine/actions/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"

namespace engine {

namespace {
// Summed frame steps land a hair short of a frame boundary; this much of a frame absorbs it.
constexpr float kFrameTolerance = 1e-4f;
}  // namespace

// ---------------------------------------------------------------- Animation

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    return createObject<Animation>(frames, delayPerUnit, loops);
}

Animation* Animation::create(const RefArray* frames, float delayPerUnit, unsigned loops) {
    std::vector<SpriteFrame*> list;
    // A null array gives an animation with no frames, and objects of other types are skipped.
    if (frames)
        for (Ref* object : *frames)
            if (auto* frame = dynamic_cast<SpriteFrame*>(object)) list.push_back(frame);
    return create(list, delayPerUnit, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    for (SpriteFrame* frame : frames) addSpriteFrame(frame);
    delay_ = delayPerUnit;
    setLoops(loops);
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

float Animation::duration() const {
    // For example, 4 frames at 0.1 s with 2 loops last 0.8 s.
    return static_cast<float>(frames_.size()) * delay_ * static_cast<float>(loops_);
}

// ---------------------------------------------------------------- Animate

Animate* Animate::create(Animation* animation) {
    auto* action = new Animate();
    if (!action->initWithAnimation(animation)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) return false;
    animation_ = animation;
    // The duration is read once here, so frames added to the animation later don't lengthen this
    // action.
    return initWithDuration(animation->duration());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Matches no index, so the first update() always sets its frame.
    shown_ = -1;
    originalFrame_ = nullptr;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && animation_->restoreOriginalFrame()) originalFrame_ = sprite->displayFrame();
}

void Animate::stop() {
    // Runs before the base stop() clears target_. On a repeated stop() the cast of a null target_
    // gives null and nothing is restored.
    if (auto* sprite = dynamic_cast<Sprite*>(target_); sprite && originalFrame_)
        sprite->setDisplayFrame(originalFrame_);
    originalFrame_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const std::vector<RefPtr<SpriteFrame>>& frames = animation_->frames();
    if (!sprite || frames.empty()) return;
    int n = static_cast<int>(frames.size());
    int index = n - 1;
    // With 4 frames and 2 loops, t = 0.625 gives k = 5 and index 1. At t = 1 the same sum would
    // give k = 8 and wrap to the first frame, so the end keeps the last one.
    if (t < 1) {
        // Frame k of the whole run (all loops), then its place in one loop.
        auto k =
            static_cast<long>(std::floor(t * static_cast<float>(n * animation_->loops()) + kFrameTolerance));
        index = static_cast<int>(k % n);
    }
    if (index == shown_) return;
    shown_ = index;
    sprite->setDisplayFrame(frames[static_cast<std::size_t>(index)]);
}

Action* Animate::reverse() const {
    std::vector<SpriteFrame*> frames(animation_->frames().rbegin(), animation_->frames().rend());
    Animation* reversed = Animation::create(frames, animation_->delayPerUnit(), animation_->loops());
    // Animation::create() doesn't take this setting, so it is copied separately.
    reversed->setRestoreOriginalFrame(animation_->restoreOriginalFrame());
    return Animate::create(reversed);
}

}  // namespace engine
