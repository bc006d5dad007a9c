// Scenes (the root of what is shown), layers (with touch and back-key input) and colour layers.
#pragma once

#include "engine/scene/Node.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {

/// The root of a screen: covers the window, positioned by its origin.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

/// A full-window node that can take touches and the back key while it is running.
class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;

    /// While enabled and running, the layer is registered with the touch dispatcher.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// While enabled and running, keyBackClicked() receives the back key.
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    /// How the layer registers when touches are enabled: targeted, priority 0, swallowing.
    virtual void registerWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;

private:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
};

/// A layer filled with one colour; opacity is the colour's alpha.
class LayerColor : public Layer {
public:
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float width, float height);
    bool init() override { return initWithColor({0, 0, 0, 0}); }
    bool initWithColor(Color4B color);
    bool initWithColor(Color4B color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;
};

}  // namespace engine
