/*
 * Builds the shop from a copy of the save file loaded in init, then keeps two balance labels in
 * step with rewards that arrive while it shows. A credit can come in two ways: the observer adds
 * its amounts to the balances at once, and update, polling the flag IsintegralComing, puts up the
 * banner and then replaces both balances with those read from disk. Captions keep coming from the
 * first copy, so saveDoc has to live as long as the screen. The button and the back key share one
 * guard, so the scene is replaced once.
 */
#include "upgrades/CoinShops.h"

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/HostBridge.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/JavaBridge.h"
#include "shell/NodeBuilders.h"
#include "shell/Screens.h"
#include "shell/TaskCompleLevel.h"

namespace {

constexpr const char* kBackground = "Coin/bg1.png";
constexpr const char* kTopBar = "Coin/bg2.png";
constexpr const char* kButtonNormal = "Coin/BackA.png";
constexpr const char* kButtonPressed = "Coin/BackB.png";
constexpr int kBannerZ = 3;

// Gives 0 for a picture that could not be made; the label beside it then starts at the place where
// the icon would have begun.
float pictureWidth(const engine::Sprite* picture) {
    return picture ? picture->boundingBox().size.width : 0;
}

// Both balances are children of TotalSingle. Their names are capitalised differently, AllTotalSMKS
// and ALLTotalCoin, and must be passed exactly so.
int readBalance(const savestore::Element* root, const char* name) {
    return savestore::readNumber(savestore::child(savestore::child(root, "TotalSingle"), name));
}

}  // namespace

engine::Scene* CoinShops::scene() {
    return sceneWith<CoinShops>();
}

CoinShops* CoinShops::create() {
    return engine::createObject<CoinShops>();
}

CoinShops::~CoinShops() {
    // The observer's lambda holds a bare this, so it is removed first; a reward posted later would
    // otherwise reach a destroyed shop.
    engine::Director::instance().notificationCenter().removeObserver(this, kRewardCreditedNotification);
    unscheduleAllSelectors();
    removeAllChildrenWithCleanup(true);
}

bool CoinShops::init() {
    if (!Layer::init()) return false;
    app = AppDelegate::shared();
    // Checked before anything is built, because playClick uses app without a test of its own.
    if (!app) return false;
    setKeypadEnabled(true);

    saveDoc = std::make_unique<savestore::Document>();
    savestore::loadDocument(*saveDoc, getXMLfilePath(kSaveFileName));
    saveRoot = saveDoc->RootElement();
    smksBalance = readBalance(saveRoot, "AllTotalSMKS");
    coinBalance = readBalance(saveRoot, "ALLTotalCoin");

    const engine::Size window = engine::Director::instance().winSize();
    const float w = window.width;
    const float h = window.height;
    const engine::Vec2 centre{0.5f, 0.5f};
    const engine::Vec2 topLeft{0, 1};

    addPicture(this, kBackground, centre, {w / 2, h / 2}, 0);
    addLabel(this, caption("COINSHOP", "BTITLE"), 60, centre, {w / 2, h * 28 / 30}, 3);

    // Both buttons wear the same two pictures; they leave the cache once both items hold them.
    auto button = [&](void (CoinShops::*handler)(engine::Ref*), engine::Vec2 at) {
        engine::MenuItemImage* item =
            engine::MenuItemImage::create(kButtonNormal, kButtonPressed, this, engine::menuSelector(handler));
        if (item) {
            // With the top left corner as anchor, the captions centred on these buttons add half
            // the width and subtract half the height.
            item->setAnchorPoint(topLeft);
            item->setPosition(at);
        }
        return item;
    };
    const engine::Vec2 backAt{w / 96, 0.98f * h};
    engine::MenuItemImage* back = button(&CoinShops::menuFHCallback, backAt);
    engine::MenuItemImage* more = nullptr;
    // Read once: a setting that arrives later shows on the next shop.
    if (IsYoumi == "1") {
        const engine::Vec2 moreAt{0.875f * w, 0.9806f * h};
        more = button(&CoinShops::menuMoreCallback, moreAt);
        if (more) {
            const engine::Size size = more->boundingBox().size;
            addLabel(this, caption("COINSHOP", "MOREJIFEN"), 32, centre,
                     {moreAt.x + size.width / 2, 0.98f * h - size.height / 2}, 4);
        }
    }
    engine::TextureCache::instance().removeTextureForKey(kButtonNormal);
    engine::TextureCache::instance().removeTextureForKey(kButtonPressed);
    if (engine::Menu* menu = engine::Menu::create(back, more)) {
        menu->setPosition(0, 0);
        addChild(menu, 3);
    }
    if (back) {
        const engine::Size size = back->boundingBox().size;
        addLabel(this, caption("COINSHOP", "BACK"), 32, centre,
                 {backAt.x + size.width / 2, backAt.y - size.height / 2}, 3);
    }

    // The top bar sits flush with the top edge, so its height places it.
    if (engine::Sprite* bar = engine::Sprite::create(kTopBar)) {
        bar->setPosition(w / 2, h - bar->boundingBox().size.height / 2);
        addChild(bar, 2);
    }
    engine::TextureCache::instance().removeTextureForKey(kTopBar);

    // The number starts one and a half icon widths from the icon's left edge, which leaves half an
    // icon of space. With w = 960 and an icon 40 wide, the icon starts at 144 and the number at
    // 204.
    const float coinIconWidth =
        pictureWidth(addPicture(this, kCoinIcon, topLeft, {0.15f * w, 0.988f * h}, 4));
    coinLabel = addLabel(this, itostring(coinBalance), 32, topLeft,
                         {0.15f * w + 1.5f * coinIconWidth, 0.987f * h}, 4);
    const float smksIconWidth = pictureWidth(addPicture(this, kSmksIcon, topLeft, {0.15f * w, 0.93f * h}, 4));
    smksLabel =
        addLabel(this, itostring(smksBalance), 32, topLeft, {0.15f * w + 1.5f * smksIconWidth, 0.93f * h}, 4);

    // A reward credited while the shop shows: its balances follow the stored ones at once.
    engine::Director::instance().notificationCenter().addObserver(
        this, kRewardCreditedNotification, [this](engine::Ref* object) {
            // The cast passes over a null object or one of another type, so only a RewardCredit
            // changes the balances.
            if (auto* credit = dynamic_cast<RewardCredit*>(object)) {
                coinBalance = saturatingAdd(coinBalance, credit->coins);
                smksBalance = saturatingAdd(smksBalance, credit->smks);
                showBalances();
            }
        });

    scheduleUpdate();
    return true;
}

