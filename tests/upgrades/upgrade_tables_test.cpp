// The shown price tables against what the packaged save file charges, the card pictures and the
// two small widgets of the upgrade screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "shell/SaveStore.h"
#include "shell/ShipNames.h"
#include "support/GameTest.h"
#include "upgrades/UpLevelWidgets.h"
#include "upgrades/UpgradeTables.h"

namespace {

// Works on its own copy, so the caller's string keeps its commas: "15,000" becomes "15000", the
// form itostring gives, and an empty text stays empty.
std::string withoutCommas(std::string text) {
    std::erase(text, ',');
    return text;
}

class TemplateTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test walks an unloaded document.
    void SetUp() override {
        ASSERT_TRUE(savestore::loadDocument(save, DOVRAKEL_SOURCE_DIR "/Resources/comvarneskdovrakel.xml"));
    }
    const savestore::Element* element(const std::string& name) const {
        return savestore::child(save.RootElement(), name.c_str());
    }
    // Finds a level by its id attribute, not by its position among the siblings. A null element
    // gives null, as does an id that no level carries.
    static const savestore::Element* level(const savestore::Element* e, int n) {
        for (const savestore::Element* l = e ? e->FirstChildElement("level") : nullptr; l;
             l = l->NextSiblingElement("level"))
            if (savestore::attributeNumber(l, "id") == n) return l;
        return nullptr;
    }
    savestore::Document save;
};

// What a card shows must be what the press charges: the tables and the template are kept apart.
TEST_F(TemplateTest, ShownPricesAreWhatTheSaveFileCharges) {
    for (int ship = 1; ship <= 5; ++ship) {
        SCOPED_TRACE(getWhichShip(ship));
        const savestore::Element* e = element(getWhichShip(ship));
        ASSERT_NE(e, nullptr);
        // Compared without stripping commas, so an unlock price must be plain digits, unlike the
        // level prices below.
        EXPECT_EQ(getJSQT(ship), itostring(savestore::attributeNumber(e, "UnlockCoin")));
        for (int n = 1; n <= 5; ++n) {
            const std::string shown = withoutCommas(getCoinLevel(ship, n));
            // The dice submarine has no paid upgrades: nothing shown, whatever the file holds.
            if (ship == 5)
                EXPECT_EQ(shown, "");
            else
                EXPECT_EQ(shown, itostring(savestore::readNumber(savestore::child(level(e, n), "coin"))))
                    << n;
        }
    }
    // The attribute rows keep their price under "sjCoin" where the submarines use "coin". Row 7
    // maps to names[0] and row 9 to names[2]; row 6 has no prices and is left out.
    for (int row = 7; row <= 9; ++row) {
        const char* names[] = {"NLCLevel", "XYXLevel", "SCFLevel"};
        const savestore::Element* e = element(names[row - 7]);
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(withoutCommas(getCoinLevel(row, n)),
                      itostring(savestore::readNumber(savestore::child(level(e, n), "sjCoin"))))
                << names[row - 7] << " level " << n;
    }
}

TEST(UpgradeTables, RowsAndLevelsOutsideTheTablesShowNothing) {
    struct Case {
        int row, level;
    };
    // Covers both sides of each range, plus row 6 in the gap between the two groups and row 5, a
    // valid row without upgrades.
    for (Case c : {Case{0, 1}, {6, 1}, {10, 1}, {-1, 1}, {1, 0}, {1, 6}, {7, 6}, {9, 6}, {5, 3}})
        EXPECT_EQ(getCoinLevel(c.row, c.level), "") << c.row << "/" << c.level;
    EXPECT_EQ(getCoinLevel(3, 4), getCoinLevel(4, 4));
    EXPECT_EQ(getCoinLevel(2, 5), "15,000");
    EXPECT_EQ(getJSQT(0), "");
    EXPECT_EQ(getJSQT(6), "");
    EXPECT_EQ(getLevelQZ(5), "LEVEL5");
    EXPECT_EQ(getLevelQZ(6), "");
}

