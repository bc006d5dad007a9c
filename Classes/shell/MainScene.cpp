/*
 * Builds the main menu from the save document and the sound settings, and sets the per-run
 * counters back to zero on the way. clearAllData has to run early in init, because the labels use
 * the texts and the root it loads. Buttons, the start area and the back key lead out of the menu;
 * every change of scene goes through leave, whose leaving_ flag lets only the first one through.
 * Quitting goes through a dialog instead, guarded by a flag of its own.
 */
#include "shell/MainScene.h"

#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "shell/AppDelegate.h"
#include "shell/CCAbout.h"
#include "shell/DialogLayer.h"
#include "shell/NodeBuilders.h"
#include "shell/SaveStore.h"
#include "shell/Screens.h"
#include "shell/SoundSettings.h"
#include "shell/VisibleRect.h"

namespace {

// Stands in for the title and button captions when languageFlag is not 0.
constexpr const char* kPlaceholder = "xxxx";

// Elements under TotalSingle that start from zero each time the menu is built; the best distance
// and best coins are not among them.
const char* const kPerRunCounters[] = {"CurrentFHtimes",
                                       "CurrentScore",
                                       "Currentcoin",
                                       "Currentspace",
                                       "CurrentZSW",
                                       "CurrentUseSMKSFHnum",
                                       "CurrentUSEfyqtKQFHZnum",
                                       "CurrentUSEhjqKQTJQtnum",
                                       "CurrentUSEclqtGetCoin",
                                       "CurrentUSEfhqtGetCoin",
                                       "CurrentUSEryqtGospace"};

// The caption is the name of an element under MainSceneZ, not the text shown.
struct ScreenButton {
    const char* caption;
    void (MainScene::*handler)(engine::Ref*);
};
const ScreenButton kScreenButtons[] = {{"SJ", &MainScene::menushengjiCallback},
                                       {"RW", &MainScene::menurenwuCallback},
                                       {"SD", &MainScene::menugoumaiCallback},
                                       {"ZZ", &MainScene::menuAboutCallback}};

engine::MenuItemImage* imageItem(const char* normal, const char* pressed, MainScene* target,
                                 void (MainScene::*handler)(engine::Ref*)) {
    return engine::MenuItemImage::create(normal, pressed, target, engine::menuSelector(handler));
}

}  // namespace

engine::Scene* MainScene::scene() {
    return sceneWith<MainScene>();
}

MainScene* MainScene::create() {
    return engine::createObject<MainScene>();
}

// A pause still in force from the scene before would freeze the menu's actions, so it is lifted
// here.
MainScene::MainScene() {
    engine::Director::instance().resume();
}

MainScene::~MainScene() {
    engine::Director::instance().touchDispatcher().removeDelegate(this);
}

// Loads the document, copies out the texts the menu shows, then resets the counters and saves.
// root_ points into document_, so it is valid only as long as that document is kept. A best
// distance of 1234 is shown as "1234M".
void MainScene::clearAllData() {
    using namespace savestore;
    document_ = std::make_unique<Document>();
    const std::string path = getXMLfilePath(kSaveFileName);
    loadDocument(*document_, path);
    root_ = document_->RootElement();
    Element* totals = child(root_, "TotalSingle");
    // Shown as the numbers they read as, as the run reads them: a damaged value shows as 0.
    bestDistanceText_ = itostring(readNumber(child(totals, "HighScore"))) + "M";
    bestCoinsText_ = itostring(readNumber(child(totals, "HighScoreCoin")));
    Element* out = child(root_, "OUT");
    okText_ = text(child(out, "OK"));
    cancelText_ = text(child(out, "CANCLE"));
    quitMessage_ = text(child(out, "OUTOR"));
    for (const char* counter : kPerRunCounters) setText(child(totals, counter), ruvoSaveData("0"));
    // Without a root nothing was read, and saving then would replace the player's file with an
    // empty document.
    if (root_) saveDocument(*document_, path);
}

