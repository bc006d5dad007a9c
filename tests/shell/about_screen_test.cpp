// The about screen: the credits captions, the version the host reported by the first frame, and
// leaving once for the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/platform/AudioEngine.h"
#include "engine/scene/Label.h"
#include "shell/AppDelegate.h"
#include "shell/CCAbout.h"
#include "shell/Globals.h"
#include "shell/JavaBridge.h"
#include "shell/MainScene.h"
#include "shell/SaveFixture.h"
#include "shell/SaveStore.h"

using testing_support::stepFrames;

namespace {

// The screen size that the label and button positions below are fractions of.
constexpr float W = 1280, H = 720;

class AboutScreen : public shell_testing::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        testing_support::keepServiceLogs();
        // The real save file, for its real captions.
        const std::string save =
            testing_support::readFile(DOVRAKEL_SOURCE_DIR "/Resources/comvarneskdovrakel.xml");
        // The same text goes to the writable folder, where the screen reads it, and into
        // template_, where the tests look up the captions they expect.
        testing_support::writeFile(savePath(), save);
        template_.Parse(save.c_str());
        testing_support::writePng(package.file("Update/bg.png"), 64, 36);
        // The button pictures' size matters: the tap point and the back caption's place are worked
        // out from 150 x 80.
        testing_support::writePng(package.file("Update/BackA.png"), 150, 80);
        testing_support::writePng(package.file("Update/BackB.png"), 150, 80);
        app = std::make_unique<AppDelegate>();
    }
    // The director lets go of its scenes while the application object still exists; the object
    // goes next and the folders' fixture last.
    void TearDown() override {
        engine::Director::instance().reset();
        app.reset();
        SaveTest::TearDown();
    }

    // Builds the screen and makes it the running scene; its first frame is still to come.
    CCAbout* open() {
        // The layer belongs to its scene, so the returned pointer is good for as long as the
        // director keeps that scene. The cast gives null if the first child is not the about
        // layer.
        engine::Scene* scene = CCAbout::scene();
        engine::Director& director = engine::Director::instance();
        if (director.runningScene())
            director.replaceScene(scene);
        else
            director.runWithScene(scene);
        return dynamic_cast<CCAbout*>(scene->children().front());
    }
    std::string caption(const char* group, const char* name) {
        return savestore::text(savestore::child(savestore::child(template_.RootElement(), group), name));
    }
    // The label placed at the point, "<none>" when there is none.
    static std::string labelAt(engine::Node* layer, float x, float y) {
        // Looks at direct children and accepts half a unit of difference on each axis, which
        // absorbs rounding in the fractions. The first match wins.
        for (engine::Node* child : layer->children())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                if (std::abs(label->position().x - x) < 0.5f && std::abs(label->position().y - y) < 0.5f)
                    return label->string();
        return "<none>";
    }
    static std::string versionLine(CCAbout* about) { return labelAt(about, 0.15f * W, 0.78f * H); }
    static long clicks() {
        const auto& calls = engine::AudioEngine::instance().calls();
        return std::count(calls.begin(), calls.end(), "playEffect soundfx/01Btn.ogg");
    }
    // Tells where the screen is heading before the change takes place, because a replaced scene
    // stays pending until the next frame.
    static bool mainMenuPending() {
        engine::Scene* next = engine::Director::instance().pendingScene();
        return next && !next->children().empty() && dynamic_cast<MainScene*>(next->children().front());
    }

    savestore::Document template_;
    std::unique_ptr<AppDelegate> app;
};

