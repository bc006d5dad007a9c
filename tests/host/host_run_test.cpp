// The desktop program run headless: it draws the game into a screenshot, creates its writable
// folder and installs the two save documents there, starts analytics, passes scripted lifecycle
// changes to the game, takes the device language from the locale, and refuses bad input, a data
// folder it cannot use and one another host uses; without a display and without --headless it
// refuses to run unseen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run_program.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

namespace {

using host_tests::ProgramRun;
using host_tests::runProgram;
using testing_support::TempDir;
using testing_support::writeFile;
using Lines = std::vector<std::string>;

constexpr const char* kAnalyticsStart = "[analytics] startWithAppkey key(24 chars) channel none";

/// The analytics lines of a run's stdout, in order.
Lines analyticsLines(const std::string& out) {
    Lines lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[analytics] ", 0) == 0) lines.push_back(line);
    return lines;
}

class HostRun : public testing::Test {
protected:
    /// The program with --headless and a data folder inside the test's folder.
    ProgramRun host(std::vector<std::string> args) {
        args.insert(args.begin(), {"--headless", "--data-dir", dataDir()});
        return runProgram(DOVRAKEL_HOST_EXE, args, dir_.path());
    }
    std::string dataDir() const { return dir_.file("data/nested"); }
    /// Runs the script for 120 frames: the loading screen's second has passed by then.
    ProgramRun withScript(const std::string& script) {
        writeFile(dir_.file("input.txt"), script);
        return host({"--frames", "120", "--input", dir_.file("input.txt")});
    }

    TempDir dir_;
};

TEST_F(HostRun, DrawsA1280x720ScreenshotAndStartsAnalyticsOnce) {
    const std::string png = dir_.file("out.png");
    ProgramRun run = host({"--frames", "120", "--screenshot", png});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(analyticsLines(run.out), Lines{kAnalyticsStart}) << run.output;

    auto shot = testing_support::loadScreenshot(png);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1280);
    EXPECT_EQ(shot->height, 720);
}

TEST_F(HostRun, CreatesTheDataFolderAndInstallsBothSaveDocumentsThere) {
    ProgramRun run = host({"--frames", "120"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(std::filesystem::is_directory(dataDir())) << "the writable folder is created when missing";

    struct Document {
        const char* name;
        const char* root;
    };
    for (const Document& d :
         {Document{"comvarneskdovrakel.xml", "SaveData"}, Document{"PermanentData.xml", "PermanentData"}}) {
        SCOPED_TRACE(d.name);
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.LoadFile((dataDir() + "/" + d.name).c_str()), tinyxml2::XML_SUCCESS) << doc.ErrorStr();
        ASSERT_NE(doc.RootElement(), nullptr);
        EXPECT_STREQ(doc.RootElement()->Name(), d.root);
    }
}

TEST_F(HostRun, ScriptedBackgroundAndForegroundReachTheGamesHandlersInOrder) {
    ProgramRun run = withScript("10 background\n20 foreground\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(analyticsLines(run.out), (Lines{kAnalyticsStart, "[analytics] applicationDidEnterBackground",
                                              "[analytics] applicationWillEnterForeground"}))
        << run.output;
}

// Loading screen, main menu, the about screen and back, then the quit dialog and its OK, which
// ends the analytics session and the program long before the frame limit.
TEST_F(HostRun, FromTheLoadingScreenThroughTheMenuAndAboutToQuitting) {
    const std::string png = dir_.file("menu.png");
    ProgramRun menu = host({"--frames", "150", "--screenshot", png});
    ASSERT_EQ(menu.exitCode, 0) << menu.output;
    auto shot = testing_support::loadScreenshot(png);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1280);
    EXPECT_EQ(shot->height, 720);
    EXPECT_EQ(shot->rgb(5, 5), (std::vector<int>{0x12, 0x3a, 0x5e}))
        << "the main menu's background is showing";

    // The about button leads to the about screen.
    writeFile(dir_.file("about.txt"), "150 down 963 111\n151 up 963 111\n");
    const std::string aboutPng = dir_.file("about.png");
    ProgramRun about = host({"--frames", "190", "--input", dir_.file("about.txt"), "--screenshot", aboutPng});
    ASSERT_EQ(about.exitCode, 0) << about.output;
    shot = testing_support::loadScreenshot(aboutPng);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->rgb(5, 5), (std::vector<int>{0x10, 0x28, 0x40}))
        << "the about screen's background is showing";

    writeFile(dir_.file("quit.txt"),
              "# the about button (fourth), back to the menu, the back key, the dialog's OK\n"
              "150 down 963 111\n151 up 963 111\n"
              "200 back\n"
              "250 back\n"
              "300 down 448 300\n301 up 448 300\n");
    ProgramRun quit = host({"--frames", "100000", "--input", dir_.file("quit.txt")});
    ASSERT_EQ(quit.exitCode, 0) << quit.output;
    EXPECT_EQ(analyticsLines(quit.out), (Lines{kAnalyticsStart, "[analytics] end"})) << quit.output;
}

