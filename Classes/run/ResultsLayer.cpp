/*
 * Shows the results of a run beside the saved bests and the open tasks, and leads on to a new run,
 * the upgrades or the main menu. The layer is created empty: getCurrentData must hand over the
 * metres and coins before initDialog, which loads its own copy of the save file and draws
 * everything once. The three leaving buttons go through leave, which saves the run below, if there
 * is one, before the next scene is built. The two toggles change the application's settings and
 * then their own pictures.
 */
#include "run/ResultsLayer.h"

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "run/GameMain.h"
#include "run/PauseLayout.h"
#include "run/TaskProgress.h"
#include "shell/AppDelegate.h"
#include "shell/NodeBuilders.h"
#include "shell/Screens.h"
#include "shell/SoundSettings.h"
#include "shell/VisibleRect.h"

using savestore::child;
using savestore::Element;
using savestore::text;

namespace {

// Rows of the current tasks: the marker's and the line's top-left corners, as fractions of the
// visible area.
struct TaskRow {
    float markerY, lineY;
};
// The rows lie 0.129 of the height apart, with the text 0.008 below its marker: at a height of
// 1000 the first marker is at 732 and its line at 724. addTaskLines indexes rows 0 to 2, so three
// entries are needed.
constexpr TaskRow kTaskRows[] = {{0.732f, 0.724f}, {0.603f, 0.595f}, {0.474f, 0.466f}};
constexpr float kTaskMarkerX = 0.0656f, kTaskLineX = 0.1326f;

// The run layer this node lies over, or null when it lies over another screen.
GameMain* runBelow(engine::Node* node) {
    for (engine::Node* n = node ? node->parent() : nullptr; n; n = n->parent())
        if (auto* run = dynamic_cast<GameMain*>(n)) return run;
    return nullptr;
}

// Shows a toggle's picture for its setting.
void showSetting(engine::MenuItemImage* toggle, bool on, const char* onPicture, const char* offPicture) {
    const char* picture = on ? onPicture : offPicture;
    // Each state gets a sprite of its own made from the same picture. The pressed picture is not
    // touched and stays the off picture from addToggle.
    toggle->setNormalImage(engine::Sprite::create(picture));
    toggle->setDisabledImage(engine::Sprite::create(picture));
}

}  // namespace

// Only constructs the layer and hands it to the autorelease pool, so the caller has to add it to a
// parent or retain it. Nothing is shown until initDialog has run.
OnceAginLayer* OnceAginLayer::initOnceAginLayer() {
    auto* layer = new OnceAginLayer();
    layer->autorelease();
    return layer;
}

OnceAginLayer::OnceAginLayer() {
    // Never initialised as a colour layer: it shows no colour of its own.
    setOpacity(0);
}

OnceAginLayer::~OnceAginLayer() {
    // The destructor's body runs before the members are destroyed, so the children go while
    // saveDoc still exists.
    removeAllChildrenWithCleanup(true);
}

// Only stores the two values. The labels are made once in initDialog, so a later call does not
// change what is on screen.
void OnceAginLayer::getCurrentData(unsigned metres, unsigned coins) {
    runMetres = metres;
    runCoins = coins;
}

// Reads through saveRoot, which is set by initDialog, so it belongs after that call.
std::string OnceAginLayer::TotalData(int taskId) const {
    return taskProgressText(saveRoot, taskId);
}

