// A stand-in run for the backdrop and launch-base tests: the placeholder package with its
// background sheet, a run layer (its world stepped here once a frame, before the frame, as the
// run does), and helpers to read sections and to pin the generator's next draw.
#pragma once

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "hazards/BgSigle.h"
#include "hazards/CCBackGround.h"
#include "hazards/SceneMask.h"
#include "run/GameMain.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/VisibleRect.h"
#include "submarine/BodyFollower.h"
#include "support/GameTest.h"
#include "support/Headless.h"

namespace backdrop_testing {

inline constexpr float kW = 1280;
inline constexpr float kH = 720;
inline constexpr long kDraws = 2147483648L;  // lrand48 draws are below 2^31
inline constexpr std::time_t kPinnedSecond = 1700000000;

/// Sets the generator so that the next lrand48() returns `draw`: the state is the one whose
/// successor carries the draw in its top 31 bits.
inline void pinNextDraw(long draw) {
    constexpr std::uint64_t kMask = (std::uint64_t{1} << 48) - 1;
    constexpr std::uint64_t kA = 0x5DEECE66DULL, kC = 0xB;
    std::uint64_t inverse = 1;  // of kA modulo 2^48, by Newton's iteration
    for (int i = 0; i < 6; ++i) inverse = (inverse * (2 - kA * inverse)) & kMask;
    std::uint64_t next = static_cast<std::uint64_t>(draw) << 17;
    std::uint64_t state = ((next - kC) * inverse) & kMask;
    unsigned short words[3] = {static_cast<unsigned short>(state), static_cast<unsigned short>(state >> 16),
                               static_cast<unsigned short>(state >> 32)};
    seed48(words);
}

/// The left edge of a section on the screen, in points.
inline float leftEdge(const BgSigle* section) {
    return section->getBody()->GetPosition().x * kPtmRatio;
}

/// The section's child sprite showing the frame or picture of that name; null when it has none.
inline engine::Sprite* contentNamed(const engine::Node* section, const std::string& name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().spriteFrameByName(name);
    for (engine::Node* child : section->children()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (!sprite) continue;
        if (frame ? sprite->isFrameDisplayed(frame) : (sprite->texture() && sprite->texture()->key() == name))
            return sprite;
    }
    return nullptr;
}

/// What a middle section holds, by its first picture: "corals", "treasure", "passage",
/// "start base" or "?".
inline std::string contentKind(const engine::Node* section) {
    if (contentNamed(section, "shanhu1.png")) return "corals";
    if (contentNamed(section, "baoxiang1.png")) return "treasure";
    if (contentNamed(section, "backGround/Scene4/rukou.png")) return "passage";
    if (contentNamed(section, "backGround/Scene1/dovrakeljidi.png")) return "start base";
    return "?";
}

/// The backdrop's sections with a tag, in drawing order.
inline std::vector<BgSigle*> sectionsTagged(const CCBackGround* backdrop, int tag) {
    std::vector<BgSigle*> found;
    for (engine::Node* child : backdrop->children())
        if (child->tag() == tag) found.push_back(dynamic_cast<BgSigle*>(child));
    return found;
}

class BackdropTest : public testing_support::PackagedGameTest {
protected:
    void SetUp() override {
        PackagedGameTest::SetUp();
        // The far sections draw without a reseed: with both pinned, every run is the same.
        engine::pinClock(kPinnedSecond);
        srand48(kPinnedSecond);
        ASSERT_TRUE(engine::SpriteFrameCache::instance().addSpriteFramesWithFile("backGround/MAINBG.plist"));
        MainSceneframecache = &engine::SpriteFrameCache::instance();
        ASSERT_EQ(VisibleRect::getVisibleRect().size, engine::Size(kW, kH));
        scene = engine::Scene::create();
        run = GameMain::createEmpty();
        ASSERT_NE(run, nullptr);
        scene->addChild(run);
    }

    /// The run's world children of these tests, in the run's order and z-orders.
    void addBackdropAndLaunchBase(const std::string& best = "0M", int coins = 0,
                                  const std::string& title = "BEST") {
        backdrop = CCBackGround::initBackGround(run->bodies, best, coins, title);
        run->addChild(backdrop, 0, kTagBackdrop);
        mask = SceneMask::initMask();
        run->addChild(mask, 5, kTagLaunchBase);
    }
    void start() { testing_support::runScene(scene); }

    /// One running frame: the world steps, then the frame's updates run.
    void stepRun(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            run->bodies->step(testing_support::kFrame, 8, 1);
            testing_support::stepFrames(1);
        }
    }

    b2World& world() { return *run->world; }

    AppDelegate app;
    engine::Scene* scene = nullptr;
    GameMain* run = nullptr;
    CCBackGround* backdrop = nullptr;
    SceneMask* mask = nullptr;
};

}  // namespace backdrop_testing
