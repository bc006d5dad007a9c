/*
 * Checks services whose effects a test can read back: message boxes, the device language,
 * analytics calls and the audio command log. Their state is process-wide, so a test that reads a
 * record first switches recording on, then makes its calls and compares the list. A message box
 * takes two paths: it is recorded before showMessageBox() returns, while its hook runs on the
 * render thread, which for a box from another thread means during the next Director::mainLoop().
 * The last test drives the three recorders through one table to prove that recording is opt-in.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/MobClickCpp.h"
#include "support/Headless.h"

namespace {

using engine::Director;
using engine::ShownMessageBox;
using testing_support::EngineTest;

class MessageBoxTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Recording is off by default, so without this call shownMessageBoxes() would stay empty
        // and both tests below would fail.
        engine::keepShownMessageBoxes(true);
    }
};

TEST_F(MessageBoxTest, BoxesAreRecordedInOrderAndPrinted) {
    ::testing::internal::CaptureStdout();
    // The call takes the text first and the title second, but a record lists the title first: ("",
    // "MORE") becomes {"MORE", ""}. Leaving one side empty in each call makes a swap visible.
    engine::showMessageBox("", "MORE");
    engine::showMessageBox("Already selected", "");
    const std::string printed = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(engine::shownMessageBoxes(),
              (std::vector<ShownMessageBox>{{"MORE", ""}, {"", "Already selected"}}));
    EXPECT_NE(printed.find("MORE"), std::string::npos);
    EXPECT_NE(printed.find("Already selected"), std::string::npos);

    engine::clearShownMessageBoxes();
    EXPECT_TRUE(engine::shownMessageBoxes().empty());
}

TEST_F(MessageBoxTest, HookRunsOnTheRenderThreadAlsoForAHostThreadsBox) {
    // The hook captures both vectors by reference. They need no lock because the hook runs on this
    // thread only, even for the host's box.
    std::vector<ShownMessageBox> hooked;
    std::vector<bool> onRenderThread;
    engine::setMessageBoxHook([&](const ShownMessageBox& box) {
        hooked.push_back(box);
        onRenderThread.push_back(Director::instance().renderQueue().isRenderThread());
    });

    engine::showMessageBox("from render", "t1");
    EXPECT_EQ(hooked.size(), 1u);  // at once: the render thread may draw right away

    std::thread host([] { engine::showMessageBox("from host", "t2"); });
    // Joining first means the host's call has returned, so the two sizes below are read with no
    // other thread still at work.
    host.join();
    EXPECT_EQ(engine::shownMessageBoxes().size(), 2u);  // recorded at once
    EXPECT_EQ(hooked.size(), 1u);                       // shown on the next frame
    Director::instance().mainLoop(1.0f / 60);

    EXPECT_EQ(hooked, (std::vector<ShownMessageBox>{{"t1", "from render"}, {"t2", "from host"}}));
    EXPECT_EQ(onRenderThread, (std::vector<bool>{true, true}));
}

using DeviceTest = EngineTest;

TEST_F(DeviceTest, LanguageIsWhatTheHostSet) {
    // Going back to Chinese at the end shows that a later call replaces the earlier value, not
    // just that the first one sticks.
    for (auto language :
         {engine::LanguageType::Chinese, engine::LanguageType::Other, engine::LanguageType::Chinese}) {
        engine::Device::setLanguage(language);
        EXPECT_EQ(engine::Device::currentLanguage(), language);
    }
}

using MobClickCppTest = EngineTest;

TEST_F(MobClickCppTest, CallsAreRecordedAndTheKeyNeverAppearsInClear) {
    MobClickCpp::keepRecords(true);
    const char* key = "5f3a9c0e8b7d6a5f4e3d2c1b";
    ::testing::internal::CaptureStdout();
    // The record keeps only the key's length, 24 characters here, and a null channel is written as
    // "none".
    MobClickCpp::startWithAppkey(key, nullptr);
    MobClickCpp::applicationDidEnterBackground();
    MobClickCpp::applicationWillEnterForeground();
    MobClickCpp::end();
    const std::string printed = ::testing::internal::GetCapturedStdout();

    const std::vector<std::string> calls = MobClickCpp::calls();
    EXPECT_EQ(calls, (std::vector<std::string>{"startWithAppkey key(24 chars) channel none",
                                               "applicationDidEnterBackground",
                                               "applicationWillEnterForeground", "end"}));
    EXPECT_EQ(printed.find(key), std::string::npos) << printed;
    EXPECT_EQ(printed.find("5f3a9c"), std::string::npos) << printed;  // not even a prefix
    EXPECT_NE(printed.find("applicationDidEnterBackground"), std::string::npos);

    MobClickCpp::reset();
    EXPECT_TRUE(MobClickCpp::calls().empty());
}

// The shipped library runs for hours: what the services record for tests must not pile up unless
// a test asked for it, and stops (and is forgotten) when the test is done with it.
TEST(ServiceLogs, AreKeptOnlyWhileATestAsksForThem) {
    struct Service {
        const char* name;
        std::function<void(bool)> keep;
        std::function<void()> use;
        std::function<std::size_t()> recorded;
    };
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    // Each row adapts one service to the same three steps: switch recording, make one recordable
    // call, count the records. A further recorder needs only a row here.
    const Service services[] = {
        {"audio", [&](bool on) { audio.keepCommandLog(on); }, [&] { audio.playEffect("soundfx/01Btn.ogg"); },
         [&] { return audio.calls().size(); }},
        {"analytics", MobClickCpp::keepRecords, [] { MobClickCpp::applicationDidEnterBackground(); },
         [] { return MobClickCpp::calls().size(); }},
        {"message box", engine::keepShownMessageBoxes, [] { engine::showMessageBox("m", "t"); },
         [] { return engine::shownMessageBoxes().size(); }},
    };
    ::testing::internal::CaptureStdout();  // the analytics and the boxes still print
    for (const Service& s : services) {
        SCOPED_TRACE(s.name);
        // A thousand calls with recording off must leave a count of 0, so anything that piles up
        // in normal running shows here.
        for (int i = 0; i < 1000; ++i) s.use();
        EXPECT_EQ(s.recorded(), 0u) << "nothing is kept by default";
        s.keep(true);
        s.use();
        s.use();
        EXPECT_EQ(s.recorded(), 2u);
        // Switching off also discards what was kept: the count drops from 2 to 0 with no separate
        // clear, and the next call adds nothing.
        s.keep(false);
        EXPECT_EQ(s.recorded(), 0u);
        s.use();
        EXPECT_EQ(s.recorded(), 0u);
    }
    ::testing::internal::GetCapturedStdout();
    audio.reset();
    Director::instance().reset();  // the boxes' hook tasks
}

}  // namespace
