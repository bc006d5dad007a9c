#include "shell/MainScene.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "shell/VisibleRect.h"

engine::Scene* MainScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (MainScene* layer = MainScene::create()) scene->addChild(layer);
    return scene;
}

MainScene* MainScene::create() { return engine::createObject<MainScene>(); }

bool MainScene::init() {
    if (!Layer::init()) return false;
    engine::Director::instance().resume();
    engine::Rect visible = VisibleRect::getVisibleRect();
    if (engine::Label* title = engine::Label::create("Dovrakel", "FZY3JW.ttf", 48)) {
        title->setPosition(visible.size.width / 2, visible.size.height / 2);
        addChild(title);
    }
    return true;
}
