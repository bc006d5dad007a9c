// Durable counters whose stored text reads as no number: the menu and the results layer show them
// as 0, and the run's next save writes 0 into both documents, where it stays.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "run/CountersFixture.h"
#include "run/ResultsLayer.h"
#include "shell/MainScene.h"
#include "shell/SaveInstall.h"

namespace {

// The durable counters in the order the packaged PermanentData.xml lists them, each with the text
// the packaged save file starts it with.
std::vector<std::pair<std::string, std::string>> packagedCounters() {
    savestore::Document permanent, save;
    const std::string resources = DOVRAKEL_SOURCE_DIR "/Resources/";
    EXPECT_TRUE(savestore::loadDocument(permanent, resources + kPermanentFileName));
    EXPECT_TRUE(savestore::loadDocument(save, resources + kSaveFileName));
    std::vector<std::pair<std::string, std::string>> counters;
    for (const savestore::Element* counter =
             savestore::child(permanent.RootElement(), "TotalData")->FirstChildElement();
         counter; counter = counter->NextSiblingElement())
        counters.emplace_back(counter->Name(),
                              savestore::text(savestore::child(
                                  savestore::child(save.RootElement(), "TotalSingle"), counter->Name())));
    return counters;
}

struct BadValue {
    const char* name;
    std::string stored;
};
const std::vector<BadValue>& badValues() {
    static const std::vector<BadValue> values = {{"empty", ""},
                                                 {"notBase64", "!!!"},
                                                 {"notANumber", ruvoSaveData("abc")},
                                                 {"notUtf8", ruvoSaveData("\xff\xfe\x80")}};
    return values;
}

class UnreadableCounters : public counters_testing::PackagedCountersTest {
protected:
    // Every durable counter of PermanentData.xml holds `stored`, but HighScore holds `best`
    // when it is not empty; the save file is whatever the last start left.
    void storeInPermanentData(const std::string& stored, const std::string& best) {
        editFiles([&](savestore::Document&, savestore::Document& permanent) {
            for (const auto& [key, starting] : packagedCounters())
                savestore::setText(totals(permanent, true, key.c_str()),
                                   key == "HighScore" && !best.empty() ? best : stored);
        });
    }
    std::string storedText(bool permanent, const std::string& key) {
        savestore::Document doc;
        EXPECT_TRUE(savestore::loadDocument(doc, data.file(permanent ? kPermanentFileName : kSaveFileName)));
        return savestore::text(totals(doc, permanent, key.c_str()));
    }
    static std::vector<std::string> labels(engine::Node* layer) {
        std::vector<std::string> out;
        for (engine::Node* n : layer->children())
            if (auto* label = dynamic_cast<engine::Label*>(n)) out.push_back(label->string());
        return out;
    }
    static bool shows(engine::Node* layer, const std::string& text) {
        const std::vector<std::string> shown = labels(layer);
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    }
};

// With the best distance intact and ahead of the run, the best run's coins are not raised at the
// save; with every counter damaged, the run reaches the best of 0 and raises it.
TEST_F(UnreadableCounters, AreShownAndSavedAsZeroInBothDocuments) {
    const struct {
        const char* name;
        std::string best;  // HighScore as stored; "" damaged like the rest
        std::string bestShown, bestSaved;
    } bests[] = {{"bestIntact", ruvoSaveData("500"), "500M", ruvoSaveData("500")},
                 {"bestDamaged", "", "0M", ruvoSaveData("0")}};
    for (const auto& best : bests) {
        for (const BadValue& bad : badValues()) {
            SCOPED_TRACE(testing::Message() << bad.name << ", " << best.name);
            storeInPermanentData(bad.stored, best.best);
            ASSERT_TRUE(savestore::installAndMergeDocuments());

            engine::Scene* menuScene = MainScene::scene();
            testing_support::runScene(menuScene);
            ASSERT_FALSE(menuScene->children().empty());
            EXPECT_TRUE(shows(menuScene->children().front(), best.bestShown)) << "the menu's best distance";
            EXPECT_TRUE(shows(menuScene->children().front(), "0")) << "the menu's best coins";
            engine::Director::instance().reset();

            engine::RefPtr<GameMain> run = buildRun();
            ASSERT_TRUE(run);
            run->saveFile();
            const auto counters = packagedCounters();
            ASSERT_EQ(counters.size(), 31u);
            for (const auto& [key, starting] : counters) {
                // An empty value is no value: the merge leaves the template's, which the run reads.
                std::string expected = bad.stored.empty() ? starting : ruvoSaveData("0");
                if (key == "HighScore") expected = best.bestSaved;
                EXPECT_EQ(storedText(false, key), expected) << key << " in the save file";
                EXPECT_EQ(storedText(true, key), expected) << key << " in PermanentData.xml";
            }

            engine::Scene* scene = engine::Scene::create();
            testing_support::runScene(scene);
            OnceAginLayer* results = OnceAginLayer::initOnceAginLayer();
            results->getCurrentData(321, 45);
            results->initDialog();
            scene->addChild(results, 7);
            EXPECT_TRUE(shows(results, best.bestShown)) << "the results' best distance";
            EXPECT_TRUE(shows(results, "0")) << "the results' best coins";
            run = nullptr;
            engine::Director::instance().reset();
        }
    }
}

}  // namespace