void OnceAginLayer::initDialog() {
    app = AppDelegate::shared();
    // Without the application object nothing is built, so there is no button that could call
    // leave, which uses app unchecked.
    if (!app) return;
    // The layer owns this document, and saveRoot points into it. Keeping it as a member keeps that
    // pointer valid for TotalData and addTaskLines.
    saveDoc = std::make_unique<savestore::Document>();
    savestore::loadDocument(*saveDoc, getXMLfilePath(kSaveFileName));
    saveRoot = saveDoc->RootElement();
    Element* captions = child(saveRoot, "ONCEAGINSCENE");

    const engine::Rect visible = VisibleRect::getVisibleRect();
    const float w = visible.size.width, h = visible.size.height;
    const engine::Vec2 topLeft{0, 1}, centre{0.5f, 0.5f};
    engine::TextureCache& textures = engine::TextureCache::instance();

    addPicture(this, "backGround/OnceAginScene/onceBg.png", centre, {w / 2, h / 2}, 0);

    engine::Menu* menu = engine::Menu::create();
    // A leaving button, top-left anchored, with its caption centred on it.
    auto addButton = [&](const char* normal, const char* pressed,
                         void (OnceAginLayer::*handler)(engine::Ref*), engine::Vec2 position,
                         const char* caption, float size) {
        engine::MenuItemImage* item =
            engine::MenuItemImage::create(normal, pressed, this, engine::menuSelector(handler));
        // The item has already been created from the two pictures, so they can leave the cache.
        // The LEVEL and PAGE buttons use the same pair, which is why the second call has to load
        // it again.
        textures.removeTextureForKey(normal);
        textures.removeTextureForKey(pressed);
        if (!item) return;
        item->setAnchorPoint(topLeft);
        item->setPosition(position);
        if (menu) menu->addChild(item);
        // The box is measured after anchor and position are set, so its middle is the button's
        // centre on screen and the caption can use it directly.
        const engine::Rect box = item->boundingBox();
        addLabel(this, text(child(captions, caption)), size, centre,
                 {box.minX() + box.size.width / 2, box.maxY() - box.size.height / 2}, 2);
    };
    addButton("backGround/OnceAginScene/OnceBtnUp.png", "backGround/OnceAginScene/OnceBtnDown.png",
              &OnceAginLayer::OnceAginCallback, {0.624f * w, 0.392f * h}, "AGIN", 72);
    addButton("backGround/OnceAginScene/BtnUp.png", "backGround/OnceAginScene/BtnDown.png",
              &OnceAginLayer::SJCallback, {0.624f * w, 0.195f * h}, "LEVEL", 48);
    addButton("backGround/OnceAginScene/BtnUp.png", "backGround/OnceAginScene/BtnDown.png",
              &OnceAginLayer::BackCallback, {0.81f * w, 0.195f * h}, "PAGE", 48);

    auto addToggle = [&](bool on, const char* onPicture, const char* offPicture,
                         void (OnceAginLayer::*handler)(engine::Ref*), engine::Vec2 position) {
        // The first picture follows the current setting, and the off picture serves as the pressed
        // one either way.
        engine::MenuItemImage* item = engine::MenuItemImage::create(on ? onPicture : offPicture, offPicture,
                                                                    this, engine::menuSelector(handler));
        textures.removeTextureForKey(onPicture);
        textures.removeTextureForKey(offPicture);
        if (!item) return item;
        item->setAnchorPoint(topLeft);
        item->setPosition(position);
        if (menu) menu->addChild(item);
        return item;
    };
    musicItem =
        addToggle(app->musicOn, kMusicOn, kMusicOff, &OnceAginLayer::MusicCallback, {0.859f * w, 0.91f * h});
    soundItem =
        addToggle(app->effectsOn, kSoundOn, kSoundOff, &OnceAginLayer::SoundCallback, {0.93f * w, 0.91f * h});

    if (menu) {
        menu->setPosition(0, 0);
        addChild(menu, 1);
        setOwnMenu(menu);
    }

    addLabel(this, text(child(captions, "CURRENTTASK")), 48, topLeft, {0.234f * w, 0.854f * h}, 1);
    addLabel(this, text(child(captions, "BEST")), 48, topLeft, {0.234f * w, 0.293f * h}, 1);
    addLabel(this, text(child(captions, "THISCURRENT")), 60, topLeft, {0.692f * w, 0.749f * h}, 1);

    Element* totals = child(saveRoot, "TotalSingle");
    // x is a running left edge: each piece moves it on by its own width, and one that could not be
    // made leaves it where it was. In an area 1000 wide, x starts at 156; a best score 100 wide
    // moves it by 120 to 276, and a coin picture 40 wide puts the number of coins at 316.
    float x = 0.156f * w;
    if (engine::Label* best = addLabel(this, ruvoParseData(text(child(totals, "HighScore"))) + "M", 72,
                                       topLeft, {x, 0.178f * h}, 1))
        x += 1.2f * best->boundingBox().size.width;
    if (engine::Sprite* coin =
            addPicture(this, "backGround/OnceAginScene/CurrentJB.png", topLeft, {x, 0.149f * h}, 1))
        x += coin->boundingBox().size.width;
    addLabel(this, itostring(savestore::readNumber(child(totals, "HighScoreCoin"))), 48, topLeft,
             {x, 0.154f * h}, 1);

    addTaskLines();

    addLabel(this, itostring(static_cast<int>(runMetres)) + "M", 72, centre, {0.79f * w, 0.593f * h}, 1);
    float coinsWidth = 0;
    if (engine::Label* coins =
            addLabel(this, itostring(static_cast<int>(runCoins)), 60, centre, {0.8f * w, 0.5f * h}, 1))
        coinsWidth = coins->boundingBox().size.width;
    // Anchored at its bottom-right corner, the picture ends where the centred number begins. With
    // a width of 1000 and a number 120 wide, that edge is at 800 - 60 = 740. Without a label the
    // width stays 0 and the picture ends at 800.
    addPicture(this, "backGround/OnceAginScene/OnceBestJB.png", {1, 0},
               {0.8f * w - coinsWidth / 2, 0.465f * h}, 1);
}

