// Building the tasks screen unlocks the submarines the rank has reached and grants achievements
// 1 to 6 for them, in both files, so that the next start keeps them.
#include <cstdio>
#include <set>
#include <string>

#include "shell/ShipNames.h"
#include "tasks/TaskScreenFixture.h"

using namespace task_screen_testing;

namespace {

class TaskScreenGrants : public TaskScreenTest {
protected:
    /// Both files as a fresh install leaves them, with the rank in both.
    void freshFilesAtRank(int rank) {
        std::remove(path(kSaveFileName).c_str());
        std::remove(path(kPermanentFileName).c_str());
        ASSERT_TRUE(savestore::installAndMergeDocuments());
        setTotal("Totallevel", rank);
        edit(kPermanentFileName, [&](Element* root) {
            savestore::writeNumber(child(child(root, "TotalData"), "Totallevel"), rank);
        });
    }
    /// The ids of the achievements a file marks earned (the save file by id, PermanentData.xml
    /// by position, as the start-up merge pairs them), as the process loads it or as the file on
    /// disk holds it.
    std::set<int> earned(const char* name, bool onDisk = false) {
        savestore::Document document;
        EXPECT_TRUE(onDisk ? savestore::parseDocument(document, testing_support::readFile(path(name)))
                           : savestore::loadDocument(document, path(name)));
        Element* root = document.RootElement();
        std::set<int> ids;
        const bool save = std::string(name) == kSaveFileName;
        int position = 1;
        for (Element* a = child(root, save ? "CJTX" : "AchieveData")->FirstChildElement(); a;
             a = a->NextSiblingElement(), ++position)
            if (savestore::attributeText(a, "isHaved") == "true")
                ids.insert(save ? savestore::attributeNumber(a, "id") : position);
        return ids;
    }
    std::set<int> unlocked(const char* name) {
        savestore::Document document;
        EXPECT_TRUE(savestore::loadDocument(document, path(name)));
        std::set<int> ships;
        for (int ship = 0; ship < 6; ++ship)
            if (savestore::attributeText(child(document.RootElement(), getWhichShip(ship).c_str()),
                                         "isUsed") == "true")
                ships.insert(ship);
        return ships;
    }
    void openAndClose() {
        ASSERT_NE(open(), nullptr);
        engine::Director::instance().reset();
    }
};

TEST_F(TaskScreenGrants, TheRankUnlocksItsSubmarinesAndGrantsTheirAchievementsInBothFiles) {
    // The template unlocks submarines 1 to 5 for free at ranks 2, 4, 6, 8 and 10.
    struct Case {
        int rank;
        std::set<int> ships;
        std::set<int> achievements;
    } cases[] = {
        {1, {0}, {}},
        {2, {0, 1}, {1, 6}},
        {5, {0, 1, 2}, {1, 2, 6}},
        {9, {0, 1, 2, 3, 4}, {1, 2, 3, 4, 6}},
        {10, {0, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        freshFilesAtRank(c.rank);
        TaskAchieveLayer* screen = open();
        ASSERT_NE(screen, nullptr);
        for (const char* name : {kSaveFileName, kPermanentFileName}) {
            EXPECT_EQ(unlocked(name), c.ships) << name;
            EXPECT_EQ(earned(name), c.achievements) << name;
        }
        // The list shows the grants of this visit.
        const float firstRowY = 69 * H / 12;
        EXPECT_EQ(pictureAt(screen->achieveContainer, {0.055f * W, firstRowY}),
                  c.achievements.count(1) ? "Task/TaskY.png" : "Task/TaskN.png");
        engine::Director::instance().reset();
    }
}

TEST_F(TaskScreenGrants, TheWalkEndsAtTheFirstOpenAchievementAboveSix) {
    for (bool sevenEarned : {false, true}) {
        SCOPED_TRACE(sevenEarned);
        freshFilesAtRank(10);
        // Achievement 7 moved in front of achievement 3.
        edit(kSaveFileName, [&](Element* root) {
            Element* list = child(root, "CJTX");
            Element* second = list->FirstChildElement()->NextSiblingElement();
            Element* seventh = second;
            for (int i = 2; i < 7; ++i) seventh = seventh->NextSiblingElement();
            ASSERT_EQ(savestore::attributeNumber(seventh, "id"), 7);
            if (sevenEarned) savestore::setAttributeText(seventh, "isHaved", "true");
            list->InsertAfterChild(second, seventh);
        });
        openAndClose();
        const std::set<int> expected = sevenEarned ? std::set<int>{1, 2, 3, 4, 5, 6, 7} : std::set<int>{1, 2};
        EXPECT_EQ(earned(kSaveFileName), expected);
    }
}

TEST_F(TaskScreenGrants, ARestartKeepsTheUnlocksAndTheAchievements) {
    freshFilesAtRank(4);
    openAndClose();
    ASSERT_TRUE(savestore::installAndMergeDocuments());  // the next start
    EXPECT_EQ(unlocked(kSaveFileName), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(earned(kSaveFileName), (std::set<int>{1, 2, 6}));
}

// The disk refuses the grants' save: the screens after it read them, and they reach both files
// with the retry once the disk takes writes again.
TEST_F(TaskScreenGrants, GrantsTheDiskRefusesAreReadBackAndWrittenByTheRetry) {
    freshFilesAtRank(4);
    savestore::setWriteFault([](const std::string&) { return true; });
    ASSERT_NE(open(), nullptr);
    const std::set<int> granted{1, 2, 6};
    for (const char* name : {kSaveFileName, kPermanentFileName}) {
        EXPECT_EQ(earned(name), granted) << name;
        EXPECT_EQ(earned(name, true), std::set<int>{}) << name;
    }
    savestore::setWriteFault(nullptr);
    testing_support::stepFrames(61);
    for (const char* name : {kSaveFileName, kPermanentFileName})
        EXPECT_EQ(earned(name, true), granted) << name;
}

TEST_F(TaskScreenGrants, WithoutASaveFileTheScreenStillOpensAndWritesNothing) {
    std::remove(path(kSaveFileName).c_str());
    const std::string permanent = testing_support::readFile(path(kPermanentFileName));
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(testing_support::fileExists(path(kSaveFileName)));
    EXPECT_EQ(testing_support::readFile(path(kPermanentFileName)), permanent);
}

}  // namespace
