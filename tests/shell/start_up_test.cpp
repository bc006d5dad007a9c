// The application object: its start handler, its background and foreground handlers and the
// settings every screen reads through it.
#include <gtest/gtest.h>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/MobClickCpp.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/LoadingScene.h"
#include "shell/SaveFixture.h"

using testing_support::stepFrames;

namespace {

// The tests here build their own AppDelegate on the stack, drive its handlers directly and then
// read what the director, the audio engine and the analytics log recorded. SetUp turns the service
// logs on before an application exists, so nothing from its construction onward is lost.
class StartUp : public shell_testing::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        testing_support::keepServiceLogs();
    }
    std::vector<std::string> audioCalls() { return engine::AudioEngine::instance().calls(); }
};

TEST_F(StartUp, StartsTheLoadingScreenUnderTheFixedDesignResolution) {
    AppDelegate app;
    EXPECT_TRUE(app.effectsOn);
    EXPECT_TRUE(app.musicOn);
    EXPECT_EQ(AppDelegate::shared(), &app);
    engine::Director& director = engine::Director::instance();
    director.view().setFrameSize(1920, 1080);
    ASSERT_TRUE(app.run());
    EXPECT_EQ(director.view().designResolutionSize(), engine::Size(1280, 720));
    EXPECT_EQ(director.view().policy(), engine::ResolutionPolicy::ExactFit);
    EXPECT_EQ(director.visibleSize(), engine::Size(1280, 720));
    EXPECT_FLOAT_EQ(director.contentScaleFactor(), 1.0f);
    EXPECT_DOUBLE_EQ(director.animationInterval(), 1.0 / 60);
    EXPECT_FALSE(director.isDisplayingStats());
    EXPECT_FALSE(director.isDepthTest());
    EXPECT_EQ(MobClickCpp::calls(), (std::vector<std::string>{"startWithAppkey key(24 chars) channel none"}));
    // The running scene is looked at only after one frame has been stepped. The loading screen is
    // expected as the scene's first child, not as the scene itself.
    stepFrames(1);
    ASSERT_NE(director.runningScene(), nullptr);
    ASSERT_FALSE(director.runningScene()->children().empty());
    EXPECT_NE(dynamic_cast<LoadingScene*>(director.runningScene()->children().front()), nullptr);
    EXPECT_TRUE(app.run()) << "a second run does not start again";
    EXPECT_EQ(MobClickCpp::calls().size(), 1u);
}

TEST_F(StartUp, LanguageFlagIsZeroOnlyForChinese) {
    for (auto [language, flag] : {std::pair{engine::LanguageType::Chinese, 0}, {engine::LanguageType::Other, 1}}) {
        // The language is set before run(), since the flag is read right after it. The reset gives
        // the second pass a fresh director to start on.
        engine::Director::instance().reset();
        engine::Device::setLanguage(language);
        AppDelegate app;
        app.run();
        EXPECT_EQ(app.languageFlag, flag);
    }
}

TEST_F(StartUp, BackgroundCopiesTheRunFlagAndForegroundResumesWhatIsOn) {
    // The four rows cover every combination of the music and effects switches, and the run flag
    // takes both values.
    struct Case {
        bool running, musicOn, effectsOn;
    } cases[] = {{true, true, true}, {false, false, false}, {true, true, false}, {false, false, true}};
    for (const Case& c : cases) {
        engine::AudioEngine::instance().reset();  // the previous application's end shut it down
        AppDelegate app;
        app.musicOn = c.musicOn;
        app.effectsOn = c.effectsOn;
        ISrunding = c.running;
        // Starts as the opposite of the expected value, so a handler that leaves it untouched
        // fails: with running true it goes in false and must come out true.
        isBackComing = !c.running;
        engine::AudioEngine::instance().clearCalls();
        MobClickCpp::reset();
        app.applicationDidEnterBackground();
        EXPECT_EQ(isBackComing, c.running);
        EXPECT_FALSE(engine::Director::instance().isAnimating());
        app.applicationWillEnterForeground();
        EXPECT_TRUE(engine::Director::instance().isAnimating());
        // The pause is expected in every row. With both switches on the log holds three calls,
        // with both off just this one.
        std::vector<std::string> expected{"pauseBackgroundMusic"};
        if (c.musicOn) expected.push_back("resumeBackgroundMusic");
        if (c.effectsOn) expected.push_back("resumeAllEffects");
        EXPECT_EQ(audioCalls(), expected);
        EXPECT_EQ(MobClickCpp::calls(),
                  (std::vector<std::string>{"applicationDidEnterBackground", "applicationWillEnterForeground"}));
    }
    // The flag is a global that outlives the test, so it is put back for the tests that follow.
    ISrunding = false;
}

TEST_F(StartUp, DestructionShutsTheAudioDownAndASecondShutdownIsHarmless) {
    {
        AppDelegate app;
        engine::AudioEngine::instance().end();  // as the quit dialog does first
    }
    // The block above has already destroyed the application. One "end" in the log means the
    // destructor added none after the explicit call.
    EXPECT_TRUE(engine::AudioEngine::instance().hasEnded());
    auto calls = audioCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "end"), 1);
}

}  // namespace
