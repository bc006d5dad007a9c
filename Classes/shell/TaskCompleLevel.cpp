/*
 * Shows a short text banner that slides in from above and removes itself. After create has placed
 * it out of view, initDialog adds the picture and label and starts one action sequence, whose last
 * step calls callback.
 */
#include "shell/TaskCompleLevel.h"

#include "engine/actions/ActionsEase.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "shell/NodeBuilders.h"
#include "shell/VisibleRect.h"

namespace {

constexpr const char* kPicture = "backGround/taskComp.png";
constexpr float kFontSize = 28;
// The picture hangs from the layer's top edge, so only one up to 100 points tall is fully hidden
// while waiting.
constexpr float kRaise = 100;       // how far above its resting place the banner waits
constexpr float kSlideTime = 0.5f;  // each way

}  // namespace

TaskCompleLevel* TaskCompleLevel::create() {
    return engine::createObject<TaskCompleLevel>();
}

TaskCompleLevel::~TaskCompleLevel() = default;

bool TaskCompleLevel::init() {
    if (!initWithColor({0, 255, 0, 0})) return false;
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    setContentSize(visible);
    setIgnoreAnchorPointForPosition(false);
    setPosition(visible.width / 2, visible.height / 2 + kRaise);
    return true;
}

void TaskCompleLevel::initDialog(const std::string& text) {
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    const float w = visible.width;
    const float h = visible.height;

    // Stays 0 without a picture, which centres the text on the top edge; with h 640 and a picture
    // 80 tall it sits at 600.
    float pictureHeight = 0;
    if (engine::Sprite* picture = engine::Sprite::create(kPicture)) {
        picture->setAnchorPoint({0, 1});
        picture->setPosition(0.266f * w, h);
        addChild(picture, 2);
        pictureHeight = picture->boundingBox().size.height;
    }
    engine::TextureCache::instance().removeTextureForKey(kPicture);

    if (engine::Label* label = engine::Label::create(text, kGameFont, kFontSize)) {
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(0.34f * w, h - pictureHeight / 2);
        addChild(label, 2);
    }

    // No delay is needed between the moves: the first slows down towards the resting place and the
    // second starts slowly.
    runAction(engine::Sequence::create(
        {engine::EaseExponentialOut::create(engine::MoveTo::create(kSlideTime, {w / 2, h / 2})),
         engine::EaseExponentialIn::create(engine::MoveTo::create(kSlideTime, {w / 2, h / 2 + kRaise})),
         engine::CallFunc::create(this, &TaskCompleLevel::callback)}));
}

void TaskCompleLevel::callback() {
    // Children go first, as leaving the parent may release the banner's last reference.
    removeAllChildrenWithCleanup(true);
    removeFromParentAndCleanup(true);
}