TEST_F(HostRun, ABadScriptLineStopsTheHostNamingTheLine) {
    ProgramRun run = withScript("5 down 640 150\n6 lift 640 150\n");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("input.txt:2: unknown event 'lift'"), std::string::npos) << run.output;
}

// As a phone does, the game sees the locale's language unless --lang says otherwise.
TEST_F(HostRun, TheDeviceLanguageFollowsTheLocaleUnlessLangIsGiven) {
    struct Run {
        std::vector<std::string> env;  // for env(1): what to unset and set
        std::vector<std::string> lang;
    };
    const std::vector<std::string> noLocale{"-u", "LC_ALL", "-u", "LC_MESSAGES", "-u", "LANG"};
    auto screenshot = [&](const std::string& name, const Run& r) {
        std::vector<std::string> args = noLocale;
        args.insert(args.end(), r.env.begin(), r.env.end());
        const std::string png = dir_.file(name + ".png");
        args.insert(args.end(), {DOVRAKEL_HOST_EXE, "--headless", "--data-dir", dir_.file(name), "--frames",
                                 "150", "--screenshot", png});
        args.insert(args.end(), r.lang.begin(), r.lang.end());
        ProgramRun run = runProgram("env", args, dir_.path());
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.output;
        return testing_support::readFile(png);
    };
    const std::string zh = screenshot("zh", {{}, {"--lang", "zh"}});
    const std::string en = screenshot("en", {{}, {"--lang", "en"}});
    ASSERT_FALSE(zh.empty());
    ASSERT_TRUE(zh != en) << "the menu must look different in the two languages for this test to tell";
    EXPECT_TRUE(screenshot("lang", {{"LANG=zh_CN.UTF-8"}, {}}) == zh);
    EXPECT_TRUE(screenshot("messages", {{"LANG=en_US.UTF-8", "LC_MESSAGES=zh_TW.UTF-8"}, {}}) == zh);
    EXPECT_TRUE(screenshot("all", {{"LC_ALL=en_GB.UTF-8", "LANG=zh_CN.UTF-8"}, {}}) == en);
    EXPECT_TRUE(screenshot("option", {{"LANG=zh_CN.UTF-8"}, {"--lang", "en"}}) == en);
}

