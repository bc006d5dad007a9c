// A run that completes a task, played through the desktop program, headless and deterministic: the
// data folder counts five completed tasks and holds SMKS, so the paid revive completes the current
// "revive once" task, whose banner slides in; it is the sixth completion and raises the rank. The
// declined second offer opens the task settlement, its exit the rank-up dialog, its continue the
// results layer, their menu button the main menu and its tasks button the tasks screen. A later
// start of the program must find everything the run and the screens wrote.
//
// The program runs to each stop of one script side by side; at each the screenshot shows the
// dialog of that moment.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/play_stops.h"
#include "host/run_program.h"
#include "shell/SaveStore.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

namespace {

using host_tests::expectSeen;
using host_tests::playSideBySide;
using host_tests::ProgramRun;
using host_tests::runProgram;
using host_tests::Stop;
using testing_support::writeFile;

constexpr int kSeededSMKS = 100;
constexpr int kSeededTasksDone = 5;

// The taps are each down on one frame and up on the next.
const char* const kScript =
    "200 down 640 360\n202 up 640 360\n"     // the main menu's start area
    "400 down 640 300\n700 up 640 300\n"     // up against the ceiling: the first crash
    "800 down 634 203\n801 up 634 203\n"     // the revive offer's revive button
    "1000 down 640 300\n1750 up 640 300\n"   // up again once revived: the second crash
    "1805 down 1127 84\n1806 up 1127 84\n"   // the second offer's skip button
    "1960 down 139 95\n1961 up 139 95\n"     // the settlement's exit
    "2020 down 865 169\n2021 up 865 169\n"   // the rank-up dialog's continue
    "2080 down 1146 86\n2081 up 1146 86\n"   // the results layer's menu button
    "2200 down 441 126\n2201 up 441 126\n";  // the main menu's tasks button

constexpr Stop kBanner{"banner", 870}, kSettlement{"settlement", 1950}, kRankUp{"rank-up", 1990},
    kResults{"results", 2050}, kTasks{"tasks", 2300};

class TasksEndToEnd : public testing::Test {
protected:
    /// The durable document with five completed tasks and SMKS to pay with; the save file is
    /// installed from the package at start.
    static void seedDataFolder(const std::string& folder) {
        std::filesystem::create_directories(folder);
        savestore::Document document;
        ASSERT_TRUE(savestore::loadDocument(document, DOVRAKEL_SOURCE_DIR "/Resources/PermanentData.xml"));
        savestore::Element* totals = savestore::child(document.RootElement(), "TotalData");
        savestore::writeNumber(savestore::child(totals, "AllTotalSMKS"), kSeededSMKS);
        savestore::writeNumber(savestore::child(totals, "TotalDianshu"), kSeededTasksDone);
        ASSERT_TRUE(savestore::saveDocument(document, folder + "/PermanentData.xml"));
    }

    std::string folder(const Stop& stop) const { return dir_.file(stop.name); }

    ProgramRun play(const std::string& here, int frames, const std::string& script) const {
        return runProgram(DOVRAKEL_HOST_EXE,
                          {"--headless", "--lang", "en", "--data-dir", here + "/data", "--frames",
                           std::to_string(frames), "--input", script, "--screenshot", here + "/shot.png"},
                          here);
    }

