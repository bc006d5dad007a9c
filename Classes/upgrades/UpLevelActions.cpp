// The upgrade screen's actions: selecting, unlocking and upgrading submarines, upgrading the three
// attributes, the achievements they earn, and leaving. Every action that changes the documents
// writes both and saves them as a pair before it returns, the achievements it earned included, so
// neither leaving through the coin shop nor a killed process loses any of it.

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/MessageBox.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "shell/AppDelegate.h"
#include "shell/CCBalance.h"
#include "shell/Screens.h"
#include "shell/ShipNames.h"
#include "upgrades/UpLevel.h"
#include "upgrades/UpLevelLayout.h"
#include "upgrades/UpLevelWidgets.h"
#include "upgrades/UpgradeTables.h"

using savestore::attributeText;
using savestore::child;
using savestore::Element;
using savestore::text;
using namespace uplevel_layout;

namespace {

// The row of a pressed item: its tag is 4 x row + 1 to 4.
int rowOf(engine::Ref* sender) {
    // The division drops which of the row's four tags the item carries: tags 29 to 32 all give 7,
    // since 28 / 4 and 31 / 4 both come to 7. A null sender, or one that is no node, gives -1,
    // which the range check of each handler turns away.
    auto* item = dynamic_cast<engine::Node*>(sender);
    return item ? (item->tag() - 1) / 4 : -1;
}

// Null comes back for a negative index, a missing array or an element of another type, so callers
// test the result or pass it to show(). The upper bound is left to objectAt.
template <class T>
T* entry(engine::RefArray* array, int index) {
    return index < 0 || !array ? nullptr : dynamic_cast<T*>(array->objectAt(static_cast<std::size_t>(index)));
}

void show(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// Also makes the label visible, which a row that has just become available needs. buyNextLevel
// only replaces the text. Indices 0 to 4 belong to submarine rows 1 to 5, and 5 to 7 to attribute
// rows 7 to 9.
void setPrice(engine::RefArray* prices, int index, const std::string& price) {
    if (auto* label = entry<engine::Label>(prices, index)) {
        label->setString(price);
        label->setVisible(true);
    }
}

}  // namespace

// ---------------------------------------------------------------- shared steps

Element* UpLevel::partner(const char* name) const {
    return child(permanentRoot, name);
}

// Changes only the loaded documents; the files follow in finishAction. An element missing from one
// document does not stop the write to the other.
void UpLevel::writeBoth(const char* element, const char* attribute, const std::string& plain) {
    if (Element* e = child(saveRoot, element)) savestore::setAttributeText(e, attribute, plain);
    if (Element* e = partner(element)) savestore::setAttributeText(e, attribute, plain);
}

int UpLevel::balance() const {
    return savestore::readNumber(child(child(saveRoot, "TotalSingle"), "ALLTotalCoin"));
}

// The totals sit under differently named parents, TotalSingle and TotalData, so writeBoth cannot
// serve here. The permanent total is overwritten with the save file's result, not reduced by p
// itself: with b = 500 and p = 120 both end at 380. Widening p before the negation keeps even
// INT_MIN from overflowing.
void UpLevel::spend(int b, int p) {
    // Callers refuse a price above the balance; a stored price below 0 must not carry it past INT_MAX.
    const int left = saturatingAdd(b, -static_cast<long long>(p));
    savestore::writeNumber(child(child(saveRoot, "TotalSingle"), "ALLTotalCoin"), left);
    savestore::writeNumber(child(child(permanentRoot, "TotalData"), "ALLTotalCoin"), left);
    coinBalance = left;
}

// Unlike spend, this adds to whatever each document holds, so two differing totals stay apart. The
// screen's own figures are then read back from the save document. Nothing is saved here.
void UpLevel::takeCredit(int coins, int smks) {
    for (Element* totals : {child(saveRoot, "TotalSingle"), child(permanentRoot, "TotalData")}) {
        if (Element* coin = child(totals, "ALLTotalCoin"))
            savestore::writeNumber(coin, saturatingAdd(savestore::readNumber(coin), coins));
        if (Element* gems = child(totals, "AllTotalSMKS"))
            savestore::writeNumber(gems, saturatingAdd(savestore::readNumber(gems), smks));
    }
    coinBalance = balance();
    smksBalance = savestore::readNumber(child(child(saveRoot, "TotalSingle"), "AllTotalSMKS"));
}

// Ids count from 1, so id 20 lands in the last slot; an id outside 1 to 20 is ignored. A flag is
// only a mark in memory until updateCJTX grants it, and raising it twice changes nothing.
void UpLevel::raiseFlag(int id) {
    if (id >= 1 && id <= static_cast<int>(achievementFlags.size())) achievementFlags[id - 1] = 1;
}

void UpLevel::finishAction(bool raisedFlags) {
    if (raisedFlags) {
        updateCJTX();  // saves both
        return;
    }
    // A write the disk refuses is kept by the store until it lands.
    if (saveDoc && permanentDoc) savestore::saveBothDocuments(*saveDoc, *permanentDoc);
}

void UpLevel::playEffect(const char* file) const {
    if (app && app->effectsOn) engine::AudioEngine::instance().playEffect(file);
}

// Ids are compared as text, not as numbers, and the first match wins. A null element gives null.
const Element* UpLevel::levelChild(const Element* element, int level) {
    const std::string wanted = itostring(level);
    for (const Element* l = element ? element->FirstChildElement("level") : nullptr; l;
         l = l->NextSiblingElement("level"))
        if (attributeText(l, "id") == wanted) return l;
    return nullptr;
}

std::string UpLevel::effectText(const Element* element, int level) const {
    const char* name = app && app->languageFlag == 1 ? "effectY" : "effect";
    return text(child(levelChild(element, level), name));
}

void UpLevel::getString4forBalance() {
    Element* out = child(saveRoot, "OUT");
    balanceTexts = {text(child(out, "OK")), text(child(out, "CANCLE")), text(child(out, "TITLE1")),
                    text(child(out, "TITLE2"))};
}

// The captions are read afresh at each opening and handed over before initDialog runs, in the
// order getString4forBalance stores them.
void UpLevel::openBalanceDialog() {
    getString4forBalance();
    CCBalance* dialog = CCBalance::create();
    if (!dialog) return;
    const Frame f = frame();
    dialog->setPosition(f.w / 2, f.h / 2);
    addChild(dialog, 2);
    dialog->setOutStringBack(balanceTexts[0], balanceTexts[1], balanceTexts[2], balanceTexts[3]);
    dialog->initDialog();
}

// Every refusal comes before the first change, so an empty result means the documents are
// untouched. With sefLevel 3, a balance of 500 and a price of 200, n is 4: the label moves on to
// the price of level 5, sefLevel becomes 4 and 300 coins remain. A price equal to the balance is
// accepted. Saving is left to the caller, which must call finishAction after a purchase.
std::optional<int> UpLevel::buyNextLevel(const UpgradeRow& row) {
    const int n = saturatingAdd(savestore::attributeNumber(row.element, "sefLevel"), 1);
    // Level 5 is the top, so a next level of 6 cannot be bought.
    if (n == 6) return std::nullopt;
    const int b = balance();
    const Element* level = levelChild(row.element, n);
    if (!level) return std::nullopt;
    const int p = savestore::readNumber(child(level, row.priceKey));
    if (b < p) {
        openBalanceDialog();
        return std::nullopt;
    }
    if (n == 5) show(row.button, false);
    if (auto* price = entry<engine::Label>(priceLabels.get(), row.priceIndex))
        price->setString(getCoinLevel(row.row, saturatingAdd(n, 1)));
    writeBoth(row.name, "sefLevel", itostring(n));
    spend(b, p);
    raiseFlag(row.upgradedFlag);
    if (n > 4) raiseFlag(row.topLevelFlag);
    if (row.pips) row.pips->setLevel(n);
    return n;
}

// ---------------------------------------------------------------- selecting

void UpLevel::isClicked(engine::Ref* sender) {
    const int j = rowOf(sender);
    playEffect(kClickSound);
    if (j < 0 || j > 5) return;
    lastTouchedRow = j;
    Element* ship = child(saveRoot, getWhichShip(j).c_str());
    if (!ship) return;
    if (attributeText(ship, "isSelected") == "true") {
        engine::showMessageBox(text(child(child(saveRoot, "OUT"), "TITLE4")), "");
        return;
    }
    writeBoth(getWhichShip(j).c_str(), "isSelected", "true");
    // isFist picks the variant of the not-selected picture. Clearing it here means the card is
    // drawn with variant 0 once another submarine takes over.
    writeBoth(getWhichShip(j).c_str(), "isFist", "0");
    if (auto* card = entry<engine::MenuItemSprite>(shipCards.get(), j))
        card->setNormalImage(engine::Sprite::create(getString(j, 2, 0)));
    if (auto* preview = dynamic_cast<gameHero*>(childByTag(kPreviewTag))) preview->setState(j);

    // Clears the selection on every other unlocked submarine, not just the previous one, which
    // leaves a single one selected. Locked ones are skipped and keep their picture.
    for (int i = 0; i <= 5; ++i) {
        Element* other = child(saveRoot, getWhichShip(i).c_str());
        if (i == j || !other || attributeText(other, "isUsed") == "false") continue;
        writeBoth(getWhichShip(i).c_str(), "isSelected", "false");
        if (auto* card = entry<engine::MenuItemSprite>(shipCards.get(), i))
            card->setNormalImage(
                engine::Sprite::create(getString(i, 1, savestore::attributeNumber(other, "isFist"))));
    }
    finishAction(false);
}

// ---------------------------------------------------------------- submarines

void UpLevel::SJCallback(engine::Ref* sender) {
    const int j = rowOf(sender);
    if (j < 1 || j > 5) return;
    lastTouchedRow = j;
    const std::string name = getWhichShip(j);
    Element* ship = child(saveRoot, name.c_str());
    if (!ship) return;

    // One handler serves both buttons of a row; isUsed decides whether the press unlocks or
    // upgrades.
    if (attributeText(ship, "isUsed") == "false") {
        auto* button = dynamic_cast<engine::Node*>(sender);
        // Hidden before the price check and shown again only when the balance falls short; after a
        // purchase it stays hidden.
        show(button, false);
        const int p = savestore::attributeNumber(ship, "UnlockCoin");
        const int b = balance();
        if (b < p) {
            playEffect(kClickSound);
            show(button, true);
            openBalanceDialog();
            return;
        }
        playEffect(kUnlockSound);
        // This array starts at row 1, hence j - 1, as do the pip rows, upgrade buttons and price
        // labels. shipCards and shipEffectTexts include row 0 and take j itself.
        if (auto* caption = entry<engine::Node>(shipUnlockCaptions.get(), j - 1)) caption->removeFromParent();
        if (auto* caption = entry<engine::Node>(nlcUnlockCaptions.get(), 0)) caption->removeFromParent();
        // Leaving the scene does not take the caption out of the array, so the array is emptied as
        // well.
        nlcUnlockCaptions->removeAll();
        if (auto* icon = entry<engine::Sprite>(nlcIcons.get(), 0)) {
            engine::TextureCache& textures = engine::TextureCache::instance();
            // The icon has to take the picture before its cache entry is dropped.
            if (engine::Texture2D* picture = textures.addImage(kNlcUnlockedIcon)) icon->setTexture(picture);
            textures.removeTextureForKey(kNlcUnlockedIcon);
        }
        setPrice(priceLabels.get(), j - 1, getCoinLevel(j, 1));
        writeBoth(name.c_str(), "isUsed", "true");
        spend(b, p);
        // Row 5 has no levels to buy, so its pips and upgrade button are not shown.
        if (j != 5) {
            show(entry<engine::Node>(shipPipRows.get(), j - 1), true);
            show(entry<engine::Node>(shipUpgradeButtons.get(), j - 1), true);
        }
        if (auto* card = entry<engine::MenuItem>(shipCards.get(), j)) card->setEnabled(true);
        if (attributeText(child(saveRoot, "NLCLevel"), "isUsed") == "false") {
            // The first unlocked submarine makes the skill charge upgradable.
            const int last = static_cast<int>(nlcWidgets->count()) - 1;
            // Shows every widget of the row except the last, which is hidden. An empty array makes
            // last -1 and the loop does not run.
            for (int i = 0; i <= last; ++i) show(entry<engine::Node>(nlcWidgets.get(), i), i != last);
            setPrice(priceLabels.get(), 5, getCoinLevel(7, 1));
            writeBoth("NLCLevel", "isUsed", "true");
        }
        shipEffectTexts[static_cast<std::size_t>(j)] = effectText(ship, 0);
        // Flags 1 to 5 stand for the single submarines and 6 for any unlock: row 3 raises 3 and 6.
        raiseFlag(j);
        raiseFlag(6);
        finishAction(true);
        return;
    }

    // The sound comes before every check, so a refused upgrade plays it too.
    playEffect(kUnlockSound);
    if (j == 5) return;
    // Rows 1 to 4 raise flags 7 to 10 for an upgrade and 14 to 17 for the top level, which keeps
    // clear of the attributes' 11 to 13 and 18 to 20.
    const std::optional<int> n =
        buyNextLevel({ship, name.c_str(), "coin", entry<engine::Node>(shipUpgradeButtons.get(), j - 1), j - 1,
                      j, j + 6, j + 13, entry<Level>(shipPipRows.get(), j - 1)});
    if (!n) return;
    shipEffectTexts[static_cast<std::size_t>(j)] = effectText(ship, *n);
    finishAction(true);
}

// ---------------------------------------------------------------- attributes

void UpLevel::SXJSCallback(engine::Ref* sender) {
    const int r = rowOf(sender);
    if (r < 7 || r > 9) return;
    lastTouchedRow = r;
    const AttributeRow& row = kAttributeRows[r - 7];
    Element* attribute = child(saveRoot, row.element);
    if (!attribute) return;
    if (r == 7 && attributeText(attribute, "isUsed") == "false") {
        // Available only through an unlocked submarine.
        playEffect(kClickSound);
        engine::showMessageBox(text(child(child(saveRoot, "OUT"), "TITLE3")), "");
        return;
    }
    playEffect(kUnlockSound);
    // Price labels follow the five submarine ones, so r - 2 maps rows 7, 8 and 9 to 5, 6 and 7.
    // The price is read from sjCoin, where submarines use coin.
    const std::optional<int> n = buyNextLevel(
        {attribute, row.element, "sjCoin", entry<engine::Node>(attributeUpgradeButtons.get(), r - 7), r - 2,
         r, row.upgradedFlag, row.topLevelFlag, entry<Level>(attributePipRows.get(), r - 7)});
    if (!n) return;
    std::vector<std::string>& texts = r == 7 ? nlcEffectTexts : r == 8 ? xyxEffectTexts : scfEffectTexts;
    // Each attribute has its own list with its text in slot 0, unlike the submarines, which share
    // one list indexed by row.
    if (!texts.empty()) texts[0] = effectText(attribute, *n);
    finishAction(true);
}

// ---------------------------------------------------------------- achievements and leaving

void UpLevel::updateCJTX() {
    // The two lists are walked in step and paired by position alone; the id is read only from the
    // save file. Both must therefore keep the same order, and the walk ends with the shorter one.
    Element* achieve = child(saveRoot, "CJTX") ? child(saveRoot, "CJTX")->FirstChildElement() : nullptr;
    Element* durable = child(permanentRoot, "AchieveData")
                           ? child(permanentRoot, "AchieveData")->FirstChildElement()
                           : nullptr;
    for (; achieve && durable;
         achieve = achieve->NextSiblingElement(), durable = durable->NextSiblingElement()) {
        if (attributeText(achieve, "isHaved") != "false") continue;  // granted already
        const int id = savestore::attributeNumber(achieve, "id");
        if (id > 20) break;  // the ids ascend: the rest belong to other grants
        // The lower bound protects the index id - 1. Flags stay raised after a grant, but the
        // isHaved test above skips the entry next time.
        if (id < 1 || !achievementFlags[static_cast<std::size_t>(id - 1)]) continue;
        savestore::setAttributeText(achieve, "isHaved", "true");
        savestore::setAttributeText(durable, "isHaved", "true");
    }
    // Saves even when nothing was granted, so finishAction and Back can rely on this call for
    // their save.
    if (saveDoc && permanentDoc) savestore::saveBothDocuments(*saveDoc, *permanentDoc);
}

void UpLevel::isfhClicked(engine::Ref*) {
    // The guard is not lowered again here, so a second press before the scene changes neither
    // saves nor replaces the scene again.
    if (leaveGuard) return;
    leaveGuard = true;
    playEffect(kClickSound);
    updateCJTX();
    engine::Director::instance().replaceScene(screens::mainMenu());
}
