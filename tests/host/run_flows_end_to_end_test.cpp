// A run taken through all its dialogs by the desktop program, headless and deterministic: the
// main menu starts the run, the finger holds the submarine against the ceiling until it crashes,
// the revive is paid, it crashes again, the second revive is declined, the results layer's retry
// starts a new run, the back key pauses it, the pause dialog's exit leads to the results and their
// menu button to the main menu. The data folder holds SMKS to pay with and has every task
// completed, so no task dialog comes between the revive offer and the results.
//
// The program is run to four stops of the same script (they run side by side); at each the
// screenshot shows the dialog of that moment and both documents hold what the run has saved.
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

// Frames of the script. The taps are each down on one frame and up on the next.
const char* const kScript =
    "200 down 640 360\n202 up 640 360\n"      // the main menu's start area
    "400 down 640 300\n700 up 640 300\n"      // up against the ceiling: the first crash
    "800 down 634 203\n801 up 634 203\n"      // the revive offer's revive button (price 1)
    "1000 down 640 300\n1750 up 640 300\n"    // up again once revived: the second crash
    "1805 down 1127 84\n1806 up 1127 84\n"    // the second offer's skip button
    "1870 down 1017 223\n1871 up 1017 223\n"  // the results layer's retry
    "2150 back\n"                             // the new run pauses
    "2200 down 380 95\n2201 up 380 95\n"      // the pause dialog's exit
    "2300 down 1146 86\n2301 up 1146 86\n";   // the results layer's menu button

// Where the program is stopped: over the first revive offer, over the results after the declined
// second one, over the pause dialog in the new run, and back on the main menu.
constexpr Stop kRevive{"revive", 790}, kResults{"results", 1860}, kPause{"pause", 2170}, kMenu{"menu", 2360};

// The counters a run writes that this play moves, as both documents hold them.
struct Totals {
    int best = 0, distance = 0, coins = 0, smks = 0, smksSpent = 0, revives = 0;
    bool operator==(const Totals&) const = default;
};

class RunFlowsEndToEnd : public testing::Test {
protected:
    /// The two templates in `folder`, with SMKS and every task completed in both.
    static void seedDataFolder(const std::string& folder) {
        std::filesystem::create_directories(folder);
        for (const char* name : {"comvarneskdovrakel.xml", "PermanentData.xml"}) {
            savestore::Document document;
            ASSERT_TRUE(
                savestore::loadDocument(document, std::string(DOVRAKEL_SOURCE_DIR "/Resources/") + name));
            savestore::Element* root = document.RootElement();
            const bool save = std::string(name) == "comvarneskdovrakel.xml";
            savestore::writeNumber(
                savestore::child(savestore::child(root, save ? "TotalSingle" : "TotalData"), "AllTotalSMKS"),
                kSeededSMKS);
            savestore::Element* tasks = savestore::child(root, save ? "RWTX" : "TaskData");
            for (savestore::Element* task = tasks ? tasks->FirstChildElement() : nullptr; task;
                 task = task->NextSiblingElement())
                savestore::setAttributeText(task, "isHav", "true");
            ASSERT_TRUE(savestore::saveDocument(document, folder + "/" + name));
        }
    }

    std::string folder(const Stop& stop) const { return dir_.file(stop.name); }

    ProgramRun play(const Stop& stop) const {
        const std::string here = folder(stop);
        return runProgram(DOVRAKEL_HOST_EXE,
                          {"--headless", "--lang", "en", "--data-dir", here + "/data", "--frames",
                           std::to_string(stop.frames), "--input", dir_.file("script.txt"), "--screenshot",
                           here + "/shot.png"},
                          here);
    }

