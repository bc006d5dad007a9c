// The upgrades played through the desktop program, headless. Every step starts the program again on
// the data folder the step before left, so each also shows that a restart undoes nothing: a run
// earns coins, the upgrade screen buys the shield submarine, selects it and upgrades the skill
// charge, the next run goes out in that submarine, and the coin shop shows what is left. Both
// documents are read after every step. The picture of each step's last screen is kept beside the
// package (upgrades_e2e_*.png) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/run_program.h"
#include "shell/SaveStore.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

namespace {

using host_tests::ProgramRun;
using host_tests::runProgram;
using testing_support::Screenshot;

struct Point {
    int x, y;  // design points, origin bottom-left
};

// Where the screens have their buttons, in design points (1280 x 720).
constexpr Point kMenuStart{640, 360};     // the middle of the main menu starts a run
constexpr Point kMenuUpgrades{249, 111};  // the first of the four bottom buttons
constexpr Point kMenuShop{774, 111};      // the third
constexpr Point kRunPause{1216, 653};     // the run's pause button, top right
constexpr Point kPauseOut{380, 95};       // the pause dialog's first button: leave the run
constexpr Point kResultsMenu{1147, 85};   // the results' main menu button, bottom right
// The upgrade screen opens with its list at the top: the shield submarine is the second row.
constexpr Point kShieldRowButton{1161, 425};  // unlock, once unlocked upgrade
constexpr Point kShieldCard{69, 412};
// Dragged to its end, the list shows the skill charge as the first attribute row.
constexpr Point kChargeUpgrade{1161, 295};

// What the upgrades cost in the packaged tables.
constexpr int kShieldUnlockPrice = 5000;
constexpr int kChargeLevel1Price = 5000;
// A little short of both prices: the run has to earn the rest.
constexpr int kSeedCoins = kShieldUnlockPrice + kChargeLevel1Price - 20;

std::string tap(int frame, Point at) {
    const std::string point = " " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
    return std::to_string(frame) + " down" + point + std::to_string(frame + 2) + " up" + point;
}

// Upwards across the list by its height, then still for a moment before lifting, so the list does
// not fling on: it rests at its end.
std::string dragListToItsEnd(int frame) {
    std::string script = std::to_string(frame) + " down 640 60\n";
    for (int i = 1; i <= 30; ++i)
        script += std::to_string(frame + i) + " move 640 " + std::to_string(60 + 20 * i) + "\n";
    return script + std::to_string(frame + 50) + " up 640 660\n";
}

// A run from the main menu: the finger holds for 50 of every 80 frames, which keeps the submarine
// in the water between the sand and the top, through a coin formation, until it pauses and leaves
// the run for the results.
std::string runToTheResults() {
    std::string script = tap(200, kMenuStart);
    for (int frame = 400; frame < 600; frame += 80)
        script += std::to_string(frame) + " down 640 300\n" + std::to_string(frame + 50) + " up 640 300\n";
    return script + tap(620, kRunPause) + tap(660, kPauseOut);
}
constexpr int kResultsShownFrames = 690;
constexpr int kRunUnderWayFrames = 450;

/// The values the upgrades change, as one document holds them.
struct Progress {
    int coins = 0;
    int bestRunCoins = 0;
    int metres = 0;
    std::string plainSelected, shieldUsed, shieldSelected, shieldLevel, chargeUsed, chargeLevel;
    bool operator==(const Progress&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Progress& p) {
    return out << "coins " << p.coins << ", best run coins " << p.bestRunCoins << ", metres " << p.metres
               << ", plain selected " << p.plainSelected << ", shield used " << p.shieldUsed << " selected "
               << p.shieldSelected << " level " << p.shieldLevel << ", charge used " << p.chargeUsed
               << " level " << p.chargeLevel;
}

std::vector<int> colour(unsigned rgb) {
    return {static_cast<int>(rgb >> 16 & 0xff), static_cast<int>(rgb >> 8 & 0xff),
            static_cast<int>(rgb & 0xff)};
}

class UpgradesEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dataDir());
        // The packaged durable document with coins to spend; the program installs the save file
        // itself and merges these values into it.
        savestore::Document permanent;
        ASSERT_TRUE(savestore::loadDocument(permanent, DOVRAKEL_PACKAGE_DIR "/PermanentData.xml"));
        savestore::writeNumber(
            savestore::child(savestore::child(permanent.RootElement(), "TotalData"), "ALLTotalCoin"),
            kSeedCoins);
        ASSERT_TRUE(savestore::saveDocument(permanent, dir_.file("data/PermanentData.xml")));
    }

    std::string dataDir() const { return dir_.file("data"); }

    /// Starts the program on `data` with the script for `frames` frames; the picture of the last
    /// frame, named after the step.
    std::optional<Screenshot> play(const std::string& step, const std::string& script, int frames,
                                   const std::string& data) {
        const std::string input = dir_.file(step + ".txt");
        testing_support::writeFile(input, script);
        const std::string png = std::string(DOVRAKEL_PACKAGE_DIR) + "/../upgrades_e2e_" + step + ".png";
        std::filesystem::remove(png);  // a picture left by an earlier test run proves nothing
        ProgramRun run = runProgram(DOVRAKEL_HOST_EXE,
                                    {"--headless", "--lang", "en", "--data-dir", data, "--frames",
                                     std::to_string(frames), "--input", input, "--screenshot", png},
                                    dir_.path());
        EXPECT_EQ(run.exitCode, 0) << step << ": " << run.output;
        return testing_support::loadScreenshot(png);
    }

    /// The progress in one document of the data folder.
    Progress read(const char* file, const char* totalsName) const {
        savestore::Document document;
        EXPECT_TRUE(savestore::loadDocument(document, dataDir() + "/" + file)) << file;
        const savestore::Element* root = document.RootElement();
        const savestore::Element* totals = savestore::child(root, totalsName);
        const savestore::Element* plain = savestore::child(root, "PTLevel");
        const savestore::Element* shield = savestore::child(root, "FYLevel");
        const savestore::Element* charge = savestore::child(root, "NLCLevel");
        auto total = [&](const char* name) { return savestore::readNumber(savestore::child(totals, name)); };
        return {total("ALLTotalCoin"),
                total("HighGetCoin"),
                total("ALLTotalSpace"),
                savestore::attributeText(plain, "isSelected"),
                savestore::attributeText(shield, "isUsed"),
                savestore::attributeText(shield, "isSelected"),
                savestore::attributeText(shield, "sefLevel"),
                savestore::attributeText(charge, "isUsed"),
                savestore::attributeText(charge, "sefLevel")};
    }
    /// The progress of the save file, after checking that PermanentData.xml holds the same.
    Progress stored() const {
        const Progress save = read(kSaveFileName, "TotalSingle");
        EXPECT_EQ(read(kPermanentFileName, "TotalData"), save) << "the two documents disagree";
        return save;
    }

    testing_support::TempDir dir_;
};