void OnceAginLayer::addTaskLines() {
    const engine::Rect visible = VisibleRect::getVisibleRect();
    const float w = visible.size.width, h = visible.size.height;
    const char* description = app->languageFlag == 1 ? "taskStringY" : "taskString";

    // The first three open tasks fill the lines; near the end of the list the rest stay empty,
    // but every row keeps its marker.
    std::string lines[3];
    std::size_t current = 0;
    // The bound keeps a fourth open task from writing past the array, and its text is not even
    // built. Unfilled entries remain empty strings, so the loop below can draw three rows without
    // asking how many tasks there are.
    for (const Element* task : openTasks(saveRoot))
        if (current < std::size(lines)) lines[current++] = taskLine(saveRoot, task, description);
    for (std::size_t k = 0; k < 3; ++k) {
        addPicture(this, kOpenTaskMarker, {0, 1}, {kTaskMarkerX * w, kTaskRows[k].markerY * h}, 1);
        addLabel(this, lines[k], 28, {0, 1}, {kTaskLineX * w, kTaskRows[k].lineY * h}, 1);
    }
}

// Takes a function and not a finished scene, so that the scene is built at the very end, after the
// save. The leaving_ flag lets only the first tap through; a second would save and replace the
// scene again.
void OnceAginLayer::leave(engine::Scene* (*makeScene)()) {
    if (leaving_) return;
    leaving_ = true;
    if (app->effectsOn) engine::AudioEngine::instance().playEffect(kClickSound);
    // The next scene reads the files when it is built: the run's counters must be in them first.
    if (GameMain* run = runBelow(this)) run->saveBeforeLeaving();
    // From here on only the parameter and the director are used, no member, because the removal
    // may release the layer. The director resumes first so that the next scene does not start
    // paused.
    removeFromParentAndCleanup(true);
    engine::Director::instance().resume();
    engine::Director::instance().replaceScene(makeScene());
}

void OnceAginLayer::OnceAginCallback(engine::Ref*) {
    leave(&GameMain::scene);
}

void OnceAginLayer::SJCallback(engine::Ref*) {
    leave(&screens::upgrades);
}

void OnceAginLayer::BackCallback(engine::Ref*) {
    leave(&screens::mainMenu);
}

void OnceAginLayer::MusicCallback(engine::Ref*) {
    // musicItem is null when its pictures could not be loaded or initDialog stopped early. The
    // setting is changed before the picture, because showSetting gets the new value.
    if (!app || !musicItem) return;
    flipMusic(*app);
    showSetting(musicItem, app->musicOn, kMusicOn, kMusicOff);
}

void OnceAginLayer::SoundCallback(engine::Ref*) {
    if (!app || !soundItem) return;
    flipEffects(*app);
    showSetting(soundItem, app->effectsOn, kSoundOn, kSoundOff);
}
