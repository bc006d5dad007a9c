// The upgrade screen: the rank, both balances, the selected submarine's preview and a list of the
// six submarines and the three attributes, where the player selects, unlocks and upgrades them for
// coins. Each visit also unlocks free of charge every submarine whose rank the player has reached.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/RefArray.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "shell/SaveStore.h"

namespace engine {
class Label;
class LayerColor;
class MenuItem;
class Ref;
}  // namespace engine
class AppDelegate;
class Level;

class UpLevel : public engine::Layer, public engine::ScrollViewDelegate {
public:
    /// A scene holding a new screen (left out when it cannot be built).
    static engine::Scene* scene();
    /// A new autoreleased screen, built; null when the build fails.
    static UpLevel* create();
    UpLevel() = default;
    ~UpLevel() override;

    /// Labels follow the balances and the effect texts.
    void update(float dt) override;
    /// Loads both documents, unlocks by rank and builds the header and the list.
    bool init() override;
    /// The device back key: as Back.
    void keyBackClicked() override;
    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}

    /// A submarine card: selects its submarine for the next runs.
    void isClicked(engine::Ref* sender);
    /// The upgrade or unlock button of submarine rows 1 to 5.
    void SJCallback(engine::Ref* sender);
    /// The upgrade buttons of attribute rows 7 to 9 and the unlock button of row 7.
    void SXJSCallback(engine::Ref* sender);
    /// Back: grants the visit's achievements and returns to the main menu, once.
    void isfhClicked(engine::Ref* sender);
    /// Grants every raised achievement flag that is not granted yet, in both documents, and saves
    /// both.
    void updateCJTX();
    /// The not-enough-balance dialog's captions from the save file.
    void getString4forBalance();

    /// The row of the last card or button pressed; the next build opens the list there.
    static int lastTouchedRow;

    // What the handlers reach the row widgets and their state through (read by tests too).
    int coinBalance = 0;
    int smksBalance = 0;
    int rank = 0;
    std::array<unsigned char, 20> achievementFlags{};
    std::array<std::string, 4> balanceTexts;
    engine::RefPtr<engine::RefArray> shipPipRows, shipUpgradeButtons, shipCards, nlcWidgets, attributePipRows,
        shipEffectLabels, nlcEffectLabels, xyxEffectLabels, scfEffectLabels, shipUnlockCaptions,
        nlcUnlockCaptions, priceLabels, nlcIcons, attributeUpgradeButtons;
    std::vector<std::string> shipEffectTexts, nlcEffectTexts, xyxEffectTexts, scfEffectTexts;
    engine::Label* coinLabel = nullptr;
    engine::Label* smksLabel = nullptr;
    engine::Label* rankLabel = nullptr;

private:
    void buildHeader();
    void unlockByRank();
    void buildShipRows(engine::Node* list);
    void buildAttributeRows(engine::Node* list);
    void buildScrollView(engine::LayerColor* list);

    /// The element of the same name in PermanentData.xml.
    savestore::Element* partner(const char* name) const;
    /// Sets the attribute to the plain value on the element of that name in both documents.
    void writeBoth(const char* element, const char* attribute, const std::string& plain);
    /// The decoded ALLTotalCoin of the save file as it is now.
    int balance() const;
    /// Takes p from the balance in both documents and in coinBalance.
    void spend(int b, int p);
    void raiseFlag(int id);
    /// The end of an action that changed the documents: grants what it raised, then saves both.
    void finishAction(bool raisedFlags);
    void openBalanceDialog();
    void playEffect(const char* file) const;
    /// The effect text of the element's level child whose id is `level`, in the player's language.
    std::string effectText(const savestore::Element* element, int level) const;
    /// The element's level child whose decoded id is `level`; null when there is none.
    static const savestore::Element* levelChild(const savestore::Element* element, int level);
    /// Takes a reward the shell has written into the files into the screen's copies.
    void takeCredit(int coins, int smks);

    /// A row that upgrades a level at a time, a submarine's or an attribute's, as a purchase sees it.
    struct UpgradeRow {
        savestore::Element* element;     ///< its element in the save file
        const char* name;                ///< the element's name, the same in both documents
        const char* priceKey;            ///< the child of a level element that holds its price
        engine::Node* button;            ///< its upgrade button, hidden at the top level
        int priceIndex;                  ///< its price label in priceLabels
        int row;                         ///< its list row, as getCoinLevel counts them
        int upgradedFlag, topLevelFlag;  ///< the achievements an upgrade and the top level raise
        Level* pips;                     ///< its level pips
    };
    /// Buys the row's next level when the balance pays its price, or opens the balance dialog
    /// when it does not: the level bought, none when none was (the top level reached, no price).
    std::optional<int> buyNextLevel(const UpgradeRow& row);

    bool leaveGuard = false;
    std::unique_ptr<savestore::Document> saveDoc;
    savestore::Element* saveRoot = nullptr;
    std::unique_ptr<savestore::Document> permanentDoc;
    savestore::Element* permanentRoot = nullptr;
    std::string levelCaption;
    AppDelegate* app = nullptr;
    int selectedShip = 0;
};
