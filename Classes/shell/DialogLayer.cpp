/*
 * Builds the quit confirmation and carries out the answer. initDialog reads the captions that
 * setOutStringBack stored, so that call comes first, and init must have set app_ before a button
 * can click. OK releases sheets, audio, cached data and the analytics session, then writes rewards
 * and saves before it ends the director. Cancel notifies the main menu when that is the direct
 * parent, and removes the layer.
 */
#include "shell/DialogLayer.h"

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/MobClickCpp.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/JavaBridge.h"
#include "shell/MainScene.h"
#include "shell/NodeBuilders.h"

namespace {

constexpr float kFontSize = 48;
constexpr const char* kButtonNormal = "Coin/ShopA.png";
constexpr const char* kButtonPressed = "Coin/ShopB.png";
constexpr const char* kBackground = "backGround/Congrate/bg.png";

// A button of the two shared pictures; the pictures leave the texture cache once the item holds them.
engine::MenuItemImage* makeButton(DialogLayer* target, void (DialogLayer::*handler)(engine::Ref*)) {
    engine::MenuItemImage* item =
        engine::MenuItemImage::create(kButtonNormal, kButtonPressed, target, engine::menuSelector(handler));
    engine::TextureCache::instance().removeTextureForKey(kButtonNormal);
    engine::TextureCache::instance().removeTextureForKey(kButtonPressed);
    return item;
}

}  // namespace

DialogLayer* DialogLayer::create() {
    return engine::createObject<DialogLayer>();
}

bool DialogLayer::init() {
    if (!initHalfWindow()) return false;
    app_ = AppDelegate::shared();
    return app_ != nullptr;
}

void DialogLayer::setOutStringBack(const std::string& okString, const std::string& cancelString,
                                   const std::string& message) {
    okCaption_ = okString;
    cancelCaption_ = cancelString;
    message_ = message;
}

void DialogLayer::initDialog() {
    const float w = contentSize().width;
    const float h = contentSize().height;

    addLabel(this, message_, kFontSize, {0.5f, 0.5f}, {w / 2, 3 * h / 4}, 2);

    // On a 1280 by 720 window the layer is 640 by 360, so the buttons and their captions share the
    // centres (128, 120) and (512, 120).
    engine::MenuItemImage* ok = makeButton(this, &DialogLayer::okMenuItemCallback);
    if (ok) ok->setPosition(w / 5, h / 3);
    addLabel(this, okCaption_, kFontSize, {0.5f, 0.5f}, {w / 5, h / 3}, 3);

    engine::MenuItemImage* cancel = makeButton(this, &DialogLayer::cancelMenuItemCallback);
    if (cancel) cancel->setPosition(4 * w / 5, h / 3);
    addLabel(this, cancelCaption_, kFontSize, {0.5f, 0.5f}, {4 * w / 5, h / 3}, 3);

    if (engine::Menu* menu = engine::Menu::create(ok, cancel)) {
        menu->setPosition(0, 0);
        addChild(menu, 2);
        setOwnMenu(menu);
    }

    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        background->setPosition(w / 2, h / 2);
        // Added last but at order 1, so it is drawn behind the menu at 2 and the captions at 3.
        addChild(background, 1);
    }
    engine::TextureCache::instance().removeTextureForKey(kBackground);
}

void DialogLayer::playClick() const {
    if (app_->effectsOn) engine::AudioEngine::instance().playEffect(kClickSound);
}

void DialogLayer::okMenuItemCallback(engine::Ref* sender) {
    (void)sender;
    playClick();
    // Takes the addresses of the globals, so that the handles themselves become null and not
    // copies of them. A handle that is already null is skipped; removeSpriteFrames acts on the one
    // shared cache, whichever handle led to it.
    for (engine::SpriteFrameCache** handle :
         {&Barrierframecache, &Fishframecache, &Jbframecache, &Djframecache, &MainSceneframecache}) {
        if (!*handle) continue;
        engine::SpriteFrameCache::instance().removeSpriteFrames();
        *handle = nullptr;
    }
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.stopBackgroundMusic(true);
    audio.end();
    engine::Director& director = engine::Director::instance();
    director.purgeCachedData();
    MobClickCpp::end();
    // The game may be paused and killed before the frame that ends it: what the player earned is
    // written now.
    writePendingRewardsAndSaves();
    // Comes after the write above; a reward that arrives while the director is ending is credited
    // by addReward within the host's own call.
    director.end();
}

void DialogLayer::cancelMenuItemCallback(engine::Ref* sender) {
    (void)sender;
    playClick();
    // Asked before the removal, since a removed layer has no parent. Under another parent the cast
    // gives null and the dialog just closes.
    if (auto* menu = dynamic_cast<MainScene*>(parent())) menu->setHaveClose();
    removeFromParentAndCleanup(true);
}
