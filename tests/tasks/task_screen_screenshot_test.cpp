// The tasks screen on screen, drawn headless from the placeholder package, one picture per tab
// (written beside the package as task_screen_tab1.png ... tab4.png for a person to look at): the
// chosen tab is drawn in the chosen picture and only its own list is drawn.
#include <cstdlib>
#include <string>
#include <vector>

#include "support/Screenshot.h"
#include "tasks/TaskScreenFixture.h"

using namespace task_screen_testing;

namespace {

class TaskScreenScreenshot : public TaskScreenTest {};

bool near(const std::vector<int>& rgb, std::vector<int> expected) {
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(rgb[i] - expected[i]) > 12) return false;
    return true;
}

TEST_F(TaskScreenScreenshot, EachTabDrawsInTheChosenPictureOverItsOwnListAlone) {
    testing_support::ScreenCapture capture;
    ASSERT_TRUE(capture.isReady());
    TaskAchieveLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    const std::vector<int> chosen{0xd0, 0x90, 0x30}, plain{0x3a, 0x5a, 0x7a}, openMark{0x50, 0x58, 0x60};
    for (int tab = 0; tab < 4; ++tab) {
        auto* item = static_cast<engine::Node*>(screen->items->objectAt(static_cast<std::size_t>(tab + 1)));
        engine::Rect box = item->boundingBox();
        testing_support::tap(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        testing_support::stepFrames(30);
        auto shot = capture.save(std::string(DOVRAKEL_PACKAGE_DIR) + "/../task_screen_tab" +
                                 std::to_string(tab + 1) + ".png");
        ASSERT_TRUE(shot);
        for (int other = 0; other < 4; ++other) {
            engine::Rect b =
                static_cast<engine::Node*>(screen->items->objectAt(static_cast<std::size_t>(other + 1)))
                    ->boundingBox();
            // A corner of the button, away from its caption; rows of the picture count from the top.
            const auto rgb =
                shot->rgb(static_cast<int>(b.origin.x) + 8, 720 - static_cast<int>(b.origin.y) - 8);
            EXPECT_TRUE(near(rgb, other == tab ? chosen : plain))
                << "tab " << other << " while " << tab << " is shown";
        }
        // The open mark of the first achievement row, above its caption.
        const auto mark =
            shot->rgb(static_cast<int>(0.055f * W) + 32, 720 - static_cast<int>(69 * H / 12 - 5 * H) - 22);
        EXPECT_EQ(near(mark, openMark), tab == 2) << "tab " << tab;
    }
}

}  // namespace
