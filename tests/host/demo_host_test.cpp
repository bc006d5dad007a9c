// The desktop host run in process, headless, with the engine demo: it draws the scene into a
// screenshot, delivers scripted touches to the menu only once the scene runs and only on the button,
// and passes lifecycle changes and the back key on in order, the back key ending the run.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DemoApp.h"
#include "DesktopHost.h"
#include "HostOptions.h"
#include "support/Headless.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

namespace {

using host_tests::DemoApp;
using testing_support::TempDir;
using testing_support::writeFile;
using Lines = std::vector<std::string>;

// The host leaves the folders it set; the guard clears them for the next test's host.
class DemoOnTheDesktopHost : public testing_support::EngineTest {
protected:
    /// Runs the demo for `frames` frames with `script` as scripted input; the host's exit code.
    int run(unsigned frames, const std::string& script, const std::string& screenshot = "") {
        host::HostOptions options;
        options.headless = true;
        options.frames = frames;
        options.dataDir = dir_.file("data");
        options.screenshot = screenshot;
        if (!script.empty()) {
            writeFile(dir_.file("input.txt"), script);
            options.inputScript = dir_.file("input.txt");
        }
        return host::DesktopHost(std::move(options)).run(app_);
    }

    TempDir dir_;
    DemoApp app_;
};

TEST_F(DemoOnTheDesktopHost, DrawsTheDemoIntoA1280x720Screenshot) {
    const std::string png = dir_.file("out.png");
    ASSERT_EQ(run(120, "", png), 0);

    auto shot = testing_support::loadScreenshot(png);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1280);
    EXPECT_EQ(shot->height, 720);
    // A corner shows the demo's sea colour and the middle of the button its green: the scene and
    // the package's pictures were drawn, not a blank frame.
    EXPECT_EQ(shot->rgb(5, 5), (std::vector<int>{16, 48, 80}));
    EXPECT_EQ(shot->rgb(530, 720 - 150), (std::vector<int>{0x2f, 0x8f, 0x4f}));
}

TEST_F(DemoOnTheDesktopHost, AScriptedTapOnTheButtonReachesItsCallback) {
    // Lifted a little off centre, still on the 260 x 90 button at 640,150.
    ASSERT_EQ(run(120, "# press and lift on the button\n5 down 640 150\n6 up 650 140\n"), 0);
    EXPECT_EQ(app_.lines(), Lines{"button pressed"});
}

TEST_F(DemoOnTheDesktopHost, TouchesOffTheButtonOrBeforeTheSceneStartsDoNotPressIt) {
    // Frame 0 comes before the scene has entered; 300,150 is beside the button; the last touch
    // starts on the button but is lifted off it.
    ASSERT_EQ(run(120,
                  "0 down 640 150\n0 up 640 150\n5 down 300 150\n6 up 300 150\n"
                  "10 down 640 150\n11 move 640 400\n12 up 640 400\n"),
              0);
    EXPECT_EQ(app_.lines(), Lines{});
}

TEST_F(DemoOnTheDesktopHost, LifecycleAndBackKeyReachTheAppInOrderAndBackEndsTheRun) {
    // The repeated background is one change; the background after the back key would be heard
    // only if the run went on past it.
    ASSERT_EQ(run(120, "10 background\n11 background\n20 foreground\n30 back\n40 background\n"), 0);
    EXPECT_EQ(app_.lines(), (Lines{"background", "foreground", "back"}));
}

}  // namespace
