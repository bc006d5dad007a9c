/*
 * Builds the dialog over a paused run from the save root, task elements and completion flags
 * handed to it, and carries out the player's choice. The setters must run before initDialog, which
 * reads them once to lay out the labels, task rows, toggles and buttons. The three ways out find
 * the run by climbing the parent chain, so they look it up before they detach the dialog. Continue
 * and Exit act through the hooks continueRun and openResults, while Restart calls the run
 * directly.
 */
#include "run/PauseLayer.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "run/CCLevel.h"
#include "run/GameMain.h"
#include "run/PauseLayout.h"
#include "run/TaskProgress.h"
#include "shell/AppDelegate.h"
#include "shell/NodeBuilders.h"
#include "shell/SoundSettings.h"
#include "shell/VisibleRect.h"

using savestore::child;
using savestore::text;

namespace {

constexpr const char* kBackground = "backGround/PaseScene/bg.png";
constexpr const char* kButtonNormal = "backGround/PaseScene/BtnA.png";
constexpr const char* kButtonPressed = "backGround/PaseScene/BtnB.png";
constexpr const char* kTaskDone = "backGround/PaseScene/taskY.png";

// Shows a toggle's picture for its setting; both pictures leave the texture cache again.
void showSetting(engine::MenuItemImage* toggle, bool on, const char* onPicture, const char* offPicture) {
    // The normal and disabled pictures change together. The pressed picture stays the one given at
    // creation, which is the off picture for both toggles.
    const char* picture = on ? onPicture : offPicture;
    toggle->setNormalImage(picture);
    toggle->setDisabledImage(picture);
    dropPictures({onPicture, offPicture});
}

}  // namespace

PauseLayer* PauseLayer::create() {
    return engine::createObject<PauseLayer>();
}

bool PauseLayer::init() {
    if (!initOverVisibleArea(engine::Color4B{255, 255, 255, 0})) return false;
    // A null app makes init fail, so the handlers and initDialog use app without checking it.
    app = AppDelegate::shared();
    return app != nullptr;
}

// Appends and does not replace, as setTask3 does. A second call would put its elements behind the
// first ones, and the slots would no longer match the flags.
void PauseLayer::setTask2(const std::vector<savestore::Element*>& elements) {
    taskElements.insert(taskElements.end(), elements.begin(), elements.end());
}

void PauseLayer::setTask3(const std::vector<bool>& flags) {
    taskDoneThisRun.insert(taskDoneThisRun.end(), flags.begin(), flags.end());
}

std::string PauseLayer::TotalData(int taskId) const {
    return taskProgressText(saveRoot, taskId);
}

void PauseLayer::initDialog() {
    saveRoot = handedSaveRoot();
    engine::Size visible = VisibleRect::getVisibleRect().size;
    const float w = visible.width, h = visible.height;
    savestore::Element* captions = child(saveRoot, "PASESCENE");
    savestore::Element* totals = child(saveRoot, "TotalSingle");

    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        background->setPosition(w / 2, h / 2);
        addChild(background, 0);
    }
    addLabel(this, text(child(captions, "TITLE")), 52, {0, 1}, {0.414f * w, 0.972f * h}, 2);
    const std::string rank = itostring(savestore::readNumber(child(totals, "Totallevel")));
    addLabel(this, text(child(child(saveRoot, "UpdateSceneZ"), "LEVEL")) + rank, 32, {0, 1},
             {w * 1.05f / 11, 0.97f * h}, 1);
    // The remainder is the progress towards the next rank, which takes six tasks: with 14
    // completed, 14 % 6 = 2. The rank itself is not worked out here but read from Totallevel
    // above.
    CCLevel* pips = CCLevel::create(savestore::readNumber(child(totals, "TotalDianshu")) % 6,
                                    {w * 1.05f / 11, 0.91f * h});
    pips->setAnchorPoint({0, 1});
    addChild(pips, 2);

    musicItem = engine::MenuItemImage::create(app->musicOn ? kMusicOn : kMusicOff, kMusicOff, this,
                                              engine::menuSelector(&PauseLayer::menuMusicCallback));
    soundItem = engine::MenuItemImage::create(app->effectsOn ? kSoundOn : kSoundOff, kSoundOff, this,
                                              engine::menuSelector(&PauseLayer::menuSoundCallback));
    for (auto [item, x] : {std::pair{musicItem, 0.867f}, std::pair{soundItem, 0.93f}}) {
        if (!item) continue;
        item->setAnchorPoint({0, 1});
        item->setPosition(x * w, 0.982f * h);
    }

    addLabel(this, text(child(captions, "CURRENTTASK")), 48, {0, 1}, {0.423f * w, 0.732f * h}, 2);
    addTaskRows(w, h);

    struct Button {
        float x;
        const char* caption;
        void (PauseLayer::*handler)(engine::Ref*);
    };
    const Button buttons[] = {{0.211f, "OUT", &PauseLayer::menuExitCallback},
                              {0.408f, "RESTART", &PauseLayer::menuAgainCallback},
                              {0.605f, "GO", &PauseLayer::menuContinueCallback}};
    menu = engine::Menu::create();
    if (!menu) return;
    for (engine::MenuItem* toggle : {musicItem, soundItem})
        if (toggle) menu->addChild(toggle);
    for (const Button& b : buttons) {
        engine::MenuItemImage* item = engine::MenuItemImage::create(kButtonNormal, kButtonPressed, this,
                                                                    engine::menuSelector(b.handler));
        if (!item) continue;
        item->setAnchorPoint({0, 1});
        item->setPosition(b.x * w, 0.194f * h);
        menu->addChild(item);
        // The button hangs from its top-left corner, so its centre lies half a width to the right
        // and half a height down. In an area 1000 wide, GO starts at 605; with a button 200 wide
        // its caption is centred at 705.
        engine::Size size = item->contentSize();
        addLabel(this, text(child(captions, b.caption)), 32, {0.5f, 0.5f},
                 {b.x * w + size.width / 2, 0.194f * h - size.height / 2}, 2);
    }
    menu->setPosition(0, 0);
    addChild(menu, 1);
    setOwnMenu(menu);
    // This comes after the last picture is built, because dropping one earlier would only make a
    // later create load it again.
    dropPictures({kBackground, kMusicOn, kMusicOff, kSoundOn, kSoundOff, kButtonNormal, kButtonPressed,
                  kTaskDone, kOpenTaskMarker});
}

