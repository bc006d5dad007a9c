// The packaged templates in a fresh writable folder and the upgrade screen built from them, with
// helpers that set and read the submarine and attribute elements and the achievements in both
// files, and reach the screen's buttons.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/MessageBox.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "run/CountersFixture.h"
#include "shell/CCBalance.h"
#include "shell/ShipNames.h"
#include "shell/VisibleRect.h"
#include "upgrades/UpLevel.h"

namespace upgrades_testing {

inline const char* attributeName(int row) {
    static const char* const names[] = {"NLCLevel", "XYXLevel", "SCFLevel"};
    return names[row - 7];
}
/// The element of a list row: rows 0 to 5 the submarines, 7 to 9 the attributes.
inline std::string elementOfRow(int row) {
    return row <= 5 ? getWhichShip(row) : attributeName(row);
}

class UpLevelTest : public counters_testing::PackagedCountersTest {
protected:
    void SetUp() override {
        PackagedCountersTest::SetUp();
        testing_support::keepServiceLogs();
    }

    /// Builds the screen from the files and runs it.
    UpLevel* open() {
        engine::Scene* scene = UpLevel::scene();
        EXPECT_TRUE(scene && !scene->children().empty());
        screen = dynamic_cast<UpLevel*>(scene->children().front());
        testing_support::runScene(scene);
        return screen;
    }

    /// Sets the plain value of an attribute of a row's element in both files.
    void setRow(int row, const char* attribute, const std::string& plain) {
        editFiles([&](savestore::Document& save, savestore::Document& permanent) {
            for (savestore::Document* doc : {&save, &permanent})
                savestore::setAttributeText(savestore::child(doc->RootElement(), elementOfRow(row).c_str()),
                                            attribute, plain);
        });
    }
    /// The decoded attribute of a row's element as stored.
    std::string stored(bool permanent, int row, const char* attribute) {
        savestore::Document doc;
        EXPECT_TRUE(savestore::loadDocument(doc, data.file(permanent ? kPermanentFileName : kSaveFileName)));
        return savestore::attributeText(savestore::child(doc.RootElement(), elementOfRow(row).c_str()),
                                        attribute);
    }
    /// Whether achievement `id` (at position id - 1) is stored as earned.
    bool earned(bool permanent, int id) {
        savestore::Document doc;
        EXPECT_TRUE(savestore::loadDocument(doc, data.file(permanent ? kPermanentFileName : kSaveFileName)));
        savestore::Element* list = savestore::child(doc.RootElement(), permanent ? "AchieveData" : "CJTX");
        savestore::Element* a = list ? list->FirstChildElement() : nullptr;
        for (int i = 1; a && i < id; ++i) a = a->NextSiblingElement();
        return savestore::attributeText(a, "isHaved") == "true";
    }
    void expectEarnedInBoth(int id, bool expected) {
        EXPECT_EQ(earned(false, id), expected) << "achievement " << id << " in the save file";
        EXPECT_EQ(earned(true, id), expected) << "achievement " << id << " in PermanentData.xml";
    }

    /// The effect text of a row's level in the packaged save file (language 0).
    static std::string templateEffect(int row, int level) {
        savestore::Document doc;
        EXPECT_TRUE(savestore::loadDocument(doc, DOVRAKEL_SOURCE_DIR "/Resources/comvarneskdovrakel.xml"));
        const savestore::Element* e = savestore::child(doc.RootElement(), elementOfRow(row).c_str());
        for (const savestore::Element* l = e ? e->FirstChildElement("level") : nullptr; l;
             l = l->NextSiblingElement("level"))
            if (savestore::attributeNumber(l, "id") == level)
                return savestore::text(savestore::child(l, "effect"));
        return "";
    }

    /// The scroll view's list container.
    engine::Node* list() const {
        auto* view = dynamic_cast<engine::ScrollView*>(screen->childByTag(101));
        return view ? view->container() : nullptr;
    }
    /// The unlock button of a row (it shares its tag with the upgrade button).
    engine::MenuItem* unlockButton(int row) const {
        engine::Ref* upgrade = row <= 5 ? screen->shipUpgradeButtons->objectAt(row - 1)
                                        : screen->attributeUpgradeButtons->objectAt(row - 7);
        for (engine::Node* menu : list()->children())
            for (engine::Node* item : menu->children())
                if (item->tag() == 4 * row + 4 && item != upgrade)
                    return dynamic_cast<engine::MenuItem*>(item);
        return nullptr;
    }
    engine::MenuItem* upgradeButton(int row) const {
        engine::RefArray* buttons =
            row <= 5 ? screen->shipUpgradeButtons.get() : screen->attributeUpgradeButtons.get();
        return dynamic_cast<engine::MenuItem*>(buttons->objectAt(row <= 5 ? row - 1 : row - 7));
    }
    engine::MenuItem* card(int ship) const {
        return dynamic_cast<engine::MenuItem*>(screen->shipCards->objectAt(ship));
    }
    std::string priceShown(int row) const {
        auto* label =
            dynamic_cast<engine::Label*>(screen->priceLabels->objectAt(row <= 5 ? row - 1 : row - 2));
        return label && label->isVisible() ? label->string() : "(hidden)";
    }
    bool balanceDialogOpen() const {
        for (engine::Node* child : screen->children())
            if (dynamic_cast<CCBalance*>(child)) return true;
        return false;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const engine::ShownMessageBox& box : engine::shownMessageBoxes()) out.push_back(box.message);
        return out;
    }

    UpLevel* screen = nullptr;
};

}  // namespace upgrades_testing
