/*
 * Shows the dialog for a newly reached rank, with its rewards, and records the submarine that some
 * ranks bring. CurrentLevel must come before initDialog, which builds the texts from the stored
 * rank and lets addJSQT mark the submarine in the save documents. The dialog should already hang
 * below the run by then, since the run is found by walking up the parents. Its two buttons lead
 * either back to the run's results layer or on to the upgrade screen, and share one flag so that a
 * single choice counts.
 */
#include "tasks/CCongrats.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "run/GameMain.h"
#include "shell/AppDelegate.h"
#include "shell/NodeBuilders.h"
#include "shell/Screens.h"
#include "shell/ShipNames.h"
#include "shell/SoundSettings.h"
#include "shell/VisibleRect.h"

using savestore::child;
using savestore::Element;
using savestore::text;

namespace {

constexpr const char* kFanfare = "soundfx/21SJjli.ogg";
constexpr const char* kBackground = "backGround/Congrate/bg.png";
constexpr float kLineSize = 32;  // the rank line and the submarine line

// The ranks that bring a submarine: its line's caption under CCONGRATION and its index.
struct ShipRank {
    int rank;
    const char* caption;
    int ship;
};
// Ship indices count from 0, so the caption's number is one higher than the index: rank 4 brings
// index 2 with caption LEVEL3. Index 0 is not in the table because no rank brings it.
constexpr ShipRank kShipRanks[] = {
    {2, "LEVEL2", 1}, {4, "LEVEL3", 2}, {6, "LEVEL4", 3}, {8, "LEVEL5", 4}, {10, "LEVEL6", 5}};

// Starts at the parent and returns the nearest GameMain above the node, or null. It has to be
// called before the node is removed, while the chain of parents still exists.
GameMain* runBelow(const engine::Node* node) {
    for (engine::Node* n = node ? node->parent() : nullptr; n; n = n->parent())
        if (auto* run = dynamic_cast<GameMain*>(n)) return run;
    return nullptr;
}

}  // namespace

void switchToMenuMusicWithClick(const AppDelegate& application) {
    loadMenuMusic();
    playMenuMusic(application);
    if (application.effectsOn) {
        engine::AudioEngine& audio = engine::AudioEngine::instance();
        // Stopping comes first, or it would cut off the click as well; it also ends a fanfare that
        // is still sounding.
        audio.stopAllEffects();
        audio.playEffect(kClickSound);
    }
}

CCongrats* CCongrats::create() {
    return engine::createObject<CCongrats>();
}

bool CCongrats::init() {
    if (!initOverVisibleArea(kTaskDialogVeil)) return false;
    application = AppDelegate::shared();
    // initDialog and both button handlers use application without testing it, so init must fail
    // when there is none.
    return application != nullptr;
}

CCongrats::~CCongrats() {
    documents.clear();
    removeAllChildrenWithCleanup(true);
}

void CCongrats::CurrentLevel(int newRank) {
    rank = newRank;
}

void CCongrats::initDialog() {
    if (application->effectsOn) engine::AudioEngine::instance().playEffect(kFanfare);
    // This has to be set before addJSQT runs, which both reads captions from saveRoot and writes
    // the new submarine into it.
    saveRoot = handedSaveRoot();
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    const float w = visible.width, h = visible.height;
    Element* captions = child(saveRoot, "CCONGRATION");
    engine::TextureCache& textures = engine::TextureCache::instance();

    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        // With the anchor at the top-left corner, the position names that corner, as a fraction of
        // the visible area with y counted from the bottom.
        background->setAnchorPoint({0, 1});
        background->setPosition(0.233f * w, 0.861f * h);
        addChild(background, 0);
    }
    textures.removeTextureForKey(kBackground);

    addLabel(this, text(child(captions, "CURRENT")) + itostring(rank) + ":", kLineSize, {0, 1},
             {0.34f * w, 0.635f * h}, 1);
    if (engine::Label* title =
            addLabel(this, text(child(captions, "TITLE")), 48, {0.5f, 0.5f}, {w / 2, 0.754f * h}, 1))
        title->setColor({255, 255, 0});

    addJSQT();
    addJB();
    addKS();

    // The two buttons, top-left anchored, each with its caption centred on it.
    auto addButton = [&](void (CCongrats::*handler)(engine::Ref*), engine::Vec2 at, const char* caption) {
        engine::MenuItemImage* item = engine::MenuItemImage::create(
            kTaskDialogButtonNormal, kTaskDialogButtonPressed, this, engine::menuSelector(handler));
        if (item) {
            item->setAnchorPoint({0, 1});
            item->setPosition(at);
            // The item hangs from its top-left corner, so its centre lies half a width to the
            // right and half a height down: a button of 200 by 80 at (100, 300) gets its caption
            // at (200, 260). The caption is a child of the dialog, at z 2 to stay above the menu
            // at z 1.
            const engine::Size button = item->contentSize();
            addLabel(this, text(child(captions, caption)), 48, {0.5f, 0.5f},
                     {at.x + button.width / 2, at.y - button.height / 2}, 2);
        }
        textures.removeTextureForKey(kTaskDialogButtonNormal);
        textures.removeTextureForKey(kTaskDialogButtonPressed);
        return item;
    };
    engine::MenuItemImage* exit = addButton(&CCongrats::menuExitCallback, {0.59f * w, 0.296f * h}, "BACK");
    engine::MenuItemImage* more =
        addButton(&CCongrats::menuMoreCallback, {0.233f * w, 0.296f * h}, "GOLEVEL");
    buttonMenu = engine::Menu::create();
    if (!buttonMenu) return;
    // Either item may be null when its creation failed; the other button still works.
    for (engine::MenuItemImage* item : {more, exit})
        if (item) buttonMenu->addChild(item);
    // Buttons and captions are placed in the same coordinates but have different parents, so
    // moving the menu off the origin would pull the buttons away from their captions.
    buttonMenu->setPosition(0, 0);
    addChild(buttonMenu, 1);
    setOwnMenu(buttonMenu);
}