bool MainScene::init() {
    if (!Layer::init()) return false;
    app_ = AppDelegate::shared();
    // The click sound and the toggles use app_ without a check, so no menu is built without it.
    if (!app_) return false;
    clearAllData();

    using savestore::child;
    using savestore::text;
    engine::Rect visible = VisibleRect::getVisibleRect();
    const float w = visible.size.width, h = visible.size.height;
    engine::TextureCache& textures = engine::TextureCache::instance();
    savestore::Element* captions = child(root_, "MainSceneZ");
    const bool chinese = app_->languageFlag == 0;

    if (engine::Sprite* background = engine::Sprite::create("MainScene/mainbg.png")) {
        background->setPosition(w / 2, h / 2);
        addChild(background, 0, 1);
    }
    textures.removeTextureForKey("MainScene/mainbg.png");

    if (engine::Label* title =
            engine::Label::create(chinese ? text(child(captions, "GAMES")) : kPlaceholder, kGameFont, 48)) {
        title->setPosition(w / 2, 0.45f * h);
        addChild(title, 2);
        title->runAction(engine::RepeatForever::create(engine::Blink::create(1.0f, 1)));
    }

    engine::Menu* menu = engine::Menu::create();
    for (int k = 0; k < 4; ++k) {
        const ScreenButton& b = kScreenButtons[k];
        engine::MenuItemImage* button =
            imageItem("MainScene/BtnA.png", "MainScene/BtnB.png", this, b.handler);
        textures.removeTextureForKey("MainScene/BtnA.png");
        textures.removeTextureForKey("MainScene/BtnB.png");
        // A button whose picture is missing is skipped along with its caption; the others keep
        // their places, since x depends on k alone. For a width of 1000 the left edges are at 101,
        // 306, 511 and 716.
        if (!button) continue;
        button->setAnchorPoint({0, 1});
        button->setPosition(0.101f * w + k * 0.205f * w, 0.2306f * h);
        menu->addChild(button);
        // The caption is a child of the layer, not of the button, and sits at the centre of the
        // button's box. That box is in the menu's coordinates, which match the layer's only
        // because the menu is placed at 0, 0 further down.
        engine::Rect box = button->boundingBox();
        if (engine::Label* caption = engine::Label::create(
                chinese ? text(child(captions, b.caption)) : kPlaceholder, kGameFont, 48)) {
            caption->setPosition(box.minX() + box.size.width / 2, box.maxY() - box.size.height / 2);
            addChild(caption, 2);
        }
    }
    if (engine::MenuItemImage* quit =
            imageItem("MainScene/OutA.png", "MainScene/OutB.png", this, &MainScene::menuOutCallback)) {
        quit->setAnchorPoint({0, 1});
        quit->setPosition(0.0156f * w, 0.972f * h);
        menu->addChild(quit);
    }
    textures.removeTextureForKey("MainScene/OutA.png");
    textures.removeTextureForKey("MainScene/OutB.png");
    // A setting's toggle, top-left anchored, showing the setting as it is.
    auto addToggle = [&](bool on, const char* onPicture, const char* offPicture,
                         void (MainScene::*handler)(engine::Ref*), float y) {
        // The pressed picture is the "off" one in both states; only the normal picture tells
        // whether the setting is on.
        engine::MenuItemImage* toggle = imageItem(on ? onPicture : offPicture, offPicture, this, handler);
        if (toggle) {
            toggle->setAnchorPoint({0, 1});
            toggle->setPosition(0.916f * w, y * h);
            menu->addChild(toggle);
        }
        return toggle;
    };
    effectsToggle_ = addToggle(app_->effectsOn, "MainScene/sound-on-B.png", "MainScene/sound-off-B.png",
                               &MainScene::menuSoundCallback, 0.822f);
    musicToggle_ = addToggle(app_->musicOn, "MainScene/sound-on-A.png", "MainScene/sound-off-A.png",
                             &MainScene::musicSoundCallback, 0.972f);
    if (menu) {
        menu->setPosition(0, 0);
        addChild(menu, 1, 1);
    }

    if (engine::Label* best = engine::Label::create(bestDistanceText_, kGameFont, 48)) {
        best->setAnchorPoint({0, 1});
        best->setPosition(0.77f * w, 0.48f * h);
        addChild(best, 3);
    }
    // Stays 0 when the coin picture is missing, and the number then moves left into its place.
    float coinWidth = 0;
    if (engine::Sprite* coin = engine::Sprite::create("MainScene/coin.png")) {
        coin->setAnchorPoint({0, 1});
        coin->setPosition(0.77f * w, 0.41f * h);
        addChild(coin, 3);
        coinWidth = coin->contentSize().width;
    }
    textures.removeTextureForKey("MainScene/coin.png");
    if (engine::Label* coins = engine::Label::create(bestCoinsText_, kGameFont, 32)) {
        coins->setAnchorPoint({0, 1});
        coins->setPosition(0.77f * w + coinWidth, 0.4f * h);
        addChild(coins, 3);
    }

    setTouchEnabled(true);
    setKeypadEnabled(true);

    // lrand48 is never negative, so the remainder lies in 0..13 and picks one of RUN0 to RUN13: a
    // draw of 30 gives RUN2. A change of the 14 must go with the entries under ROLLTITLES.
    srand48(static_cast<long>(static_cast<unsigned>(engine::currentTime())));
    int n = static_cast<int>(lrand48() % 14);
    std::string tip = text(child(child(root_, "ROLLTITLES"), ("RUN" + itostring(n)).c_str()));
    if (engine::Label* tipLabel = engine::Label::create(tip, kGameFont, 30)) {
        tipLabel->setAnchorPoint({0, 1});
        // The tip starts just beyond the right edge and travels two screen widths in ten seconds,
        // 200 units a second for a width of 1000. A tip no wider than the screen is fully out of
        // sight when repeatForever puts it back.
        tipLabel->setPosition(w, 0.049f * h);
        addChild(tipLabel, 3);
        tipLabel->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::MoveTo::create(10.0f, {-w, 0.049f * h}),
                                      engine::CallFuncN::create(this, &MainScene::repeatForever)})));
    }
    return true;
}

