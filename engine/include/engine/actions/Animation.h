// A flip-book: sprite frames shown one after the other at a fixed delay, and the Animate action
// that plays one on a sprite.
#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/RefArray.h"
#include "engine/core/RefPtr.h"
#include "engine/resources/SpriteFrame.h"

namespace engine {

class Animation : public Ref {
public:
    /// `loops` plays the frames that many times in one run of the action (at least once).
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    /// The array's SpriteFrames, in order (anything else in it is skipped).
    static Animation* create(const RefArray* frames, float delayPerUnit, unsigned loops = 1);
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);

    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<RefPtr<SpriteFrame>>& frames() const { return frames_; }
    /// Seconds each frame is shown.
    float delayPerUnit() const { return delay_; }
    void setDelayPerUnit(float seconds) { delay_ = seconds; }
    unsigned loops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops > 0 ? loops : 1; }
    /// Whether Animate puts the sprite's previous frame back when it stops.
    bool restoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    /// Frames x delay x loops.
    float duration() const;

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

/// Plays an animation on a Sprite: with n frames (per loop), frame i shows from t >= i/n.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool initWithAnimation(Animation* animation);

    Animation* animation() const { return animation_; }

    void startWithTarget(Node* target) override;
    /// Puts the original frame back when the animation asks for it.
    void stop() override;
    void update(float t) override;
    /// The frames in the opposite order.
    Action* reverse() const override;

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    int shown_ = -1;
};

}  // namespace engine