std::string CoinShops::caption(const char* group, const char* name) const {
    return savestore::text(savestore::child(savestore::child(saveRoot, group), name));
}

void CoinShops::readStoredBalances() {
    // A separate document is used so that saveDoc, and the captions under saveRoot, stay as they
    // were. A failed load returns before either member is touched.
    savestore::Document stored;
    if (!savestore::loadDocument(stored, getXMLfilePath(kSaveFileName))) return;
    coinBalance = readBalance(stored.RootElement(), "ALLTotalCoin");
    smksBalance = readBalance(stored.RootElement(), "AllTotalSMKS");
}

void CoinShops::showBalances() {
    if (coinLabel) coinLabel->setString(itostring(coinBalance));
    if (smksLabel) smksLabel->setString(itostring(smksBalance));
}

void CoinShops::update(float dt) {
    (void)dt;
    if (!IsintegralComing) return;
    // Cleared before the banner is made, so one raised flag gives one pass; a frame without it
    // costs a single test.
    IsintegralComing = false;

    // One banner for everything credited since the flag was last cleared: the coins, then the
    // two-SMKS rewards (its caption names its own amount; more than one are counted after it).
    std::string text;
    // With 50 coins and 6 SMKS at two per reward, the text is the ACOUNT caption with 50, two
    // spaces, the MORE caption and " x3". With 2 SMKS the division gives 1 and no count is added.
    if (ISintegralCoin > 0) text = caption("TASKCOMPLE", "ACOUNT") + itostring(ISintegralCoin);
    if (ISintegralSMKS > 0) {
        if (!text.empty()) text += "  ";
        text += caption("ONCEAGINSCENE", "MORE");
        const int rewards = ISintegralSMKS / kSmksPerReward;
        if (rewards > 1) text += " x" + itostring(rewards);
    }
    // With both amounts at zero no banner appears, but the balances are still read again below.
    if (!text.empty())
        if (TaskCompleLevel* banner = TaskCompleLevel::create()) {
            banner->initDialog(text);
            addChild(banner, kBannerZ);
        }

    // The stored balances already hold the credit, whether it came while this shop showed or
    // before it was built: take them rather than add the amount once more.
    readStoredBalances();
    showBalances();
}

void CoinShops::playClick() const {
    if (app->effectsOn) engine::AudioEngine::instance().playEffect(kClickSound);
}

void CoinShops::menuFHCallback(engine::Ref* sender) {
    (void)sender;
    if (leaveGuard) return;
    // Set before the scene change, so a second press, or the back key coming through
    // keyBackClicked, neither clicks nor replaces the scene again.
    leaveGuard = true;
    playClick();
    engine::Director::instance().replaceScene(screens::mainMenu());
}

void CoinShops::keyBackClicked() {
    menuFHCallback(nullptr);
}

void CoinShops::menuMoreCallback(engine::Ref* sender) {
    (void)sender;
    // No guard here: the shop stays in place, so the button works again when the player comes back
    // to it.
    playClick();
    // Without a host, or a host without the method, the press only clicks.
    engine::HostBridge::callStaticVoidMethod(kHostClass, "showOfferWallStatic", "()V");
}
