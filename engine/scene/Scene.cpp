/*
 * Provides window-sized nodes: a plain scene root, a layer that listens for touches and keys, and
 * a layer filled with one colour. A layer's enabled flags record what it wants, and it is
 * registered with the dispatchers only while it is also running. Setters act at once on a running
 * layer; otherwise onEnter catches up, and onExit undoes the registration but keeps the flags.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Director.h"

namespace engine {

Scene* Scene::create() { return createObject<Scene>(); }

bool Scene::init() {
    // Position then means the lower-left corner, so a scene at (0, 0) covers the window while
    // still turning and scaling about its centre.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().winSize());
    return true;
}

Layer* Layer::create() { return createObject<Layer>(); }

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().winSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    // Stops a repeated call from registering the same delegate twice.
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        Director::instance().touchDispatcher().removeDelegate(this);
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled)
        Director::instance().keypadDispatcher().addDelegate(this);
    else
        Director::instance().keypadDispatcher().removeDelegate(this);
}

// Used by both setTouchEnabled and onEnter, so the two paths register with the same arguments.
void Layer::registerWithTouchDispatcher() {
    Director::instance().touchDispatcher().addTargetedDelegate(this, 0, true);
}

void Layer::onEnter() {
    // Registered before Node::onEnter, so the layer is already listening when its children enter.
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) Director::instance().keypadDispatcher().addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_) Director::instance().touchDispatcher().removeDelegate(this);
    if (keypadEnabled_) Director::instance().keypadDispatcher().removeDelegate(this);
    Node::onExit();
}

LayerColor* LayerColor::create(Color4B color) {
    LayerColor* layer = new LayerColor();
    if (layer->initWithColor(color)) return static_cast<LayerColor*>(layer->autorelease());
    // The object has not been autoreleased at this point, so a failed init must delete it here.
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    LayerColor* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) return static_cast<LayerColor*>(layer->autorelease());
    delete layer;
    return nullptr;
}

bool LayerColor::initWithColor(Color4B color) {
    Size win = Director::instance().winSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(Color4B color, float width, float height) {
    if (!Layer::init()) return false;
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    // Has to follow Layer::init, which sets the size to the window's. The colour's alpha became
    // the node's opacity above, so a later setOpacity replaces it.
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    float alpha = static_cast<float>(this->opacity()) * opacity;
    if (alpha <= 0) return;
    Color3B c = color();
    // Opacity counts to 255 and the inherited factor scales it: 255 * 0.5 = 127.5, cut to 127. The
    // cast needs a factor of at most 1.
    Color4B v{c.r, c.g, c.b, static_cast<uint8_t>(alpha)};
    Size s = contentSize();
    Vec2 p0 = world.apply({0, 0}), p1 = world.apply({s.width, 0}), p2 = world.apply({0, s.height}),
         p3 = world.apply({s.width, s.height});
    // Two triangles share the diagonal from p1 to p2; the corners are already in world space.
    std::vector<Vertex> verts{{p0, {0, 0}, v}, {p1, {1, 0}, v}, {p2, {0, 1}, v},
                              {p2, {0, 1}, v}, {p1, {1, 0}, v}, {p3, {1, 1}, v}};
    renderer.drawTriangles(nullptr, verts);
}

}  // namespace engine