TEST(UpgradeTables, CardPictures) {
    struct Case {
        int index, look, isNew;
        const char* picture;
    };
    // The look picks the suffix: 1 _NotSed, 2 _Sed, 3 _lock. isNew counts only when it is exactly
    // 1 and the look is 1, so {5, 1, 1} gives SZ_new while {2, 1, 2} and {1, 2, 1} keep their
    // usual cards. A look or index outside the table gives an empty path.
    const Case cases[] = {
        {0, 1, 1, "backGround/UpdateLevel/PTQT_NotSed.png"},  // no "new" card for the plain one
        {2, 1, 0, "backGround/UpdateLevel/HJQT_NotSed.png"},
        {2, 1, 2, "backGround/UpdateLevel/HJQT_NotSed.png"},
        {5, 1, 1, "backGround/UpdateLevel/SZ_new.png"},
        {1, 2, 1, "backGround/UpdateLevel/FYQT_Sed.png"},
        {4, 3, 0, "backGround/UpdateLevel/FHQT_lock.png"},
        {2, 0, 0, ""},
        {2, 4, 0, ""},
        {6, 1, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(getString(c.index, c.look, c.isNew), c.picture);
}

class WidgetTest : public testing_support::PackagedGameTest {
protected:
    void SetUp() override {
        PackagedGameTest::SetUp();
        scene = engine::Scene::create();
        testing_support::runScene(scene);
    }
    engine::Scene* scene = nullptr;
};

TEST_F(WidgetTest, PreviewSwapsOnlyItsPictureAndDropsTheOldOneFromTheCache) {
    engine::TextureCache& cache = engine::TextureCache::instance();
    auto* preview = new gameHero(0);
    preview->autorelease();
    scene->addChild(preview);
    ASSERT_NE(preview->previewSprite(), nullptr);
    // Taken before any swap, to compare with the width after two of them.
    const engine::Rect rect = preview->previewSprite()->textureRect();
    EXPECT_EQ(cache.textureForKey(getString(1, 1, 0)), nullptr) << "index 0 loads nothing more";

    preview->setState(3);
    EXPECT_NE(cache.textureForKey(getString(3, 1, 0)), nullptr);
    // Moving from 3 to 4 must load the new picture and also evict the one before it.
    preview->setState(4);
    EXPECT_EQ(cache.textureForKey(getString(3, 1, 0)), nullptr);
    EXPECT_EQ(preview->previewSprite()->texture(), cache.textureForKey(getString(4, 1, 0)));
    EXPECT_EQ(preview->previewSprite()->textureRect().size.width, rect.size.width);

    preview->removeFromParent();
    // The pool may still hold the reference from autorelease, so it is drained before checking
    // that the widget's end dropped its last picture.
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(cache.textureForKey(getString(4, 1, 0)), nullptr);
}

TEST_F(WidgetTest, PipRowsLayOutFiveOrSixPipsAndNeverTurnALitPipOff) {
    struct Case {
        int kind, pips;
        float firstX;  // the five-pip row centres its third pip's left edge on the point
    };
    // A pip is 30 wide with a gap of 10, so the five-pip row starts at 100 - 80 = 20 and its third
    // pip lands on 20 + 2 * 40 = 100. The six-pip rows start at the point itself.
    for (Case c : {Case{-1, 5, 100 - 2 * (30 + 10)}, Case{0, 6, 100}, Case{7, 6, 100}}) {
        auto* row = new Level(0, {100, 50}, c.kind);
        row->autorelease();
        scene->addChild(row);
        // Fatal, because the loops below index pips up to this count.
        ASSERT_EQ(row->pipCount(), c.pips);
        EXPECT_FLOAT_EQ(row->pip(0)->position().x, c.firstX) << c.kind;
        for (int i = 0; i < c.pips; ++i) EXPECT_FALSE(row->isLit(i));
        row->setLevel(3);
        // The lower level has to come second: pips 0 to 2 are lit by then and must stay lit, which
        // the opposite order would not show.
        row->setLevel(1);
        for (int i = 0; i < c.pips; ++i) EXPECT_EQ(row->isLit(i), i < 3) << c.kind << " pip " << i;
    }
}

}  // namespace
