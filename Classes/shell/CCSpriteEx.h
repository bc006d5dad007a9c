// The run's ship-skill button: a sprite that takes touches at priority 0 without swallowing, so
// a tap on it uses the skill and still steers the submarine through the run layer behind it.
#pragma once

#include "engine/core/TouchDispatcher.h"
#include "engine/scene/Sprite.h"

/// The skill button's touch priority: ahead of the run layer (1), behind the menus.
inline constexpr int kSkillButtonTouchPriority = 0;

class CCSpriteEx : public engine::Sprite, public engine::TouchDelegate {
public:
    /// An empty button; the run layer initialises it from a sprite frame, places it and adds it.
    CCSpriteEx() = default;
    ~CCSpriteEx() override = default;

    /// Registers for touches once on the stage.
    void onEnter() override;
    /// Drops the registration before leaving the stage.
    void onExit() override;

    /// Claims a touch on the button when the run layer allows the skill: uses it and slides the
    /// button out. Refused (the button stays) when the parent is no run layer, the submarine has
    /// crashed, or the skill's own effect is already on; once used, the button claims nothing
    /// more while it slides out.
    bool touchBegan(engine::Touch* touch) override;

    /// Whether the touch lies on the button as it is drawn now (edges included), whatever the
    /// position, anchor, scale and rotation of the button and its parents.
    bool isTouchInside(engine::Touch* touch) const;
    /// The end of the slide-out: tells the run layer the button is gone and removes `node` (the
    /// button) with its children.
    void setXiaoShi(engine::Node* node);

private:
    bool used_ = false;  // the skill was used: the button is on its way out
};
