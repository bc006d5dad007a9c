// An action that jitters its target around where it stood when the action started, more and more
// towards the end, and puts it back there when it ends or is stopped.
#pragma once

#include "engine/actions/Action.h"

class CCShake : public engine::ActionInterval {
public:
    /// A new autoreleased shake of `duration` seconds; null when it cannot be initialised.
    static CCShake* createWithStrength(float duration, float strengthX, float strengthY);
    /// Stores the strengths (the largest offsets, in points) once the interval is set up.
    bool initWithDuration(float duration, float strengthX, float strengthY);

    ~CCShake() override = default;
    /// A fresh offset every step, scaled by the progress t: the horizontal draw first.
    void update(float t) override;
    /// Remembers where the target stands.
    void startWithTarget(engine::Node* target) override;
    /// Puts the target back where it stood.
    void stop() override;

private:
    float startX_ = 0;
    float startY_ = 0;
    float strengthX_ = 0;
    float strengthY_ = 0;
};
