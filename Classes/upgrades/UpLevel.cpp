// The upgrade screen's build, its per-frame labels and its hold on the two documents. The actions
// of its cards and buttons are in UpLevelActions.cpp.
#include "upgrades/UpLevel.h"

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "shell/AppDelegate.h"
#include "shell/FDMenu.h"
#include "shell/JavaBridge.h"
#include "shell/NodeBuilders.h"
#include "shell/ShipNames.h"
#include "shell/VisibleRect.h"
#include "upgrades/UpLevelLayout.h"
#include "upgrades/UpLevelWidgets.h"
#include "upgrades/UpgradeTables.h"

using savestore::attributeText;
using savestore::child;
using savestore::Element;
using savestore::text;
using namespace uplevel_layout;

// Static, so it outlives the screen: the next UpLevel built opens its list at this row. The
// starting value 0 means the top of the list.
int UpLevel::lastTouchedRow = 0;

namespace {

constexpr const char* kUpgradeNormal = "Update/UpdateA.png";
constexpr const char* kUpgradePressed = "Update/UpdateB.png";
constexpr const char* kUnlockNormal = "Update/JSA.png";
constexpr const char* kUnlockPressed = "Update/JSB.png";
constexpr const char* kSeparator = "Task/line.png";

// The root handed back points into the returned document, so the caller must keep both together.
// The load result is not tested; root is whatever RootElement gives afterwards.
std::unique_ptr<savestore::Document> openDocument(const char* name, Element*& root) {
    auto document = std::make_unique<savestore::Document>();
    savestore::loadDocument(*document, getXMLfilePath(name));
    root = document->RootElement();
    return document;
}

// A picture that stays in the texture cache, for the pictures the screen shows again.
engine::Sprite* addKeptPicture(engine::Node* parent, const char* file, engine::Vec2 anchor, engine::Vec2 at,
                               int z) {
    // Returns null when the picture cannot be made, and callers use that: buildHeader then counts
    // the icon as having no width.
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

// Makes the upgrade and the unlock buttons of the list. Both buttons of a row get the same handler
// and the same tag, 4 * row + 4, so neither of these tells one from the other.
engine::MenuItem* makeButton(const char* normal, const char* pressed, UpLevel* target,
                             void (UpLevel::*handler)(engine::Ref*), int tag, engine::Vec2 at) {
    engine::MenuItem* item =
        engine::MenuItemImage::create(normal, pressed, target, engine::menuSelector(handler));
    // The pictures leave the cache only after the item has been created from them.
    engine::TextureCache::instance().removeTextureForKey(normal);
    engine::TextureCache::instance().removeTextureForKey(pressed);
    if (!item) {
        // Keeps the widget lists aligned with their rows when a picture is missing.
        item = engine::MenuItem::create();
        item->setVisible(false);
    }
    item->setTag(tag);
    item->setAnchorPoint({0, 1});
    item->setPosition(at);
    return item;
}

// A point inside a top-left anchored node: `widthShare` of the way across, halfway down.
engine::Vec2 centreOf(engine::Node* node, float widthShare = 0.5f) {
    // Assumes the node's position is its top left corner. A node at (812, 500) measuring 120 by 40
    // gives (872, 480) for the default share and (884, 480) for 0.6, which addPrice uses.
    const engine::Size size = node->boundingBox().size;
    return {node->position().x + widthShare * size.width, node->position().y - size.height / 2};
}

// The price label of an upgrade button in list row `row`: the price of the level after `level`,
// over the button's right part; listed in `prices`.
engine::Label* addPrice(engine::Node* list, engine::RefArray* prices, engine::Node* upgrade, int row,
                        int level) {
    // The price shown is that of the next level: a row at level 2 shows the price of level 3. A
    // row at level 5 gets a label too, and the caller hides it.
    engine::Label* price = addLabel(list, getCoinLevel(row, saturatingAdd(level, 1)), 32, {0.5f, 0.5f},
                                    centreOf(upgrade, 0.6f), 2);
    prices->append(price);
    return price;
}

// Shows or hides an upgrade button with its price label.
void showUpgrade(engine::Node* upgrade, engine::Node* price, bool shown) {
    upgrade->setVisible(shown);
    // The price is a separate label in the list, not a child of the button, so hiding the button
    // alone would leave the number standing.
    if (price) price->setVisible(shown);
}

}  // namespace

engine::Scene* UpLevel::scene() {
    return sceneWith<UpLevel>();
}

UpLevel* UpLevel::create() {
    return engine::createObject<UpLevel>();
}

UpLevel::~UpLevel() {
    // The observer captured this, so it has to go before the members and children it works on are
    // taken down.
    engine::Director::instance().notificationCenter().removeObserver(this, kRewardCreditedNotification);
    shipEffectTexts.clear();
    nlcEffectTexts.clear();
    xyxEffectTexts.clear();
    scfEffectTexts.clear();
    // buildHeader left these two icons in the cache, so they are dropped here with the screen.
    engine::TextureCache::instance().removeTextureForKey(kCoinIcon);
    engine::TextureCache::instance().removeTextureForKey(kSmksIcon);
    removeAllChildrenWithCleanup(true);
}

// Builds the screen in a fixed order, since each step reads what an earlier one left: the arrays
// and documents first, then the header, the rank unlocks, the preview, the rows and last the view
// that scrolls them.
bool UpLevel::init() {
    if (!Layer::init()) return false;
    app = AppDelegate::shared();
    if (!app) return false;
    setKeypadEnabled(true);
    const Frame f = frame();

    addPicture(this, "Update/bg.png", {0.5f, 0.5f}, {f.w / 2, f.h / 2}, 0);

    // The builders append to these arrays without a test, so all of them must exist before the
    // first row is built.
    for (engine::RefPtr<engine::RefArray>* array :
         {&shipPipRows, &shipUpgradeButtons, &shipCards, &nlcWidgets, &attributePipRows, &shipEffectLabels,
          &nlcEffectLabels, &xyxEffectLabels, &scfEffectLabels, &shipUnlockCaptions, &nlcUnlockCaptions,
          &priceLabels, &nlcIcons, &attributeUpgradeButtons})
        *array = engine::RefArray::create();
    // The colour has an alpha of 0, so the layer only carries the rows and the background shows
    // through.
    engine::LayerColor* list = engine::LayerColor::create({255, 0, 0, 0});

    saveDoc = openDocument(kSaveFileName, saveRoot);
    permanentDoc = openDocument(kPermanentFileName, permanentRoot);
    // The shell writes a reward into the files itself; taking it into the copies here keeps the
    // next purchase from writing the balance loaded at the build over it.
    engine::Director::instance().notificationCenter().addObserver(
        this, kRewardCreditedNotification, [this](engine::Ref* object) {
            if (auto* credit = dynamic_cast<RewardCredit*>(object)) takeCredit(credit->coins, credit->smks);
        });

    // unlockByRank compares against the rank that buildHeader reads, so the two cannot change
    // places.
    buildHeader();
    unlockByRank();

    // selectedShip is settled by unlockByRank, so the preview has to come after it.
    auto* preview = new gameHero(selectedShip);
    preview->autorelease();
    preview->setPosition(f.w * 1.01f / 51, f.h * 53 / 54);
    addChild(preview, 2, kPreviewTag);

    engine::MenuItemImage* back = engine::MenuItemImage::create("Update/BackA.png", "Update/BackB.png", this,
                                                                engine::menuSelector(&UpLevel::isfhClicked));
    engine::TextureCache::instance().removeTextureForKey("Update/BackA.png");
    engine::TextureCache::instance().removeTextureForKey("Update/BackB.png");
    if (back) {
        back->setAnchorPoint({0, 1});
        back->setPosition(f.w * 0.859f, f.h * 0.968f);
        addLabel(this, text(child(child(saveRoot, "UpdateSceneZ"), "BACK")), 32, {0.5f, 0.5f}, centreOf(back),
                 3);
        if (engine::Menu* menu = engine::Menu::create(back)) {
            menu->setPosition(0, 0);
            addChild(menu, 2);
        }
    }

    // Built after the rank unlocks, because each row takes its locked or unlocked look from isUsed
    // once. Both builders append to priceLabels, so the ship prices come first and those of rows 7
    // to 9 follow.
    buildShipRows(list);
    buildAttributeRows(list);
    buildScrollView(list);
    scheduleUpdate();
    return true;
}

void UpLevel::buildHeader() {
    const Frame f = frame();
    Element* totals = child(saveRoot, "TotalSingle");
    rank = savestore::readNumber(child(totals, "Totallevel"));
    levelCaption = text(child(child(saveRoot, "UpdateSceneZ"), "LEVEL"));
    rankLabel =
        addLabel(this, levelCaption + itostring(rank), 32, {0, 1}, {f.w * 1.05f / 11, f.h * 0.97f}, 1);

    // The remainder runs from 0 to 5 for a total that is not negative: a TotalDianshu of 14 gives
    // 2, and 12 gives 0.
    auto* pips = new Level(savestore::readNumber(child(totals, "TotalDianshu")) % 6,
                           {f.w * 1.05f / 11, f.h * 0.91f}, 1);
    pips->autorelease();
    addChild(pips, 2);

    smksBalance = savestore::readNumber(child(totals, "AllTotalSMKS"));
    coinBalance = savestore::readNumber(child(totals, "ALLTotalCoin"));
    const float x = f.w * 1.05f / 3;
    float iconWidth = 0;
    if (engine::Sprite* coin = addKeptPicture(this, kCoinIcon, {0, 1}, {x, f.h * 0.988f}, 1))
        iconWidth = coin->boundingBox().size.width;
    coinLabel = addLabel(this, itostring(coinBalance), 32, {0, 1}, {x + 1.5f * iconWidth, f.h * 0.987f}, 1);
    // Reset so that a missing SMKS icon does not borrow the width of the coin icon; its label then
    // starts at x.
    iconWidth = 0;
    if (engine::Sprite* smks = addKeptPicture(this, kSmksIcon, {0, 1}, {x, f.h * 0.919f}, 1))
        iconWidth = smks->boundingBox().size.width;
    smksLabel = addLabel(this, itostring(smksBalance), 32, {0, 1}, {x + 1.5f * iconWidth, f.h * 0.919f}, 1);
}

// Unlocks the submarines the rank has reached and finds the selected one on the same pass. The
// plain submarine, number 0, is left out, so selectedShip keeps its earlier value when none of 1
// to 5 is selected.
void UpLevel::unlockByRank() {
    bool unlocked = false;
    for (int i = 1; i <= 5; ++i) {
        Element* ship = child(saveRoot, getWhichShip(i).c_str());
        if (!ship) continue;
        // Read before the rank test, so a selected submarine counts whatever rank it asks for. If
        // several were marked, the highest number would win.
        if (attributeText(ship, "isSelected") == "true") selectedShip = i;
        // Reaching the rank exactly is enough: at rank 10 a submarine that asks for 10 is
        // unlocked, and one that asks for 11 is skipped.
        if (rank < savestore::attributeNumber(ship, "Totallevle")) continue;
        playEffect(kUnlockSound);
        // Flag i belongs to this submarine, while 6 is raised for whichever one is unlocked.
        raiseFlag(i);
        raiseFlag(6);
        // Into both files: the save file alone is reinstalled at every start, which would lock the
        // submarine again until the next visit.
        writeBoth(getWhichShip(i).c_str(), "isUsed", "true");
        // The NLC opens with the first submarine; buildAttributeRows applies the same rule when it
        // builds row 7.
        writeBoth("NLCLevel", "isUsed", "true");
        unlocked = true;
    }
    // Called once after the loop, however many submarines were unlocked, and not at all when there
    // were none.
    if (unlocked) finishAction(true);
}

// Builds rows 0 to 5, one per submarine. Tags follow the row: card 4j + 1, effect label 4j + 2,
// pips 4j + 3, buttons 4j + 4, so row 3 uses 13 to 16. Code that looks a widget up by tag depends
// on this.
void UpLevel::buildShipRows(engine::Node* list) {
    const Frame f = frame();
    engine::RefArray* items = engine::RefArray::create();
    Element* captions = child(saveRoot, "UPDATESCENE");
    const std::string jiesuo = text(child(child(saveRoot, "UpdateSceneZ"), "JIESUO"));
    for (int j = 0; j <= 5; ++j) {
        Element* ship = child(saveRoot, getWhichShip(j).c_str());
        const std::string used = attributeText(ship, "isUsed");
        const bool locked = used == "false";
        const int level = savestore::attributeNumber(ship, "sefLevel");
        const float top = f.top(j);

        engine::Sprite* unselected =
            engine::Sprite::create(getString(j, 1, savestore::attributeNumber(ship, "isFist")));
        engine::Sprite* chosen = engine::Sprite::create(getString(j, 2, 0));
        engine::Sprite* lock = engine::Sprite::create(getString(j, 3, 0));
        // The selected submarine starts with the chosen picture as its normal one. It gets a
        // second sprite of it, since a node can have only one parent and chosen already serves as
        // the pressed picture.
        engine::Node* normal = attributeText(ship, "isSelected") == "true"
                                   ? engine::Sprite::create(getString(j, 2, 0))
                                   : unselected;
        engine::MenuItem* card = nullptr;
        if (normal)
            card = engine::MenuItemSprite::create(normal, chosen, lock, this,
                                                  engine::menuSelector(&UpLevel::isClicked));
        // An empty item stands in when the picture is missing, so shipCards still holds row j at
        // index j.
        if (!card) card = engine::MenuItem::create();
        card->setAnchorPoint({0, 1});
        card->setPosition(f.w * 1.01f / 51, top);
        card->setTag(4 * j + 1);
        items->append(card);
        shipCards->append(card);

        // Pushed for every row, including 0, because update pairs texts and labels by index. A
        // locked submarine shows the unlock caption followed by getJSQT(j) instead of its effect.
        shipEffectTexts.push_back(used == "true" ? effectText(ship, level)
                                                 : text(child(captions, "LEVELJS")) + getJSQT(j));
        addLabel(list, text(child(captions, getLevelQZ(j).c_str())), 32, {0, 1}, {f.w * 0.117f, top}, 1);
        shipEffectLabels->append(addLabel(list, shipEffectTexts.back(), 32, {0, 1},
                                          {f.w * 0.117f, top - f.h * 0.056f}, 1, 4 * j + 2));
        // As row 0 stops here, shipPipRows and shipUpgradeButtons hold row j at index j - 1,
        // whereas shipCards and shipEffectTexts hold it at j.
        if (j == 0) continue;  // the plain submarine has no upgrades and no unlock

        auto* pips = new Level(level, {f.w * 5 / 8, top}, -1);
        pips->autorelease();
        pips->setTag(4 * j + 3);
        pips->setVisible(!locked);
        list->addChild(pips, 2);
        shipPipRows->append(pips);

        engine::MenuItem* upgrade = makeButton(kUpgradeNormal, kUpgradePressed, this, &UpLevel::SJCallback,
                                               4 * j + 4, {f.w * 1.69f / 2, top});
        items->append(upgrade);
        shipUpgradeButtons->append(upgrade);
        engine::Label* price = addPrice(list, priceLabels.get(), upgrade, j, level);
        if (!locked) {
            // Level 5 is the last one: at 4 the button still offers the price of level 5, and at 5
            // both button and price are hidden.
            showUpgrade(upgrade, price, level != 5);
        } else {
            card->setEnabled(false);
            showUpgrade(upgrade, price, false);
        }

        // Lies exactly over the upgrade button and is built even for an unlocked submarine. The
        // two are never shown together: only a locked row makes this one visible, and there the
        // upgrade button is hidden.
        engine::MenuItem* unlock = makeButton(kUnlockNormal, kUnlockPressed, this, &UpLevel::SJCallback,
                                              4 * j + 4, {f.w * 1.69f / 2, top});
        unlock->setVisible(false);
        items->append(unlock);
        engine::Label* caption = addLabel(list, jiesuo, 32, {0.5f, 0.5f}, centreOf(unlock), 2);
        if (caption) caption->setVisible(false);
        shipUnlockCaptions->append(caption);

        // Heights count up from the bottom of a list ten rows high, so the line above row 3 lies 7
        // rows up.
        addPicture(list, kSeparator, {0, 1}, {0, f.row * (10 - j)}, 4);
        if (!locked && j == 5) {
            pips->setVisible(false);
            upgrade->setVisible(false);
            upgrade->setEnabled(false);
        }
        if (locked) {
            unlock->setVisible(true);
            if (caption) caption->setVisible(true);
        }
    }
    if (FDMenu* menu = FDMenu::create(items)) {
        menu->setPosition(0, 0);
        list->addChild(menu, 1);
    }
}

// Builds rows 6 to 9: a heading, then the NLC and two attributes that are never locked. The tags
// go on by the same rule as in the submarine rows.
void UpLevel::buildAttributeRows(engine::Node* list) {
    const Frame f = frame();
    engine::RefArray* items = engine::RefArray::create();
    const std::string jiesuo = text(child(child(saveRoot, "UpdateSceneZ"), "JIESUO"));
    for (int k = 6; k <= 9; ++k) {
        addPicture(list, kSeparator, {0, 1}, {0, f.row * (10 - k)}, 4);
        const float top = f.top(k);
        if (k == 6) {
            if (engine::Label* caption =
                    addLabel(list, text(child(child(saveRoot, "UpdateSceneZ"), "ATTRIBUTE")), 48, {0.5f, 1},
                             {f.w / 2, top}, 2, 25))
                caption->setColor({255, 255, 0});
            // Leaves before the table lookup, which would otherwise read kAttributeRows at index
            // -1. Rows 7, 8 and 9 use entries 0, 1 and 2.
            continue;
        }
        const AttributeRow& row = kAttributeRows[k - 7];
        Element* attribute = child(saveRoot, row.element);
        const bool isNlc = k == 7;
        const int level = savestore::attributeNumber(attribute, "sefLevel");

        const char* icon = row.icon;
        if (isNlc) icon = attributeText(attribute, "isUsed") == "true" ? kNlcUnlockedIcon : kNlcLockedIcon;
        // The NLC icon stays cached: an unlock changes it to the other picture in place.
        engine::Sprite* iconSprite = isNlc ? addKeptPicture(list, icon, {0, 1}, {f.w * 1.01f / 51, top}, 2)
                                           : addPicture(list, icon, {0, 1}, {f.w * 1.01f / 51, top}, 2);
        if (isNlc && iconSprite) nlcIcons->append(iconSprite);

        auto* pips = new Level(level, {f.w * 5 / 8, top}, -1);
        pips->autorelease();
        pips->setTag(4 * k + 3);
        // The NLC pips start hidden and are shown further down once a submarine turns out to be
        // unlocked; the other two rows show theirs at once.
        pips->setVisible(!isNlc);
        list->addChild(pips, 2);
        // nlcWidgets is filled in the order pips, upgrade button, unlock button, and the third is
        // there only while the NLC is locked. Code that picks them by index depends on that order.
        if (isNlc) nlcWidgets->append(pips);
        attributePipRows->append(pips);

        // Each attribute has its own text and label list with a single entry, and update follows
        // each pair separately.
        std::vector<std::string>& texts = isNlc ? nlcEffectTexts : k == 8 ? xyxEffectTexts : scfEffectTexts;
        engine::RefArray* labels = isNlc    ? nlcEffectLabels.get()
                                   : k == 8 ? xyxEffectLabels.get()
                                            : scfEffectLabels.get();
        texts.push_back(effectText(attribute, level));
        labels->append(
            addLabel(list, texts.back(), 32, {0, 1}, {f.w * 0.117f, f.row * (9 - k + 0.6f)}, 1, 4 * k + 2));

        engine::MenuItem* upgrade = makeButton(kUpgradeNormal, kUpgradePressed, this, &UpLevel::SXJSCallback,
                                               4 * k + 4, {f.w * 1.69f / 2, top});
        items->append(upgrade);
        if (isNlc) nlcWidgets->append(upgrade);
        attributeUpgradeButtons->append(upgrade);
        engine::Label* price = addPrice(list, priceLabels.get(), upgrade, k, level);

        if (!isNlc) {
            showUpgrade(upgrade, price, level != 5);
            continue;
        }
        showUpgrade(upgrade, price, false);
        bool anyUnlocked = false;
        // Stops at the first unlocked submarine, since one is enough. Number 0 does not count.
        for (int i = 1; i <= 5 && !anyUnlocked; ++i)
            anyUnlocked = attributeText(child(saveRoot, getWhichShip(i).c_str()), "isUsed") == "true";
        if (anyUnlocked) {
            writeBoth("NLCLevel", "isUsed", "true");
            finishAction(false);
            pips->setVisible(true);
            showUpgrade(upgrade, price, level != 5);
        } else {
            // Unlike in the submarine rows, this button is made only when it is needed, so an NLC
            // found unlocked has neither an unlock button nor a caption in the lists.
            engine::MenuItem* unlock = makeButton(kUnlockNormal, kUnlockPressed, this, &UpLevel::SXJSCallback,
                                                  4 * k + 4, {f.w * 1.69f / 2, top});
            items->append(unlock);
            nlcWidgets->append(unlock);
            if (engine::Label* caption = addLabel(list, jiesuo, 32, {0.5f, 0.5f}, centreOf(unlock), 2))
                nlcUnlockCaptions->append(caption);
        }
    }
    if (FDMenu* menu = FDMenu::create(items)) {
        menu->setPosition(0, 0);
        list->addChild(menu, 1);
    }
}

void UpLevel::buildScrollView(engine::LayerColor* list) {
    const Frame f = frame();
    // The view takes the lower 0.847 of the screen height and leaves the rest to the header, which
    // does not scroll.
    engine::ScrollView* view = engine::ScrollView::create({f.w, f.h * 0.847f}, list);
    if (!view) return;
    view->setPosition(0, 0);
    view->setContentSize({f.w, 10 * f.row});
    view->setTouchEnabled(true);
    view->setDelegate(this);
    view->setDirection(engine::ScrollViewDirection::Vertical);
    // Back where the last press was: rows 0 to 5 at the top of the view, the attribute rows
    // towards the end of the list.
    const int r = lastTouchedRow;
    // An offset of 0 shows the bottom of the list, and a negative one moves the list down. The top
    // edge of row 2 lies 8 rows up and its offset is -3 rows, which puts it at 5; row 0 goes from
    // 10 by -5 to the same height. Row 7 gives -1 row and row 8 gives 0.
    view->setContentOffset({0, (r <= 5 ? r - 5 : r - 8) * f.row}, false);
    addChild(view, 1, kScrollViewTag);
}

// Copies the balances, the rank and the effect texts into their labels every frame, so code that
// changes one of these members need not touch a label.
void UpLevel::update(float) {
    if (coinLabel) coinLabel->setString(itostring(coinBalance));
    if (smksLabel) smksLabel->setString(itostring(smksBalance));
    if (rankLabel) rankLabel->setString(levelCaption + itostring(rank));
    auto follow = [](engine::RefArray* labels, const std::vector<std::string>& texts) {
        // Stops at the shorter of the two lists, and the cast skips an entry that is no label, so
        // a label that could not be made does not end the loop.
        for (std::size_t i = 0; i < labels->count() && i < texts.size(); ++i)
            if (auto* label = dynamic_cast<engine::Label*>(labels->objectAt(i))) label->setString(texts[i]);
    };
    follow(shipEffectLabels.get(), shipEffectTexts);
    follow(nlcEffectLabels.get(), nlcEffectTexts);
    follow(xyxEffectLabels.get(), xyxEffectTexts);
    follow(scfEffectLabels.get(), scfEffectTexts);
}

void UpLevel::keyBackClicked() {
    // The key takes the same path as the back button; the sender is null, so isfhClicked cannot
    // count on having one.
    isfhClicked(nullptr);
}
