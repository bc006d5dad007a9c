#include "shell/CCSpriteEx.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "shell/RunSeam.h"
#include "shell/VisibleRect.h"

void CCSpriteEx::onEnter() {
    Sprite::onEnter();
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, kSkillButtonTouchPriority,
                                                                       false);
}

void CCSpriteEx::onExit() {
    engine::Director::instance().touchDispatcher().removeDelegate(this);
    Sprite::onExit();
}

bool CCSpriteEx::isTouchInside(engine::Touch* touch) const {
    if (!touch) return false;
    engine::Size size = contentSize();
    return engine::Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(touch->location()));
}

bool CCSpriteEx::touchBegan(engine::Touch* touch) {
    if (used_ || !isTouchInside(touch)) return false;
    // Only a run layer can use the skill; anywhere else the button is inert.
    RunSeam* run = asRun(parent());
    if (!run || run->isCrashed()) return false;
    // The skill would only restart an effect that is already on.
    int ship = run->getSFdrunker();
    if ((ship == 1 && run->isShieldOn()) || (ship == 2 && run->isBoostOn()) ||
        (ship == 3 && run->isMagnetOn()))
        return false;

    used_ = true;
    run->DoubleClicked();
    engine::Rect visible = VisibleRect::getVisibleRect();
    engine::Vec2 away(-visible.size.width / 8, 0.292f * visible.size.height);
    // The call-back gets the button as the action's node and holds no reference of its own, so a
    // button torn down mid-slide is not kept alive by its own action.
    auto* gone = engine::CallFuncN::create([](engine::Node* node) {
        if (auto* button = dynamic_cast<CCSpriteEx*>(node)) button->setXiaoShi(node);
    });
    runAction(
        engine::Sequence::create({engine::EaseIn::create(engine::MoveTo::create(0.5f, away), 0.3f), gone}));
    return true;
}

void CCSpriteEx::setXiaoShi(engine::Node* node) {
    if (RunSeam* run = asRun(parent())) run->setSFbutton(false);
    if (!node) return;
    node->removeAllChildrenWithCleanup(true);
    node->removeFromParentAndCleanup(true);
}
