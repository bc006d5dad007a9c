/*
 * Shows a two-button message dialog in three steps: init sizes the layer and fetches the
 * application object, setOutStringBack stores the texts, and initDialog turns them into nodes. The
 * texts have to be set before initDialog, which reads them once; later changes would not reach the
 * labels. OK walks up the parents to save a run before the shop is built, while Cancel only
 * removes the layer.
 */
#include "shell/CCBalance.h"

#include <utility>

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "shell/AppDelegate.h"
#include "shell/NodeBuilders.h"
#include "shell/RunSeam.h"
#include "shell/Screens.h"

namespace {

constexpr float kFontSize = 48;
constexpr const char* kBackground = "backGround/balance/bg.png";
constexpr const char* kButtonNormal = "backGround/balance/BtnA.png";
constexpr const char* kButtonPressed = "backGround/balance/BtnB.png";

// The item is placed by its centre, so the caption that initDialog puts at the same point sits in
// the middle of the button. Returns null when the item cannot be created, and then no position is
// set.
engine::MenuItemImage* makeButton(CCBalance* target, void (CCBalance::*handler)(engine::Ref*),
                                  engine::Vec2 at) {
    engine::MenuItemImage* item =
        engine::MenuItemImage::create(kButtonNormal, kButtonPressed, target, engine::menuSelector(handler));
    engine::TextureCache::instance().removeTextureForKey(kButtonNormal);
    engine::TextureCache::instance().removeTextureForKey(kButtonPressed);
    if (item) item->setPosition(at);
    return item;
}

}  // namespace

CCBalance* CCBalance::create() {
    return engine::createObject<CCBalance>();
}

bool CCBalance::init() {
    if (!initHalfWindow()) return false;
    app = AppDelegate::shared();
    return app != nullptr;
}

void CCBalance::setOutStringBack(std::string ok, std::string cancel, std::string line1, std::string line2) {
    okCaption = std::move(ok);
    cancelCaption = std::move(cancel);
    messageLine1 = std::move(line1);
    messageLine2 = std::move(line2);
}

void CCBalance::initDialog() {
    // On a 1280 by 720 window the layer is 640 by 360: the message lines stand at y 306 and 252,
    // the buttons at x 128 and 512, both at y 120.
    const float w = contentSize().width;
    const float h = contentSize().height;

    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        background->setPosition(w / 2, h / 2);
        addChild(background, 1);
    }
    engine::TextureCache::instance().removeTextureForKey(kBackground);
    addLabel(this, messageLine1, kFontSize, {0.5f, 0.5f}, {w / 2, h * 3.4f / 4}, 2);
    addLabel(this, messageLine2, kFontSize, {0.5f, 0.5f}, {w / 2, h * 2.8f / 4}, 2);

    engine::MenuItemImage* ok = makeButton(this, &CCBalance::okMenuItemCallback, {w / 5, h / 3});
    addLabel(this, okCaption, kFontSize, {0.5f, 0.5f}, {w / 5, h / 3}, 3);
    engine::MenuItemImage* cancel = makeButton(this, &CCBalance::cancelMenuItemCallback, {4 * w / 5, h / 3});
    addLabel(this, cancelCaption, kFontSize, {0.5f, 0.5f}, {4 * w / 5, h / 3}, 3);

    if (engine::Menu* menu = engine::Menu::create(ok, cancel)) {
        menu->setPosition(0, 0);
        addChild(menu, 2);
        setOwnMenu(menu);
    }
}

void CCBalance::playClick() const {
    if (app->effectsOn) engine::AudioEngine::instance().playEffect(kClickSound);
}

void CCBalance::okMenuItemCallback(engine::Ref*) {
    // The dialog stays on screen until the shop replaces the scene on the next frame: a second
    // tap before then must not build a second shop.
    if (leaving_) return;
    leaving_ = true;
    playClick();
    // Opened over the run (from its revive dialog): the shop reads the files when it is built, so
    // the run's counters go into them first.
    for (engine::Node* n = parent(); n; n = n->parent())
        if (RunSeam* run = asRun(n)) {
            // The nearest run ends the walk. With no run above the dialog, the loop reaches a null
            // parent and nothing is saved.
            run->saveBeforeLeaving();
            break;
        }
    engine::Director::instance().replaceScene(screens::coinShop());
}

void CCBalance::cancelMenuItemCallback(engine::Ref*) {
    playClick();
    // Stays last: the parent may hold the final reference, so no member is touched after it.
    removeFromParentAndCleanup(true);
}