void CCongrats::addJSQT() {
    const ShipRank* found = nullptr;
    for (const ShipRank& s : kShipRanks)
        if (s.rank == rank) found = &s;
    // Other ranks, such as 5, bring no submarine: nothing is written and no caption is added.
    if (!found) return;
    const std::string element = getWhichShip(found->ship);
    // The new card goes into both documents: the save file alone is undone by the start-up merge.
    savestore::setAttributeText(child(saveRoot, element.c_str()), "isFist", "1");
    // Without a run above the dialog only saveRoot is changed and no file is written here. With
    // one, saveFile comes last so that both marks are already set.
    if (GameMain* run = runBelow(this)) {
        savestore::setAttributeText(child(run->permanentRoot, element.c_str()), "isFist", "1");
        run->saveFile();
    }
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    Element* captions = child(saveRoot, "CCONGRATION");
    // It stands right of the rank line, with the gap a one-digit rank leaves: rank 10's second
    // digit would otherwise run the line's ":" under its first character.
    const float after = widthPastOneDigit(text(child(captions, "CURRENT")), rank, ":", kLineSize);
    addLabel(this, text(child(captions, found->caption)), kLineSize, {0, 1},
             {0.422f * visible.width + after, 0.635f * visible.height}, 1);
}

void CCongrats::addJB() {
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    // The icon starts at the same left edge as the rank line and the text 0.04 of the width
    // further right, which is 40 points on a width of 1000.
    addPicture(this, kCoinIcon, {0, 1}, {0.34f * visible.width, 0.565f * visible.height}, 1);
    addLabel(this, getLevelJB(rank), 32, {0, 1}, {0.38f * visible.width, 0.565f * visible.height}, 1);
}

void CCongrats::addKS() {
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    // Uses the columns of the coin row, 0.069 of the height lower.
    addPicture(this, kSmksIcon, {0, 1}, {0.34f * visible.width, 0.496f * visible.height}, 1);
    addLabel(this, getLevelKS(rank), 32, {0, 1}, {0.38f * visible.width, 0.496f * visible.height}, 1);
}

void CCongrats::menuExitCallback(engine::Ref*) {
    // The flag is never lowered here, so a second tap, on this button or the other, does nothing.
    if (leaving_) return;
    leaving_ = true;
    switchToMenuMusicWithClick(*application);
    // The parent is fetched before the removal, which cuts the link to it.
    engine::Node* parent = this->parent();
    if (!parent) return;
    removeFromParentAndCleanup(true);
    // The director stays paused; the results layer's buttons resume it.
    if (auto* run = dynamic_cast<GameMain*>(parent)) run->openResultsLayer(distance, coins);
}

void CCongrats::menuMoreCallback(engine::Ref*) {
    if (leaving_) return;
    leaving_ = true;
    switchToMenuMusicWithClick(*application);
    // The upgrade screen reads the files when it is built: the run's counters and the new card
    // must be in them first, and the run writes nothing afterwards.
    GameMain* run = runBelow(this);
    if (run) run->saveBeforeLeaving();
    removeFromParentAndCleanup(true);
    // No results layer follows on this way out, so the paused director has to be resumed here
    // before the scene changes.
    engine::Director::instance().resume();
    engine::Director::instance().replaceScene(screens::upgrades());
}
