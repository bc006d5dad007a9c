/*
 * Builds one scene out of a coloured layer, sprites, a caption and a menu button, and hands it to
 * the director to run. Positions are in the 1280 x 720 design space that launch sets up first. The
 * button's callback, the back key and the lifecycle handlers all end in say(), so the app's list
 * holds their lines in the order they arrived.
 */
#include "DemoApp.h"

#include <cstdio>

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/resources/SpriteFrameCache.h"

namespace host_tests {

namespace {

// Not in the package: the file utility falls back to the system CJK font.
constexpr const char* kDemoFont = "fonts/demo.ttf";

// The back key ends the director, so a host's loop can be seen to end.
class DemoLayer : public engine::LayerColor {
public:
    explicit DemoLayer(DemoApp& app) : app_(app) {}
    // Construction takes two steps because init() can fail. A layer that initialised goes to
    // autorelease and the caller must not delete it; a failed one is deleted here and the caller
    // gets null, so the result has to be tested.
    static DemoLayer* create(DemoApp& app) {
        auto* layer = new DemoLayer(app);
        if (layer->init()) {
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }

    bool init() override {
        if (!initWithColor({16, 48, 80, 255})) return false;
        add(engine::Sprite::create("demo/panel.png"), 640, 400);
        add(engine::Sprite::create("demo/submarine.png"), 640, 420);
        add(engine::Sprite::create("demo/bubble.png"), 790, 500);
        add(engine::Sprite::create("demo/bubble.png"), 840, 560);
        // The sheet has to be loaded before its frames can be looked up by name. If it fails to
        // load, the three fish are left out and the layer still initialises.
        if (engine::SpriteFrameCache::instance().addSpriteFramesWithFile("demo/fish.plist")) {
            add(engine::Sprite::createWithSpriteFrameName("fish_red.png"), 220, 520);
            add(engine::Sprite::createWithSpriteFrameName("fish_blue.png"), 1060, 300);
            add(engine::Sprite::createWithSpriteFrameName("fish_green.png"), 300, 260);
        }
        add(engine::Label::create("Dovrakel engine demo", kDemoFont, 40), 640, 660);

        // The callback captures the app itself, not the layer's this pointer, so it needs only the
        // app to be alive when the button is pressed.
        DemoApp& app = app_;
        auto* button = engine::MenuItemImage::create("demo/button.png", "demo/button_pressed.png",
                                                     [&app](engine::Ref*) { app.say("button pressed"); });
        if (button) {
            button->setPosition(DemoApp::kButtonX, DemoApp::kButtonY);
            auto* menu = engine::Menu::create(button);
            menu->setPosition(0, 0);
            addChild(menu);
        }
        setKeypadEnabled(true);
        return true;
    }

    void keyBackClicked() override {
        app_.say("back");
        engine::Director::instance().end();
    }

private:
    // A missing picture is logged by the loader; the demo shows the rest.
    void add(engine::Node* node, float x, float y) {
        if (!node) return;
        node->setPosition(x, y);
        addChild(node);
    }

    DemoApp& app_;
};

}  // namespace

bool DemoApp::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    director.view().setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ExactFit);
    director.setAnimationInterval(1.0 / 60);
    engine::Scene* scene = engine::Scene::create();
    // A layer that could not be created leaves the scene empty, but the scene still runs and
    // launch still reports success.
    if (DemoLayer* layer = DemoLayer::create(*this)) scene->addChild(layer);
    director.runWithScene(scene);
    return true;
}

void DemoApp::applicationDidEnterBackground() {
    say("background");
}

void DemoApp::applicationWillEnterForeground() {
    say("foreground");
}

void DemoApp::say(const std::string& line) {
    std::printf("demo: %s\n", line.c_str());
    // Stdout may be buffered when it goes to a pipe or file, so each line is pushed out at once.
    std::fflush(stdout);
    lines_.push_back(line);
}

}  // namespace host_tests
