/*
 * Shows a centred title and swaps in a new main menu scene on the back key.
 */
#include "shell/BackToMenuLayer.h"

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "shell/MainScene.h"
#include "shell/VisibleRect.h"

bool BackToMenuLayer::initWithTitle(const std::string& title) {
    if (!Layer::init()) return false;
    engine::Rect visible = VisibleRect::getVisibleRect();
    if (engine::Label* label = engine::Label::create(title, "FZY3JW.ttf", 48)) {
        label->setPosition(visible.size.width / 2, visible.size.height / 2);
        addChild(label);
    }
    setKeypadEnabled(true);
    return true;
}

void BackToMenuLayer::keyBackClicked() {
    // A second key press can arrive before the scene change takes effect; without this flag it
    // would build another menu scene.
    if (leaving_) return;
    leaving_ = true;
    engine::Director::instance().replaceScene(MainScene::scene());
}
