// Pictures of the upgrade screen as a player sees it: the submarines at the top of the list, the
// attributes at its end, and the not-enough-balance dialog over it. Written beside the package.
#include <gtest/gtest.h>

#include <string>

#include "support/Screenshot.h"
#include "upgrades/UpLevelFixture.h"

namespace {

using upgrades_testing::UpLevelTest;

class UpLevelScreenshotTest : public UpLevelTest {
protected:
    // A renderer of its own for each picture: resetting the director between screens drops it.
    std::optional<testing_support::Screenshot> shoot(const char* name) {
        testing_support::ScreenCapture capture;
        EXPECT_TRUE(capture.isReady());
        testing_support::stepFrames(1);
        return capture.save(std::string(DOVRAKEL_PACKAGE_DIR) + "/../" + name);
    }
};

TEST_F(UpLevelScreenshotTest, SubmarinesAttributesAndTheBalanceDialog) {
    storeKeys({{"ALLTotalCoin", 20000}, {"AllTotalSMKS", 7}, {"Totallevel", 3}, {"TotalDianshu", 2}});
    setRow(2, "isUsed", "true");
    setRow(2, "sefLevel", "3");
    setRow(3, "isFist", "1");
    open();
    card(2)->activate();
    upgradeButton(1)->activate();
    const auto top = shoot("uplevel_ships.png");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->width, 1280);
    // The header stays clear of the list: nothing scrolled under it is drawn above the view.
    const std::vector<int> coinIcon = top->rgb(448 + 24, 720 - 711 + 24);
    EXPECT_GT(coinIcon[0], 200);
    EXPECT_GT(coinIcon[1], 150);

    engine::Director::instance().reset();
    UpLevel::lastTouchedRow = 8;
    open();
    ASSERT_TRUE(shoot("uplevel_attributes.png"));

    upgradeButton(9)->activate();
    upgradeButton(9)->activate();  // 8,000 then 15,000: too few left
    ASSERT_TRUE(balanceDialogOpen());
    ASSERT_TRUE(shoot("uplevel_balance.png"));
}

}  // namespace
