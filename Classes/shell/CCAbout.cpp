/*
 * Builds the about screen from the save document's captions and completes the version line one
 * step later. init lays out the nodes and asks the host for its version; the answer lands in the
 * globals versionName and VersionCode, and the first update appends them to the text read from the
 * document. The back button and the back key share one handler, whose guard lets a single scene
 * change through.
 */
#include "shell/CCAbout.h"

#include <iterator>

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/HostBridge.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/JavaBridge.h"
#include "shell/MainScene.h"
#include "shell/NodeBuilders.h"
#include "shell/SaveStore.h"
#include "shell/VisibleRect.h"

namespace {

constexpr const char* kBackground = "Update/bg.png";
constexpr const char* kBackNormal = "Update/BackA.png";
constexpr const char* kBackPressed = "Update/BackB.png";

// The credit lines under the version, top to bottom, 0.08 of the height apart.
constexpr const char* kCredits[] = {"PLAN", "PRJ", "ART", "MUSIC", "OWN", "CONNECT", "EMAIN"};

}  // namespace

engine::Scene* CCAbout::scene() {
    return sceneWith<CCAbout>();
}

CCAbout* CCAbout::create() {
    return engine::createObject<CCAbout>();
}

bool CCAbout::init() {
    if (!Layer::init()) return false;
    app = AppDelegate::shared();
    // menuBackCallback relies on app being set, so the layer is not built without it.
    if (!app) return false;

    // Must come before the first caption is read: root and the elements below it point into
    // document, a member that lives as long as the layer.
    savestore::loadDocument(document, getXMLfilePath(kSaveFileName));
    root = document.RootElement();
    savestore::Element* version = savestore::child(root, "VERSION");
    auto caption = [](savestore::Element* group, const char* name) {
        return savestore::text(savestore::child(group, name));
    };

    const engine::Size size = VisibleRect::getVisibleRect().size;
    const float w = size.width;
    const float h = size.height;

    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        background->setPosition(w / 2, h / 2);
        addChild(background, 1);
    }
    engine::TextureCache::instance().removeTextureForKey(kBackground);

    engine::MenuItemImage* back = engine::MenuItemImage::create(
        kBackNormal, kBackPressed, this, engine::menuSelector(&CCAbout::menuBackCallback));
    if (back) {
        back->setAnchorPoint({0, 1});
        back->setPosition(0.023f * w, 0.968f * h);
        engine::Menu* menu = engine::Menu::create(back);
        menu->setPosition(0, 0);
        addChild(menu, 2);
        const engine::Size button = back->contentSize();
        if (engine::Label* label = engine::Label::create(
                caption(savestore::child(root, "UpdateSceneZ"), "BACK"), kGameFont, 32)) {
            // The button hangs from its top left corner, so its centre lies half its size to the
            // right and down. For a 100 by 60 button on a 1280 by 720 screen that is x 29.44 + 50
            // = 79.44 and y 696.96 - 30 = 666.96.
            label->setPosition(0.023f * w + button.width / 2, 0.968f * h - button.height / 2);
            addChild(label, 3);
        }
    }
    engine::TextureCache::instance().removeTextureForKey(kBackNormal);
    engine::TextureCache::instance().removeTextureForKey(kBackPressed);

    if (engine::Label* title = engine::Label::create(caption(version, "WHO"), kGameFont, 48)) {
        title->setPosition(w / 2, 0.92f * h);
        addChild(title, 2);
    }

    versionText = caption(version, "GAMEVERSION");
    versionLabel = engine::Label::create(versionText, kGameFont, 36);
    if (versionLabel) {
        versionLabel->setAnchorPoint({0, 1});
        versionLabel->setPosition(0.15f * w, 0.78f * h);
        addChild(versionLabel, 2);
    }

    // The host answers through SendVersion; without a VM the globals keep what they hold.
    engine::HostBridge::callStaticVoidMethod(kHostClass, "getAppVersion", "()V");

    // At height 720 the first line hangs from 0.70 * 720 = 504 and the seventh from 0.22 * 720 =
    // 158.4.
    for (std::size_t i = 0; i < std::size(kCredits); ++i)
        addLine(caption(version, kCredits[i]), 0.15f * w, (0.70f - 0.08f * static_cast<float>(i)) * h);

    scheduleUpdate();
    setKeypadEnabled(true);
    return true;
}

void CCAbout::addLine(const std::string& text, float x, float y) {
    if (engine::Label* label = engine::Label::create(text, kGameFont, 36)) {
        label->setAnchorPoint({0, 1});
        label->setPosition(x, y);
        addChild(label, 2);
    }
}

void CCAbout::update(float dt) {
    (void)dt;
    if (versionShown) return;
    versionShown = true;
    // With versionName 1.2 and VersionCode 5 this appends V1.2 (5). It extends versionText itself,
    // so a second pass would show the version twice; versionShown prevents that.
    versionText += "V" + versionName + " (" + itostring(VersionCode) + ")";
    if (versionLabel) versionLabel->setString(versionText);
}

void CCAbout::menuBackCallback(engine::Ref* sender) {
    (void)sender;
    if (leaveGuard) return;
    leaveGuard = true;
    if (app->effectsOn) engine::AudioEngine::instance().playEffect(kClickSound);
    engine::Director::instance().replaceScene(MainScene::scene());
}

void CCAbout::keyBackClicked() {
    menuBackCallback(nullptr);
}