void MainScene::registerWithTouchDispatcher() {
    // The last argument makes the layer swallow the touches it claims in touchBegan, so they go no
    // further down the dispatcher's order.
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, -1, true);
}

// Claims touches in the middle half of the screen: for 1000 by 600, x from 250 to 750 and y from
// 150 to 450. Only the start of the touch is tested, so lifting the finger elsewhere still starts
// the run.
bool MainScene::touchBegan(engine::Touch* touch) {
    engine::Rect visible = VisibleRect::getVisibleRect();
    const float w = visible.size.width, h = visible.size.height;
    engine::Rect start(w / 2 - w / 4, h / 2 - h / 4, w / 2, h / 2);
    return start.containsPoint(convertToNodeSpace(touch->location()));
}

void MainScene::touchEnded(engine::Touch*) {
    // Checked before the audio is touched, so a late touch cannot stop the music once another
    // screen has been chosen.
    if (leaving_) return;
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.stopBackgroundMusic(true);
    audio.preloadBackgroundMusic(kRunMusic);
    audio.setBackgroundMusicVolume(1.0f);
    leave(screens::run());
}

// The single way to another scene. A null scene leaves leaving_ unset, so the player can still
// choose another way out.
bool MainScene::leave(engine::Scene* next) {
    if (leaving_ || !next) return false;
    leaving_ = true;
    engine::Director::instance().replaceScene(next);
    return true;
}

void MainScene::click() {
    if (app_->effectsOn) engine::AudioEngine::instance().playEffect(kClickSound);
}

// The flag allows one dialog at a time. It is cleared again when the dialog cannot be created, as
// otherwise the back key would stay dead.
void MainScene::keyBackClicked() {
    if (quitDialogShown_ || leaving_) return;
    quitDialogShown_ = true;
    engine::Rect visible = VisibleRect::getVisibleRect();
    DialogLayer* dialog = DialogLayer::create();
    if (!dialog) {
        quitDialogShown_ = false;
        return;
    }
    dialog->setPosition(visible.size.width / 2, visible.size.height / 2);
    addChild(dialog, 2);
    dialog->setOutStringBack(okText_, cancelText_, quitMessage_);
    dialog->initDialog();
}

// Allows the quit dialog to be opened again; until this is called, keyBackClicked does nothing.
void MainScene::setHaveClose() {
    quitDialogShown_ = false;
}

// Runs at the end of each pass and sets the tip back to its starting point; the enclosing repeat
// action then begins the next pass. The position must match the one set in init.
void MainScene::repeatForever(engine::Node* label) {
    label->setPosition(VisibleRect::getVisibleRect().size.width,
                       0.049f * VisibleRect::getVisibleRect().size.height);
}

// A leaving button builds its screen only when no other way out has been taken yet.
void MainScene::openScreen(engine::Scene* (*makeScene)()) {
    if (leaving_) return;
    click();
    leave(makeScene());
}

void MainScene::menushengjiCallback(engine::Ref*) {
    openScreen(&screens::upgrades);
}
void MainScene::menurenwuCallback(engine::Ref*) {
    openScreen(&screens::tasks);
}
void MainScene::menugoumaiCallback(engine::Ref*) {
    openScreen(&screens::coinShop);
}
void MainScene::menuAboutCallback(engine::Ref*) {
    openScreen(&CCAbout::scene);
}

// Takes the same path as the back key, so the button cannot open a second dialog either, though
// the click is still heard.
void MainScene::menuOutCallback(engine::Ref*) {
    click();
    keyBackClicked();
}

// The picture is chosen after the flip, so it shows the new state. Only the normal image is
// replaced; the pressed one stays as built.
void MainScene::musicSoundCallback(engine::Ref*) {
    flipMusic(*app_);
    musicToggle_->setNormalImage(
        engine::Sprite::create(app_->musicOn ? "MainScene/sound-on-A.png" : "MainScene/sound-off-A.png"));
}

void MainScene::menuSoundCallback(engine::Ref*) {
    flipEffects(*app_);
    effectsToggle_->setNormalImage(
        engine::Sprite::create(app_->effectsOn ? "MainScene/sound-on-B.png" : "MainScene/sound-off-B.png"));
}
