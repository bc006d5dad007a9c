/*
 * Runs a short countdown in which one revive can be bought, and leaves it either by payment or by
 * the end of the offer. The hand-over must be filled in and the layer added below a GameMain
 * before initDialog, which reads the save root and the run's counters. Payment goes through the
 * run's own counters and then reviveRun, while a skip and an expired countdown meet in endOffer.
 * The flag over_ lets only one of these outcomes happen, and with a run found each finishes by
 * removing the layer.
 */
#include "run/ReviveLayer.h"

#include <algorithm>
#include <initializer_list>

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
#include "shell/SaveStore.h"
#include "shell/SoundSettings.h"
#include "shell/VisibleRect.h"

using savestore::child;
using savestore::text;

namespace {

constexpr const char* kTick = "soundfx/09DJS.ogg";
constexpr const char* kRevived = "soundfx/10revive.ogg";
constexpr const char* kReviveNormal = "backGround/Revive/fuBtnA.png";
constexpr const char* kRevivePressed = "backGround/Revive/fuBtnB.png";
constexpr const char* kSkipNormal = "backGround/Revive/BtnA.png";
constexpr const char* kSkipPressed = "backGround/Revive/BtnB.png";
constexpr const char* kGem = "backGround/Revive/nls.png";
constexpr const char* kCountdownStrip = "backGround/Revive/time.png";
constexpr float kFrameSide = 220;  // the strip holds three square frames side by side
constexpr int kMaxLevel = 5;
constexpr int kMaxExponent = 5;  // 2^5 = 32, the highest price

}  // namespace

ReviveLayer* ReviveLayer::create() {
    return engine::createObject<ReviveLayer>();
}

bool ReviveLayer::init() {
    if (!initOverVisibleArea(engine::Color4B{0, 0, 0, 180})) return false;
    app = AppDelegate::shared();
    return app != nullptr;
}

ReviveLayer::~ReviveLayer() {
    unscheduleAllSelectors();
    engine::TextureCache& textures = engine::TextureCache::instance();
    // The entry is dropped only while it is still this layer's texture; a strip loaded since under
    // the same name stays cached.
    if (countdownTexture && textures.textureForKey(kCountdownStrip) == countdownTexture.get())
        textures.removeTextureForKey(kCountdownStrip);
}

int ReviveLayer::reviveCostFor(int revives, int level) {
    if (level < 0 || level > kMaxLevel) return 0;
    // Held before the power: a long run of revives must not overflow into a negative price.
    const int exponent = std::clamp(revives - level, 0, kMaxExponent);
    // With 3 revives at level 1 the exponent is 2 and the price 4. One revive at level 4 gives -3,
    // held to 0, so the price is 1; nine revives at level 0 are held to 5 and cost 32.
    return 1 << exponent;
}

void ReviveLayer::setTask2(const std::vector<savestore::Element*>& elements) {
    taskElements.insert(taskElements.end(), elements.begin(), elements.end());
}

void ReviveLayer::setTask3(const std::vector<bool>& flags) {
    taskDoneThisRun.insert(taskDoneThisRun.end(), flags.begin(), flags.end());
    // Only raised here, so a later call without a completed task does not clear it.
    if (std::find(flags.begin(), flags.end(), true) != flags.end()) anyTaskDone = true;
}

void ReviveLayer::setCurrentLevel(int count) {
    tasksDoneAtStart = count;
}

void ReviveLayer::setTaskID(const std::vector<int>& ids) {
    taskIds.insert(taskIds.end(), ids.begin(), ids.end());
}

