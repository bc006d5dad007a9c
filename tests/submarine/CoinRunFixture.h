// A run layer with its world and coin batch over a small coin sheet of its own (the eight spin
// frames and the sparkle, 32 x 32 each), for the coin and formation tests.
#pragma once

#include <string>
#include <vector>

#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteBatchNode.h"
#include "run/GameMain.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/VisibleRect.h"
#include "submarine/CCCcoin.h"
#include "support/GameTest.h"
#include "support/Headless.h"
#include "support/TempDir.h"

namespace coin_testing {

// The order is the sheet layout. Name i gets the 32-point column starting at x = 32 * i, so
// coinJ3.png sits at 64 and the sparkle at 256. A name added here also widens the picture written
// in SetUp.
inline const std::vector<std::string> kCoinFrames = {"coinJ1.png", "coinJ2.png", "coinJ3.png",
                                                     "coinJ4.png", "coinJ5.png", "coinJ6.png",
                                                     "coinJ7.png", "coinJ8.png", "JBxg.png"};

class CoinRunTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::FileUtils::instance().setPackageRoot(package.path());
        testing_support::writePng(package.file("prop/coin.png"), 32 * static_cast<int>(kCoinFrames.size()),
                                  32);
        sheet = engine::TextureCache::instance().addImage("prop/coin.png");
        ASSERT_NE(sheet, nullptr);
        for (std::size_t i = 0; i < kCoinFrames.size(); ++i)
            engine::SpriteFrameCache::instance().addSpriteFrame(
                engine::SpriteFrame::create(sheet, engine::Rect(32.0f * i, 0, 32, 32)), kCoinFrames[i]);
        Jbframecache = &engine::SpriteFrameCache::instance();

        scene = engine::Scene::create();
        run = GameMain::createEmpty();
        ASSERT_NE(run, nullptr);
        scene->addChild(run);
        testing_support::runScene(scene);
        batch = run->coinBatchNode();
        ASSERT_NE(batch, nullptr);
    }

    /// The coins in the batch (not the sparkles), in the order they were laid.
    std::vector<CCCcoin*> coins() const {
        std::vector<CCCcoin*> found;
        // Sparkles are children of the same batch but carry no coin tag, so the tag keeps them out
        // of the list.
        for (engine::Node* child : batch->children())
            if (child->tag() == kTagCoin) found.push_back(dynamic_cast<CCCcoin*>(child));
        return found;
    }

    AppDelegate app;
    testing_support::TempDir package;
    // The fixture borrows these four pointers and releases none of them.
    engine::Texture2D* sheet = nullptr;
    engine::Scene* scene = nullptr;
    GameMain* run = nullptr;
    engine::SpriteBatchNode* batch = nullptr;
};

}  // namespace coin_testing