void PauseLayer::addTaskRows(float w, float h) {
    const std::string textKey = app->languageFlag == 1 ? "taskStringY" : "taskString";
    // Near the end of the task list fewer than three tasks are current: their rows stay empty.
    const std::size_t rows =
        std::min({std::size(kTaskRowPlaces), taskElements.size(), taskDoneThisRun.size()});
    // One index picks the place, the element and the flag, so both vectors must be in slot order.
    // With two elements and three flags, two rows are drawn.
    for (std::size_t i = 0; i < rows; ++i) {
        if (engine::Sprite* icon = engine::Sprite::create(taskDoneThisRun[i] ? kTaskDone : kOpenTaskMarker)) {
            icon->setAnchorPoint({0, 1});
            icon->setPosition(kTaskRowMarkerX * w, kTaskRowPlaces[i].markerY * h);
            addChild(icon, 2);
        }
        addLabel(this, taskLine(saveRoot, taskElements[i], textKey.c_str()), 28, {0, 1},
                 {kTaskRowTextX * w, kTaskRowPlaces[i].textY * h}, 2);
    }
}

// Finds the run only while the dialog is still attached; after removeFromParentAndCleanup there is
// no parent chain left to climb.
GameMain* PauseLayer::run() const {
    for (engine::Node* node = parent(); node; node = node->parent())
        if (auto* found = dynamic_cast<GameMain*>(node)) return found;
    return nullptr;
}

void PauseLayer::playClick() const {
    if (app->effectsOn) engine::AudioEngine::instance().playEffect(kClickSound);
}

void PauseLayer::menuContinueCallback(engine::Ref*) {
    playClick();
    // The hook is tested first because calling an empty std::function throws. It also has to run
    // before the removal, as it is a member of this dialog.
    if (GameMain* game = run(); game && continueRun) continueRun(*game, app->effectsOn);
    removeFromParentAndCleanup(true);
    engine::Director::instance().resume();
}

void PauseLayer::menuAgainCallback(engine::Ref*) {
    // Exit and Restart share this flag, so a second tap, or a tap on the other button, cannot end
    // the run twice.
    if (leaving_) return;
    leaving_ = true;
    playClick();
    // Kept in a local, because the dialog is detached before the restart and run() could not find
    // the run any more.
    GameMain* game = run();
    removeFromParentAndCleanup(true);
    // The run's own restart saves it first: the new run loads the files when it is built.
    if (game) game->restartRun();
}

void PauseLayer::menuExitCallback(engine::Ref*) {
    if (leaving_) return;
    leaving_ = true;
    loadMenuMusic();
    playClick();
    playMenuMusic(*app);
    if (app->effectsOn) engine::AudioEngine::instance().stopAllEffects();
    GameMain* game = run();
    if (!game) return;
    // The results get the distance and coins that were handed to this dialog. The hook and both
    // values are members, so they are used before the dialog is removed.
    if (openResults) openResults(*game, distance, coins);
    removeFromParentAndCleanup(true);
}

void PauseLayer::menuMusicCallback(engine::Ref*) {
    playClick();
    if (app->musicOn) {
        switchMusicOff(*app);
    } else {
        engine::AudioEngine& audio = engine::AudioEngine::instance();
        audio.resumeBackgroundMusic();
        // Switching off stopped the track, and a stopped track does not resume: start it again.
        if (!audio.isBackgroundMusicPlaying()) audio.playBackgroundMusic(kRunMusic, true);
        app->musicOn = true;
    }
    // Reads the setting again after the switch, so the picture shows the new state.
    // menuSoundCallback does the same.
    showSetting(musicItem, app->musicOn, kMusicOn, kMusicOff);
}

void PauseLayer::menuSoundCallback(engine::Ref*) {
    playClick();
    flipEffects(*app);
    showSetting(soundItem, app->effectsOn, kSoundOn, kSoundOff);
}