// With nowhere to show a window, SDL would still open one on its offscreen driver and the game
// would run unseen; the host says so and stops instead.
TEST_F(HostRun, WithoutADisplayAndWithoutHeadlessItCannotOpenAWindowAndFails) {
    for (const std::vector<std::string>& driver :
         {std::vector<std::string>{"-u", "SDL_VIDEODRIVER"}, std::vector<std::string>{"SDL_VIDEODRIVER=x11"},
          std::vector<std::string>{"SDL_VIDEODRIVER=dummy"}}) {
        SCOPED_TRACE(driver.back());
        std::vector<std::string> args{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"};
        args.insert(args.end(), driver.begin(), driver.end());
        args.insert(args.end(), {DOVRAKEL_HOST_EXE, "--frames", "5", "--data-dir", dataDir()});
        ProgramRun run = runProgram("env", args, dir_.path());
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("cannot open a window"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("[analytics] startWithAppkey"), std::string::npos)
            << "the game must not start";
    }
}

// The game keeps waiting for a folder it can keep its documents in, which on a desktop would leave
// the loading screen up without a word: the host refuses such a folder before anything opens, with
// a window as well as headless.
TEST_F(HostRun, AnUnusableDataFolderStopsTheHostBeforeAnythingOpens) {
    writeFile(dir_.file("a-file"), "kept");
    struct Case {
        const char* what;
        std::string folder;
        std::string reason;
    };
    const Case cases[] = {
        // The tests run as root, whom permission bits do not stop; in /proc nobody creates a file.
        {"read-only", "/proc", "no file can be created in it ("},
        {"missing and not creatable", "/proc/dovrakel/data", "it cannot be created ("},
        {"a regular file", dir_.file("a-file"), "it is not a folder"},
    };
    const std::string png = dir_.file("shot.png");
    for (const Case& c : cases) {
        for (const bool headless : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (headless ? ", headless" : ", in a window"));
            std::vector<std::string> args{"--frames", "30", "--data-dir", c.folder, "--screenshot", png};
            if (headless) args.insert(args.begin(), "--headless");
            ProgramRun run = runProgram(DOVRAKEL_HOST_EXE, args, dir_.path());
            EXPECT_EQ(run.exitCode, 1) << run.output;
            const std::string message = "dovrakel: cannot use the data folder " + c.folder + ": " + c.reason;
            EXPECT_EQ(run.output.rfind(message, 0), 0u) << run.output;
            EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1)
                << "the message alone, nothing from the game: " << run.output;
            EXPECT_FALSE(testing_support::fileExists(png)) << "no frame is drawn";
        }
    }
    EXPECT_EQ(testing_support::readFile(dir_.file("a-file")), "kept");
}

// Two hosts on one data folder would share the save documents' temporaries, and a starting
// host's clean-up of stale ones could delete the other's save in flight: the second host stops
// before anything opens and leaves every file alone. The lock goes with a killed host, and the
// next host starts and clears what the killed one left.
TEST_F(HostRun, ASecondHostOnTheSameDataFolderStopsBeforeAnythingOpens) {
    // The first host, playing until it is killed, its output kept apart. Only system calls
    // between the fork and the exec.
    const std::string firstOutput = dir_.file("first-host.txt");
    const std::string data = dataDir();
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        const int out = open(firstOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        execl(DOVRAKEL_HOST_EXE, DOVRAKEL_HOST_EXE, "--headless", "--data-dir", data.c_str(), "--frames",
              "4000000000", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Its start installs the save file once the folder is its own.
    const std::string saveFile = dataDir() + "/comvarneskdovrakel.xml";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!testing_support::fileExists(saveFile) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool started = testing_support::fileExists(saveFile);
    // A save of the first host's, half-way.
    const std::string inFlight = dataDir() + "/PermanentData.xml.tmp";
    if (started) writeFile(inFlight, "in flight");

    const std::string png = dir_.file("second.png");
    for (const bool headless : {true, false}) {
        if (!started) break;
        SCOPED_TRACE(headless ? "headless" : "in a window");
        std::vector<std::string> args{"--frames", "30", "--data-dir", dataDir(), "--screenshot", png};
        if (headless) args.insert(args.begin(), "--headless");
        ProgramRun second = runProgram(DOVRAKEL_HOST_EXE, args, dir_.path());
        EXPECT_EQ(second.exitCode, 1) << second.output;
        EXPECT_EQ(second.output,
                  "dovrakel: cannot use the data folder " + dataDir() + ": in use by another dovrakel\n");
        EXPECT_FALSE(testing_support::fileExists(png)) << "no frame is drawn";
        EXPECT_EQ(testing_support::readFile(inFlight), "in flight") << "the other host's save is left alone";
    }
    kill(first, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(started) << "the first host did not start: " << testing_support::readFile(firstOutput);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the first host was still playing";

    ProgramRun next = host({"--frames", "120"});
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_FALSE(testing_support::fileExists(inFlight)) << "what the killed host left is cleared";
}

TEST_F(HostRun, ABadOptionStopsTheHostWithItsUsage) {
    ProgramRun run = host({"--frames", "ten"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("--frames takes a whole number"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("usage:"), std::string::npos) << run.output;
}

}  // namespace
