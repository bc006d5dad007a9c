#include "shell/AppDelegate.h"

#include <cstdio>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace {

// Not in the package: the file utility falls back to the system CJK font.
constexpr const char* kDemoFont = "fonts/demo.ttf";

// Lines the hosts' tests look for on stdout.
void say(const char* line) {
    std::printf("demo: %s\n", line);
    std::fflush(stdout);
}

// A colour layer, a few sprites and sheet frames from the placeholder package, a caption and one
// button. The back key ends the director, so a host's loop can be seen to end.
class DemoLayer : public engine::LayerColor {
public:
    static DemoLayer* create() { return engine::createObject<DemoLayer>(); }

    bool init() override {
        if (!initWithColor({16, 48, 80, 255})) return false;
        add(engine::Sprite::create("demo/panel.png"), 640, 400);
        add(engine::Sprite::create("demo/submarine.png"), 640, 420);
        add(engine::Sprite::create("demo/bubble.png"), 790, 500);
        add(engine::Sprite::create("demo/bubble.png"), 840, 560);
        if (engine::SpriteFrameCache::instance().addSpriteFramesWithFile("demo/fish.plist")) {
            add(engine::Sprite::createWithSpriteFrameName("fish_red.png"), 220, 520);
            add(engine::Sprite::createWithSpriteFrameName("fish_blue.png"), 1060, 300);
            add(engine::Sprite::createWithSpriteFrameName("fish_green.png"), 300, 260);
        }
        add(engine::Label::create("Dovrakel engine demo", kDemoFont, 40), 640, 660);

        auto* button = engine::MenuItemImage::create("demo/button.png", "demo/button_pressed.png",
                                                     [](engine::Ref*) { say("button pressed"); });
        if (button) {
            button->setPosition(640, 150);
            auto* menu = engine::Menu::create(button);
            menu->setPosition(0, 0);
            addChild(menu);
        }
        setKeypadEnabled(true);
        return true;
    }

    void keyBackClicked() override {
        say("back");
        engine::Director::instance().end();
    }

private:
    // A missing picture is logged by the loader; the demo shows the rest.
    void add(engine::Node* node, float x, float y) {
        if (!node) return;
        node->setPosition(x, y);
        addChild(node);
    }
};

}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    director.view().setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ExactFit);
    director.setAnimationInterval(1.0 / 60);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(DemoLayer::create());
    director.runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    say("background");
}

void AppDelegate::applicationWillEnterForeground() {
    say("foreground");
}
