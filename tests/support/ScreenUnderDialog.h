// What a screen under a modal dialog looks like to the touch dispatcher: a layer that swallows
// every touch at -1 (the main menu's start area, the run) and an engine menu at -128 whose one
// item covers the whole window. A dialog over it must keep both from seeing its touches.
#pragma once

#include "engine/core/Director.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace testing_support {

class ScreenUnderDialog : public engine::Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        engine::MenuItem* item = engine::MenuItem::create([this](engine::Ref*) { ++menuActivations; });
        item->setContentSize({1280, 720});
        item->setPosition(640, 360);
        engine::Menu* menu = engine::Menu::create(item);
        menu->setPosition(0, 0);
        addChild(menu);
        return true;
    }
    void registerWithTouchDispatcher() override {
        engine::Director::instance().touchDispatcher().addTargetedDelegate(this, -1, true);
    }
    bool touchBegan(engine::Touch*) override {
        ++touchesBegan;
        return true;
    }
    int touchesBegan = 0;
    int menuActivations = 0;
};

}  // namespace testing_support