void ReviveLayer::initDialog() {
    saveRoot = handedSaveRoot();
    const int level = savestore::attributeNumber(child(saveRoot, "SCFLevel"), "sefLevel");
    // The price needs runRevives, so the counters come first. The run is found through the
    // parents, so the layer must already be attached to it.
    takeRunCounters();
    reviveCost = reviveCostFor(runRevives, level);

    engine::Size visible = VisibleRect::getVisibleRect().size;
    const float w = visible.width, h = visible.height;
    savestore::Element* captions = child(saveRoot, "REVIVE");

    engine::MenuItemImage* revive = engine::MenuItemImage::create(
        kReviveNormal, kRevivePressed, this, engine::menuSelector(&ReviveLayer::menuReviveCallback));
    if (revive) {
        revive->setAnchorPoint({0, 1});
        revive->setPosition(0.394f * w, 0.349f * h);
    }
    addLabel(this, text(child(captions, "LIVE")), 32, {0, 1}, {0.43f * w, 0.3f * h}, 2);
    if (engine::Sprite* gem = engine::Sprite::create(kGem)) {
        gem->setAnchorPoint({0, 1});
        gem->setPosition(0.5f * w, 0.3f * h);
        addChild(gem, 2);
    }
    addLabel(this, "X" + itostring(reviveCost), 32, {0, 1}, {0.55f * w, 0.3f * h}, 2);

    engine::MenuItemImage* skip = engine::MenuItemImage::create(
        kSkipNormal, kSkipPressed, this, engine::menuSelector(&ReviveLayer::menuSkipCallback));
    if (skip) {
        skip->setAnchorPoint({0, 1});
        skip->setPosition(0.803f * w, 0.179f * h);
        // The button hangs from its top left corner, so its centre, where the caption goes, lies
        // half its width to the right and half its height down.
        engine::Size size = skip->contentSize();
        addLabel(this, text(child(captions, "SKIP")), 48, {0.5f, 0.5f},
                 {0.803f * w + size.width / 2, 0.179f * h - size.height / 2}, 2);
    }
    menu = engine::Menu::create(revive, skip);
    if (menu) {
        menu->setPosition(0, 0);
        addChild(menu, 1);
        setOwnMenu(menu);
    }

    countdownTexture = engine::TextureCache::instance().addImage(kCountdownStrip);
    countdownPicture =
        engine::Sprite::createWithTexture(countdownTexture.get(), {0, 0, kFrameSide, kFrameSide});
    if (countdownPicture) {
        countdownPicture->setAnchorPoint({0, 1});
        countdownPicture->setPosition(0.414f * w, 0.8f * h);
        addChild(countdownPicture, 2);
    }
    dropPictures({kReviveNormal, kRevivePressed, kSkipNormal, kSkipPressed, kGem, kCountdownStrip});

    schedule(&ReviveLayer::myTimeCallBack, 1.0f);
    // The frame at x 0 is already up. The ticks then give 1 at x 220, 0 at x 440, and -1, which
    // ends the offer after the third second.
    countdown = 2;
}

void ReviveLayer::myTimeCallBack(float) {
    playEffect(kTick);
    countdown -= 1;
    if (countdown >= 0) {
        if (countdownPicture)
            countdownPicture->setTextureRect({440 - kFrameSide * countdown, 0, kFrameSide, kFrameSide});
        return;
    }
    unschedule(&ReviveLayer::myTimeCallBack);
    endOffer();
}

void ReviveLayer::getString4forBalance() {
    savestore::Element* out = child(saveRoot, "OUT");
    balanceTexts = {text(child(out, "OK")), text(child(out, "CANCLE")), text(child(out, "TITLE0")),
                    text(child(out, "TITLE2"))};
}

void ReviveLayer::takeRunCounters() {
    // Without a run the copies keep the values they had.
    if (GameMain* game = run()) {
        ownedSMKS = game->ownedSMKS;
        spentSMKS = game->spentSMKS;
        runRevives = game->runRevives;
        totalRevives = game->totalRevives;
    }
}

void ReviveLayer::menuReviveCallback(engine::Ref*) {
    if (over_) return;
    playEffect(kClickSound);
    // A host reward may have raised the run's SMKS since the offer opened: pay from the run's
    // balance as it is now, so the credit is neither lost nor refused.
    takeRunCounters();
    // The price stays the one on the label; only the counters are fresh. A refusal leaves over_
    // false, so the player can still try again or skip.
    if (ownedSMKS < reviveCost) {
        getString4forBalance();
        if (openBalance) openBalance(*this);
        return;
    }
    // Set before paying, so that a second tap cannot charge again and a late tick cannot end the
    // run as well.
    over_ = true;
    playEffect(kRevived);
    GameMain* game = run();
    if (!game) return;
    // Counted once here; the copies were taken from the run just now.
    game->countPaidRevive(reviveCost);
    runRevives = game->runRevives;
    totalRevives = game->totalRevives;
    if (reviveRun) reviveRun(*game);
    // Comes last, since the layer may be destroyed here and reviveRun is one of its members.
    removeFromParentAndCleanup(true);
}

void ReviveLayer::menuSkipCallback(engine::Ref*) {
    if (over_) return;
    playEffect(kClickSound);
    unscheduleAllSelectors();
    endOffer();
}

void ReviveLayer::endOffer() {
    if (over_) return;
    over_ = true;
    if (!anyTaskDone) {
        // With a task completed the settlement dialog chooses the music.
        loadMenuMusic();
        playMenuMusic(*app);
    }
    GameMain* game = run();
    if (!game) return;
    game->setKeypadEnabled(false);  // the back key no longer pauses a run that is over
    // This test alone picks the next layer: a run with a completed task does not fall back to the
    // results.
    if (anyTaskDone) {
        if (openSettlement) openSettlement(*game, *this);
    } else if (openResults) {
        openResults(*game, distance, coins);
    }
    // The openers read this offer's hand-over, so removal waits until they have returned.
    removeFromParentAndCleanup(true);
}

GameMain* ReviveLayer::run() const {
    // Climbs to the nearest GameMain, so the dialog may lie deeper than a direct child; a detached
    // layer finds none.
    for (engine::Node* node = parent(); node; node = node->parent())
        if (auto* found = dynamic_cast<GameMain*>(node)) return found;
    return nullptr;
}

void ReviveLayer::playEffect(const char* file) const {
    if (app->effectsOn) engine::AudioEngine::instance().playEffect(file);
}
