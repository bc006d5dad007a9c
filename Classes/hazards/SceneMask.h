// The launch base a run begins in: ground, a hatch that swings open and a strip of sand, drawn
// over the submarine. It has no body: once given a speed it slides its sprites left by itself,
// keeping pace with the backdrop's start base, which takes it away when it leaves the screen.
#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

class SceneMask : public engine::Node {
public:
    /// A new autoreleased launch base, built, its hatch opening and its per-frame work on.
    static SceneMask* initMask();

    /// Stops its callbacks and removes its children.
    ~SceneMask() override;

    /// Builds the three sprites, starts the hatch's turn and the per-frame callback.
    bool initDialog();
    /// The speed without its sign, truncated to whole m/s (-21.9 gives 21).
    void setsudu(float v);
    /// Slides the three sprites left by baseSpeed for the frame's time; the node stays put.
    void update(float dt) override;

    engine::Sprite* groundSprite = nullptr;
    engine::Sprite* hatchSprite = nullptr;
    engine::Sprite* sandSprite = nullptr;
    float baseSpeed = 0;  ///< m/s, a whole number of at least 0
};
