// A whole run scene over the placeholder package: the sheets the loading screen loads, the clock
// pinned, the run built by GameMain::scene() and running. liveRun() lets the intro end.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "run/GameMain.h"
#include "run/ReviveLayer.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/SaveStore.h"
#include "shell/VisibleRect.h"
#include "support/GameTest.h"
#include "support/Headless.h"

namespace run_testing {

inline constexpr int kIntroFrames = 121;  // 2 s, and the frame the intro's end is called on

/// The sprite sheets the loading screen loads before a run can be built, with their handles.
inline void loadRunSheets() {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    for (auto [plist, handle] : {std::pair{"backGround/Barrier/barrier.plist", &Barrierframecache},
                                 {"trimming/fish.plist", &Fishframecache},
                                 {"prop/coin.plist", &Jbframecache},
                                 {"prop/MainS.plist", &Djframecache},
                                 {"backGround/MAINBG.plist", &MainSceneframecache}}) {
        ASSERT_TRUE(frames.addSpriteFramesWithFile(plist)) << plist;
        *handle = &frames;
    }
}

/// Selects the submarine in a copy of the packaged save and lets the run choose from it, as its
/// build does; the charge bar shows its charging look.
inline void selectShip(GameMain* run, int ship) {
    savestore::Document doc;
    ASSERT_TRUE(
        savestore::loadDocument(doc, std::string(DOVRAKEL_SOURCE_DIR) + "/Resources/comvarneskdovrakel.xml"));
    const char* names[] = {"PTLevel", "FYLevel", "HJLevel", "CLLevel", "FHLevel", "SZLevel"};
    for (int i = 0; i < 6; ++i)
        savestore::setAttributeText(savestore::child(doc.RootElement(), names[i]), "isSelected",
                                    i == ship ? "true" : "false");
    run->chooseShip(doc.RootElement());
    run->addJNLQSprite2(run->chargeBarPos);
}

/// The revive offer's two buttons, in the order of its menu.
enum class OfferButton { Revive, Skip };

/// Taps the button of the revive offer over the run, as a player does.
inline void tapOffer(GameMain* run, OfferButton button) {
    auto* dialog = dynamic_cast<ReviveLayer*>(run->childByTag(kTagReviveLayer));
    ASSERT_NE(dialog, nullptr);
    engine::Node* item = dialog->menu->children().at(static_cast<std::size_t>(button));
    const engine::Size size = item->contentSize();
    const engine::Vec2 at = item->convertToWorldSpace({size.width / 2, size.height / 2});
    testing_support::tap(at.x, at.y);
}

class RunSceneTest : public testing_support::PackagedGameTest {
protected:
    void SetUp() override {
        PackagedGameTest::SetUp();
        loadRunSheets();
        engine::pinClock(1700000000);
    }

    /// Builds a run scene and runs it (one frame: it has entered).
    GameMain* enterRun() {
        engine::Scene* scene = GameMain::scene();
        EXPECT_NE(scene, nullptr);
        auto* layer = static_cast<GameMain*>(scene->children().front());
        testing_support::runScene(scene);
        return layer;
    }
    /// A run past its intro: live.
    GameMain* liveRun() {
        GameMain* layer = enterRun();
        testing_support::stepFrames(kIntroFrames);
        EXPECT_TRUE(layer->runStarted);
        return layer;
    }

    AppDelegate app;
};

}  // namespace run_testing