    /// The counters of one document of the stop's data folder.
    static Totals totals(const std::string& file, const char* section) {
        savestore::Document document;
        EXPECT_TRUE(savestore::loadDocument(document, file)) << file;
        const savestore::Element* values = savestore::child(document.RootElement(), section);
        auto read = [&](const char* name) { return savestore::readNumber(savestore::child(values, name)); };
        return {read("HighScore"),    read("ALLTotalSpace"),     read("ALLTotalCoin"),
                read("AllTotalSMKS"), read("TotalUseSMKSFHnum"), read("LJTotalFHTimes")};
    }
    /// The stop's counters; both documents must hold the same.
    Totals saved(const Stop& stop) const {
        SCOPED_TRACE(stop.name);
        const Totals save = totals(folder(stop) + "/data/comvarneskdovrakel.xml", "TotalSingle");
        EXPECT_EQ(totals(folder(stop) + "/data/PermanentData.xml", "TotalData"), save)
            << "both documents agree";
        return save;
    }

    testing_support::TempDir dir_;
};

TEST_F(RunFlowsEndToEnd, CrashPaidReviveCrashDeclineResultsRetryPauseExitAndMenu) {
    writeFile(dir_.file("script.txt"), kScript);
    const std::vector<Stop> stops = {kRevive, kResults, kPause, kMenu};
    for (const Stop& stop : stops) seedDataFolder(folder(stop) + "/data");
    playSideBySide(stops, [this](const Stop& stop) { return play(stop); });
    if (HasFailure()) return;

    // What each dialog shows: pixels a player sees, at points where each differs from the others.
    expectSeen(
        {
            {kRevive, 5, 5, {0x02, 0x09, 0x12}, "the frozen run darkened under the offer"},
            {kRevive, 560, 500, {0xc0, 0x50, 0x30}, "the revive button"},
            {kRevive, 1100, 660, {0x2f, 0x8f, 0x4f}, "the skip button"},
            {kRevive, 640, 250, {0x39, 0x3e, 0x49}, "the countdown"},
            {kResults, 5, 5, {0x0e, 0x2f, 0x4c}, "the results layer"},
            {kResults, 900, 520, {0x3f, 0xaf, 0x5f}, "the retry button"},
            {kResults, 1100, 660, {0x2f, 0x8f, 0xcf}, "the menu button"},
            {kPause, 640, 300, {0x18, 0x3a, 0x5c}, "the pause dialog's panel"},
            {kPause, 300, 650, {0x2f, 0x8f, 0x4f}, "exit"},
            {kPause, 600, 650, {0x2f, 0x8f, 0x4f}, "restart"},
            {kPause, 850, 650, {0x2f, 0x8f, 0x4f}, "continue"},
            {kMenu, 5, 5, {0x12, 0x3a, 0x5e}, "the main menu"},
        },
        [this](const Stop& stop) { return folder(stop) + "/shot.png"; });

    // Game over saved the first run's way before the offer.
    const Totals first = saved(kRevive);
    EXPECT_GT(first.distance, 20);
    EXPECT_EQ(first.best, first.distance);
    EXPECT_EQ(first.smks, kSeededSMKS) << "nothing paid yet";
    EXPECT_EQ(first.smksSpent, 0);
    EXPECT_EQ(first.revives, 0);

    // The paid revive went on with the same run: its distance replaces the first save's, once.
    const Totals declined = saved(kResults);
    EXPECT_GT(declined.distance, first.distance);
    EXPECT_EQ(declined.best, declined.distance);
    EXPECT_GE(declined.coins, first.coins);
    EXPECT_EQ(declined.smks, kSeededSMKS - 1) << "the first revive costs one SMKS";
    EXPECT_EQ(declined.smksSpent, 1);
    EXPECT_EQ(declined.revives, 1) << "the declined offer is no revive";

    // The pause saved the new run on top of the first.
    const Totals paused = saved(kPause);
    EXPECT_GT(paused.distance, declined.distance);
    EXPECT_EQ(paused.best, declined.best) << "the new run is shorter";
    EXPECT_EQ(paused.smks, declined.smks);
    EXPECT_EQ(paused.revives, declined.revives);

    // Exit, results and menu saved it again, and counted nothing twice.
    EXPECT_EQ(saved(kMenu), paused);
}

}  // namespace