    testing_support::TempDir dir_;
};

/// What one document of a data folder says about the tasks, the rank and what they paid.
struct Progress {
    int tasksDone = 0, rank = 0, coins = 0, smks = 0;
    std::vector<std::string> firstTasksDone;  // isHav of the first four tasks
    std::vector<std::string> firstAchieved;   // isHaved of achievements 1 to 7
    std::string secondSubmarineUnlocked, secondSubmarineNew;
    bool operator==(const Progress&) const = default;
};

Progress progress(const std::string& file, bool saveFile) {
    savestore::Document document;
    EXPECT_TRUE(savestore::loadDocument(document, file)) << file;
    savestore::Element* root = document.RootElement();
    const savestore::Element* totals = savestore::child(root, saveFile ? "TotalSingle" : "TotalData");
    auto read = [&](const char* name) { return savestore::readNumber(savestore::child(totals, name)); };
    Progress p{
        read("TotalDianshu"), read("Totallevel"), read("ALLTotalCoin"), read("AllTotalSMKS"), {}, {}, {}, {}};
    auto flags = [](const savestore::Element* list, const char* attribute, std::size_t count) {
        std::vector<std::string> out;
        for (const savestore::Element* e = list ? list->FirstChildElement() : nullptr;
             e && out.size() < count; e = e->NextSiblingElement())
            out.push_back(savestore::attributeText(e, attribute));
        return out;
    };
    p.firstTasksDone = flags(savestore::child(root, saveFile ? "RWTX" : "TaskData"), "isHav", 4);
    p.firstAchieved = flags(savestore::child(root, saveFile ? "CJTX" : "AchieveData"), "isHaved", 7);
    const savestore::Element* second = savestore::child(root, "FYLevel");
    p.secondSubmarineUnlocked = savestore::attributeText(second, "isUsed");
    p.secondSubmarineNew = savestore::attributeText(second, "isFist");
    return p;
}

TEST_F(TasksEndToEnd, AReviveTaskRaisesTheRankThroughTheSettlementAndTheTasksScreenShowsIt) {
    const std::string script = dir_.file("script.txt");
    writeFile(script, kScript);
    const std::vector<Stop> stops = {kBanner, kSettlement, kRankUp, kResults, kTasks};
    for (const Stop& stop : stops) seedDataFolder(folder(stop) + "/data");
    playSideBySide(stops,
                   [this, script](const Stop& stop) { return play(folder(stop), stop.frames, script); });
    if (HasFailure()) return;

    // What each screen shows, at points where each differs from the others.
    expectSeen(
        {
            {kBanner, 344, 50, {0xf0, 0xc0, 0x40}, "the task banner's frame, slid into view"},
            {kSettlement, 640, 600, {0x1c, 0x44, 0x66}, "the settlement's panel"},
            {kSettlement, 139, 640, {0x2f, 0x8f, 0x4f}, "its exit, shown once the rows have moved"},
            {kRankUp, 310, 110, {0x20, 0x30, 0x50}, "the rank-up panel's frame"},
            {kRankUp, 400, 520, {0x2f, 0x8f, 0x4f}, "the way to the upgrades"},
            {kRankUp, 860, 520, {0x2f, 0x8f, 0x4f}, "continue"},
            {kResults, 5, 5, {0x0e, 0x2f, 0x4c}, "the results layer"},
            {kTasks, 300, 40, {0xd0, 0x90, 0x30}, "the current tasks' tab, chosen"},
            {kTasks, 600, 40, {0x3a, 0x5a, 0x7a}, "the completed tasks' tab"},
            {kTasks, 60, 40, {0x2f, 0x8f, 0x4f}, "the back button"},
        },
        [this](const Stop& stop) { return folder(stop) + "/shot.png"; });

    // Game over saved the completion and the rank with its rewards into both documents: the
    // sixth task gives rank 2, 200 coins and 2 SMKS, the revive cost one.
    const std::string results = folder(kResults) + "/data/";
    const Progress afterRun = progress(results + "comvarneskdovrakel.xml", true);
    EXPECT_EQ(progress(results + "PermanentData.xml", false), afterRun) << "both documents agree";
    EXPECT_EQ(afterRun.tasksDone, kSeededTasksDone + 1);
    EXPECT_EQ(afterRun.rank, 2);
    EXPECT_GE(afterRun.coins, 200);
    EXPECT_EQ(afterRun.smks, kSeededSMKS - 1 + 2);
    EXPECT_EQ(afterRun.firstTasksDone, (std::vector<std::string>{"false", "true", "false", "false"}));
    EXPECT_EQ(afterRun.firstAchieved[0], "true") << "rank 2 earns the first achievement at the run's save";
    EXPECT_EQ(afterRun.secondSubmarineNew, "1") << "the rank-up dialog marked the new submarine";

    // The tasks screen unlocked the submarine that comes with rank 2 and granted its achievements.
    const std::string tasks = folder(kTasks) + "/data/";
    const Progress afterScreen = progress(tasks + "comvarneskdovrakel.xml", true);
    EXPECT_EQ(afterScreen.secondSubmarineUnlocked, "true");
    EXPECT_EQ(afterScreen.firstAchieved,
              (std::vector<std::string>{"true", "false", "false", "false", "false", "true", "false"}));
    EXPECT_EQ(afterScreen.coins, afterRun.coins);

    // A new start reinstalls the save file from the package and takes back the durable values:
    // nothing the run or the screens did is undone.
    writeFile(dir_.file("idle.txt"), "");
    const ProgramRun again = play(folder(kTasks), 260, dir_.file("idle.txt"));
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(progress(tasks + "comvarneskdovrakel.xml", true), afterScreen);
    EXPECT_EQ(progress(tasks + "PermanentData.xml", false), afterScreen);
}

}  // namespace