TEST_F(UpgradesEndToEnd, CoinsEarnedInARunBuyAndUpgradeTheSubmarineTheNextRunUsesAndTheShopShowsTheRest) {
    // A run earns coins: the results show them, and closing the program with the run saves them.
    {
        SCOPED_TRACE("the first run");
        auto shot = play("results", runToTheResults(), kResultsShownFrames, dataDir());
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->rgb(5, 5), colour(0x0e2f4c)) << "the results layer";
    }
    const Progress afterRun = stored();
    // The first run's coins are the best run's.
    ASSERT_GT(afterRun.bestRunCoins, 0) << "the run met coins";
    EXPECT_EQ(afterRun.coins, kSeedCoins + afterRun.bestRunCoins) << "the run's coins added to the balance";
    EXPECT_GT(afterRun.metres, 0);
    EXPECT_EQ(afterRun.plainSelected, "true");
    EXPECT_EQ(afterRun.shieldUsed, "false");
    ASSERT_GE(afterRun.coins, kShieldUnlockPrice + kChargeLevel1Price) << "enough for both purchases";

    // The upgrade screen unlocks the shield submarine for its price; the skill charge becomes
    // available with it.
    {
        SCOPED_TRACE("unlocking");
        auto shot = play("unlocked", tap(200, kMenuUpgrades) + tap(240, kShieldRowButton), 270, dataDir());
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->rgb(30, 300), colour(0x4080e0)) << "the shield card no longer locked";
        EXPECT_EQ(shot->rgb(1090, 300), colour(0x3faf5f))
            << "its upgrade button in place of the unlock button";
    }
    Progress expected = afterRun;
    expected.coins -= kShieldUnlockPrice;
    expected.shieldUsed = "true";
    expected.chargeUsed = "true";
    EXPECT_EQ(stored(), expected);

    // Its card selects it for the next runs, in place of the plain submarine.
    {
        SCOPED_TRACE("selecting");
        auto shot = play("selected", tap(200, kMenuUpgrades) + tap(240, kShieldCard), 270, dataDir());
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->rgb(30, 300), colour(0x4080e0)) << "the shield card's frame";
        EXPECT_EQ(shot->rgb(69, 300), colour(0x1b3d67)) << "the selected look is a frame";
        EXPECT_EQ(shot->rgb(60, 60), colour(0x4080e0)) << "the preview shows the shield submarine";
    }
    expected.plainSelected = "false";
    expected.shieldSelected = "true";
    EXPECT_EQ(stored(), expected);

    // At the end of the list the skill charge goes up a level.
    {
        SCOPED_TRACE("upgrading the charge");
        auto shot = play("charge", tap(200, kMenuUpgrades) + dragListToItsEnd(240) + tap(340, kChargeUpgrade),
                         380, dataDir());
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->rgb(727, 396), colour(0x40c0f0)) << "the charge's first pip filled";
        EXPECT_NE(shot->rgb(767, 396), colour(0x40c0f0)) << "its second still empty";
    }
    expected.coins -= kChargeLevel1Price;
    expected.chargeLevel = "1";
    EXPECT_EQ(stored(), expected);

    // The next run goes out in the shield submarine with its skill; seen under way on a copy of the
    // folder, then played to its end, saved through the results' main menu button, and the shop
    // opened from the main menu.
    const std::string copy = dir_.file("under-way");
    std::filesystem::copy(dataDir(), copy);
    {
        SCOPED_TRACE("the run in the shield submarine");
        auto shot = play("shield_run", runToTheResults(), kRunUnderWayFrames, copy);
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->rgb(520, 63), colour(0x50a0e0)) << "the shield skill's icon over the charge bar";
        EXPECT_EQ(shot->rgb(372, 140), colour(0x50a0e0)) << "the shield submarine's hull, where it swims";
    }
    {
        SCOPED_TRACE("the shop");
        auto shot =
            play("shop", runToTheResults() + tap(700, kResultsMenu) + tap(740, kMenuShop), 790, dataDir());
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->rgb(640, 300), colour(0x0e3352)) << "the coin shop";
        EXPECT_EQ(shot->rgb(1000, 80), colour(0x1d5a80)) << "its top bar behind the balances";
    }
    const Progress afterSecondRun = stored();
    EXPECT_GT(afterSecondRun.coins, expected.coins) << "the second run's coins added";
    EXPECT_GT(afterSecondRun.metres, expected.metres) << "the second run's distance added";
    expected.coins = afterSecondRun.coins;
    expected.metres = afterSecondRun.metres;
    expected.bestRunCoins = afterSecondRun.bestRunCoins;
    EXPECT_EQ(afterSecondRun, expected) << "the run keeps the submarine, its selection and the charge level";
}

}  // namespace
