// The desktop host run as a program, headless: it draws the demo into a screenshot, creates its
// writable folder, delivers scripted touches and keys to the scene, and refuses bad input.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "support/TempDir.h"

namespace {

using host_tests::ProgramRun;
using host_tests::runProgram;
using testing_support::TempDir;
using testing_support::writeFile;

class HostRun : public testing::Test {
protected:
    /// The host with --headless and a data folder inside the test's folder.
    ProgramRun host(std::vector<std::string> args) {
        args.insert(args.begin(), {"--headless", "--data-dir", dataDir()});
        return runProgram(DOVRAKEL_HOST_EXE, args, dir_.path());
    }
    std::string dataDir() const { return dir_.file("data/nested"); }
    /// Runs the script for 120 frames and returns what the host printed.
    ProgramRun withScript(const std::string& script) {
        writeFile(dir_.file("input.txt"), script);
        return host({"--frames", "120", "--input", dir_.file("input.txt")});
    }

    TempDir dir_;
};

TEST_F(HostRun, DrawsTheDemoIntoA1280x720Screenshot) {
    const std::string png = dir_.file("out.png");
    ProgramRun run = host({"--frames", "120", "--screenshot", png});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::is_directory(dataDir())) << "the writable folder is created when missing";

    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 1280);
    EXPECT_EQ(shot->h, 720);
    // A corner shows the demo's sea colour and the middle of the button its green: the scene and
    // the package's pictures were drawn, not a blank frame.
    auto pixel = [&](int x, int y) {
        const auto* p = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(5, 5), (std::vector<int>{16, 48, 80}));
    EXPECT_EQ(pixel(530, 720 - 150), (std::vector<int>{0x2f, 0x8f, 0x4f}));
    SDL_FreeSurface(shot);
}

TEST_F(HostRun, AScriptedTapOnTheButtonReachesItsCallback) {
    ProgramRun run =
        withScript("# press and lift on the button (centre 640,150)\n5 down 640 150\n6 up 650 140\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("demo: button pressed"), std::string::npos) << run.output;
}

TEST_F(HostRun, TouchesOffTheButtonOrBeforeTheSceneStartsDoNotPressIt) {
    // Frame 0 comes before the scene has entered; 300,150 is beside the button.
    ProgramRun run = withScript("0 down 640 150\n0 up 640 150\n5 down 300 150\n6 up 300 150\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("button pressed"), std::string::npos) << run.output;
}

TEST_F(HostRun, ScriptedLifecycleAndBackKeyReachTheGameInOrderAndBackEndsTheRun) {
    writeFile(dir_.file("input.txt"), "10 background\n11 background\n20 foreground\n30 back\n");
    // Without the back key ending the director this would run for minutes.
    ProgramRun run = host({"--frames", "100000000", "--input", dir_.file("input.txt")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("demo: background\ndemo: foreground\ndemo: back\n"), std::string::npos)
        << run.output;
}

TEST_F(HostRun, ABadScriptLineStopsTheHostNamingTheLine) {
    ProgramRun run = withScript("5 down 640 150\n6 lift 640 150\n");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("input.txt:2: unknown event 'lift'"), std::string::npos) << run.output;
}

TEST_F(HostRun, ABadOptionStopsTheHostWithItsUsage) {
    ProgramRun run = host({"--frames", "ten"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("--frames takes a whole number"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("usage:"), std::string::npos) << run.output;
}

}  // namespace
