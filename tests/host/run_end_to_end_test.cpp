// A run played through the desktop program, headless: the main menu's start area opens the run,
// the finger steers it until it crashes, the revive offer runs out, the results layer shows and the
// run's counters are in both documents. Screenshots show the intro and the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/run_program.h"
#include "shell/SaveStore.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

namespace {

using host_tests::ProgramRun;
using host_tests::runProgram;
using testing_support::writeFile;

// A press and release in the middle of the main menu starts the run; then the finger holds for
// half a second out of every second and a half, for a minute.
std::string steeringScript() {
    std::string script = "200 down 640 360\n202 up 640 360\n";
    for (int frame = 400; frame < 400 + 60 * 60; frame += 90)
        script += std::to_string(frame) + " down 640 300\n" + std::to_string(frame + 30) + " up 640 300\n";
    return script;
}

class RunEndToEnd : public testing::Test {
protected:
    ProgramRun host(int frames, const std::string& screenshot) {
        writeFile(dir_.file("run.txt"), steeringScript());
        return runProgram(
            DOVRAKEL_HOST_EXE,
            {"--headless", "--lang", "en", "--data-dir", dir_.file("data"), "--frames",
             std::to_string(frames), "--input", dir_.file("run.txt"), "--screenshot", screenshot},
            dir_.path());
    }
    /// The counter `name` of the section in the document `file` of the data folder.
    int counter(const char* file, const char* section, const char* name) {
        savestore::Document document;
        EXPECT_TRUE(savestore::loadDocument(document, dir_.file(std::string("data/") + file))) << file;
        return savestore::readNumber(
            savestore::child(savestore::child(document.RootElement(), section), name));
    }

    testing_support::TempDir dir_;
};

TEST_F(RunEndToEnd, TheIntroShowsTheLaunchBaseAndTheHeadUpDisplay) {
    const std::string png = dir_.file("intro.png");
    ProgramRun run = host(260, png);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto shot = testing_support::loadScreenshot(png);
    ASSERT_TRUE(shot);
    EXPECT_NE(shot->rgb(5, 5), (std::vector<int>{0x12, 0x3a, 0x5e})) << "no longer the main menu";
    EXPECT_EQ(shot->rgb(66, 140), (std::vector<int>{0xff, 0xd7, 0x00})) << "the coin counter's icon";
    EXPECT_EQ(shot->rgb(640, 700), (std::vector<int>{0xc8, 0xb0, 0x70})) << "the sand";
    EXPECT_EQ(shot->rgb(14, 400), (std::vector<int>{0x70, 0x80, 0x90})) << "the launch base's frame";
}

TEST_F(RunEndToEnd, SteeringUntilTheCrashEndsOnTheResultsAndSavesTheRunIntoBothDocuments) {
    const std::string png = dir_.file("end.png");
    ProgramRun run = host(400 + 60 * 60, png);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto shot = testing_support::loadScreenshot(png);
    ASSERT_TRUE(shot);
    // This steering meets a pole within the minute; the revive offer runs out and the results
    // layer shows over the frozen run.
    EXPECT_EQ(shot->rgb(5, 5), (std::vector<int>{0x0e, 0x2f, 0x4c})) << "the results layer";

    // Game over saved the run: both documents hold the same run.
    const int best = counter("comvarneskdovrakel.xml", "TotalSingle", "HighScore");
    EXPECT_GT(best, 50) << "the run went some way";
    EXPECT_EQ(counter("PermanentData.xml", "TotalData", "HighScore"), best);
    EXPECT_EQ(counter("comvarneskdovrakel.xml", "TotalSingle", "ALLTotalSpace"), best) << "the first run";
    const int coins = counter("comvarneskdovrakel.xml", "TotalSingle", "ALLTotalCoin");
    EXPECT_EQ(counter("PermanentData.xml", "TotalData", "ALLTotalCoin"), coins);
    EXPECT_EQ(counter("comvarneskdovrakel.xml", "TotalSingle", "HighGetCoin"), coins);
}

}  // namespace