TEST_F(AboutScreen, CaptionsComeFromTheVersionGroup) {
    CCAbout* about = open();
    stepFrames(1);
    EXPECT_EQ(labelAt(about, W / 2, 0.92f * H), caption("VERSION", "WHO"));
    const char* credits[] = {"PLAN", "PRJ", "ART", "MUSIC", "OWN", "CONNECT", "EMAIN"};
    // The lines go down in steps of 0.08 of the height, from 0.70 for PLAN to 0.70 - 0.48 = 0.22
    // for EMAIN.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(labelAt(about, 0.15f * W, (0.70f - 0.08f * static_cast<float>(i)) * H),
                  caption("VERSION", credits[i]))
            << credits[i];
    // The back caption sits on the centre of the 150 x 80 button hanging from its top left corner.
    EXPECT_EQ(labelAt(about, 0.023f * W + 75, 0.968f * H - 40), caption("UpdateSceneZ", "BACK"));
}

TEST_F(AboutScreen, TheVersionLineShowsWhatTheHostReportedByTheFirstFrame) {
    const std::string prefix = caption("VERSION", "GAMEVERSION");
    // An empty prefix would mean the caption was not found, and the comparisons below would no
    // longer prove that it is shown.
    ASSERT_FALSE(prefix.empty());

    CCAbout* unreported = open();
    stepFrames(3);
    EXPECT_EQ(versionLine(unreported), prefix + "V (1)") << "an empty name and the code at load";

    // The first screen is still running, so this one replaces it and gets its first frame when the
    // frames below are stepped.
    CCAbout* reported = open();
    SendVersion(7, "2.1");  // after the screen asked, before its first frame
    stepFrames(3);
    EXPECT_EQ(versionLine(reported), prefix + "V2.1 (7)");
}

TEST_F(AboutScreen, ALateReportWaitsForTheNextOpeningWhichBuildsTheLineAnew) {
    const std::string prefix = caption("VERSION", "GAMEVERSION");
    SendVersion(3, "1.0");
    CCAbout* about = open();
    stepFrames(1);
    // The screen has had its first frame, so this report comes too late for its line.
    SendVersion(4, "1.1");
    stepFrames(5);
    EXPECT_EQ(versionLine(about), prefix + "V1.0 (3)");

    CCAbout* again = open();
    stepFrames(2);
    EXPECT_EQ(versionLine(again), prefix + "V1.1 (4)");
}

TEST_F(AboutScreen, BackLeavesForTheMainMenuOnceWhicheverWayItCameFirst) {
    struct Case {
        const char* name;
        bool buttonFirst;
    };
    for (Case c : {Case{"button first", true}, Case{"back key first", false}}) {
        SCOPED_TRACE(c.name);
        open();
        stepFrames(1);
        // Clicks are counted for each round on its own; without this the second round would find
        // two.
        engine::AudioEngine::instance().clearCalls();
        // The middle of the button: 29.44 + 75 = 104.44 across and 696.96 - 40 = 656.96 up.
        auto button = [] { testing_support::tap(0.023f * W + 75, 0.968f * H - 40); };
        if (c.buttonFirst)
            button();
        else
            testing_support::backKey();
        ASSERT_TRUE(mainMenuPending());
        // No frame is stepped between the first way out and the repeats, so both hit the screen
        // while the change is pending. A second replacement would show as a different scene here.
        engine::Scene* leavingFor = engine::Director::instance().pendingScene();
        button();
        testing_support::backKey();
        EXPECT_EQ(engine::Director::instance().pendingScene(), leavingFor) << "no second replacement";
        EXPECT_EQ(clicks(), 1);
        stepFrames(1);
        EXPECT_EQ(engine::Director::instance().runningScene(), leavingFor);
    }
}

TEST_F(AboutScreen, LeavesWithoutAClickWhenEffectsAreOff) {
    app->effectsOn = false;
    open();
    stepFrames(1);
    testing_support::backKey();
    EXPECT_TRUE(mainMenuPending());
    EXPECT_EQ(clicks(), 0);
}

TEST_F(AboutScreen, CannotBeBuiltWithoutTheApplicationObject) {
    // Without the object, create gives back null and not a half-built layer.
    app.reset();
    EXPECT_EQ(CCAbout::create(), nullptr);
}

}  // namespace
