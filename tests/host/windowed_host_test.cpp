// The desktop program in a window, on a virtual X display (xvfb-run; skipped without it): with a GL
// driver (Mesa here) it draws through OpenGL ES 2 and its screenshot is the GL frame read back;
// without one it says so and draws with SDL's renderer. Either way the game starts and the
// screenshot shows the main menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "run_program.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

namespace {

using host_tests::ProgramRun;
using host_tests::runProgram;

struct WindowCase {
    const char* name;
    std::vector<std::string> environment;  // VAR=value words the host runs with
    std::vector<std::string> said;
};

// For the test's name in ctest's list rather than the case's bytes.
void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowedHost : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowedHost, StartsSaysHowItDrawsAndScreenshotsTheMainMenu) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run here";
    const WindowCase& c = GetParam();
    testing_support::TempDir dir;
    const std::string png = dir.file("window.png");
    // A display number of its own to start looking from, so that cases running side by side do
    // not race for the same one.
    const std::string display = std::to_string(200 + getpid() % 5000);
    // The X, D-Bus and GL driver libraries keep allocations to the end that the leak checker
    // cannot tell from the game's; the headless runs check the host's own.
    std::vector<std::string> args{"-a",
                                  "-n",
                                  display,
                                  "-s",
                                  "-screen 0 1280x720x24",
                                  "env",
                                  "-u",
                                  "SDL_VIDEODRIVER",
                                  "ASAN_OPTIONS=detect_leaks=0"};
    args.insert(args.end(), c.environment.begin(), c.environment.end());
    // A window's frames come 60 a second and its pictures as the worker decodes them: 600 frames
    // give the loading screen's pictures 10 s of real time to arrive before the last frame is shot.
    args.insert(args.end(),
                {DOVRAKEL_HOST_EXE, "--frames", "600", "--data-dir", dir.file("data"), "--screenshot", png});
    ProgramRun run = runProgram("xvfb-run", args, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.out.find("[analytics] startWithAppkey"), std::string::npos) << run.output;
    for (const std::string& words : c.said)
        EXPECT_NE(run.output.find(words), std::string::npos) << run.output;

    auto shot = testing_support::loadScreenshot(png);
    ASSERT_TRUE(shot) << run.output;
    EXPECT_EQ(shot->width, 1280);
    EXPECT_EQ(shot->height, 720);
    EXPECT_EQ(shot->rgb(5, 5), (std::vector<int>{0x12, 0x3a, 0x5e})) << "the main menu's background";
    EXPECT_EQ(shot->rgb(140, 570), (std::vector<int>{0x2f, 0x8f, 0xcf})) << "the main menu's first button";
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, WindowedHost,
    testing::Values(WindowCase{"Mesa", {}, {"dovrakel: drawing with OpenGL ES 2 ("}},
                    // As on a machine without libGL: SDL cannot load it.
                    WindowCase{"NoGlDriver",
                               {"SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1"},
                               {"dovrakel: no OpenGL ES 2 (", "drawing with SDL's renderer"}}),
    [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

}  // namespace
