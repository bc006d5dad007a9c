// The backdrop in a stand-in run: still until the first speed, the far row's speed rule, the
// rows recycled over many sections with each row covering the screen, one body per live section,
// the launch base taken away exactly once, and a long run with bounded node and body counts.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "BackdropFixture.h"
#include "engine/core/RefPtr.h"
#include "engine/resources/TextureCache.h"
#include "submarine/Hero.h"

namespace {

using backdrop_testing::BackdropTest;
using backdrop_testing::kW;
using backdrop_testing::leftEdge;
using backdrop_testing::sectionsTagged;

class BackdropRunTest : public BackdropTest {
protected:
    /// The sections of a row of the backdrop.
    std::vector<BgSigle*> middleRow() const {
        return {std::begin(backdrop->middleSections), std::end(backdrop->middleSections)};
    }
    std::vector<BgSigle*> farRow() const {
        return {std::begin(backdrop->farSections), std::end(backdrop->farSections)};
    }
    std::vector<BgSigle*> sandRow() const {
        return {std::begin(backdrop->sandSections), std::end(backdrop->sandSections)};
    }

    /// Every section of the backdrop: 2 far, 3 middle, 4 sand.
    std::vector<BgSigle*> allSections() const {
        std::vector<BgSigle*> all = sectionsTagged(backdrop, kTagFarSection);
        for (BgSigle* s : sectionsTagged(backdrop, kTagSection)) all.push_back(s);
        return all;
    }

    /// Nodes below the run layer.
    static std::size_t countNodes(const engine::Node* node) {
        std::size_t n = 0;
        for (const engine::Node* child : node->children()) n += 1 + countNodes(child);
        return n;
    }
};

// The row leaves no gap on the screen: left to right, each section starts `overlap` points
// (between the two bounds) before the previous one ends, the first starts at or before the left
// edge and the last ends past the right edge.
void expectRowJoined(std::vector<BgSigle*> row, const char* name, float leastOverlap, float mostOverlap) {
    std::sort(row.begin(), row.end(), [](BgSigle* a, BgSigle* b) { return leftEdge(a) < leftEdge(b); });
    EXPECT_LE(leftEdge(row.front()), 0.01f) << name;
    for (std::size_t i = 1; i < row.size(); ++i) {
        float overlap = leftEdge(row[i - 1]) + row[i - 1]->sectionWidth - leftEdge(row[i]);
        EXPECT_GE(overlap, leastOverlap - 0.05f) << name << " seam " << i;
        EXPECT_LE(overlap, mostOverlap + 0.05f) << name << " seam " << i;
    }
    EXPECT_GE(leftEdge(row.back()) + row.back()->sectionWidth, kW) << name;
}

TEST_F(BackdropRunTest, StandsStillUntilTheFirstSpeed) {
    addBackdropAndLaunchBase();
    start();
    std::vector<float> edges;
    for (BgSigle* s : allSections()) edges.push_back(leftEdge(s));
    const engine::RefPtr<BgSigle> startBase = backdrop->middleSections[0];
    const float ground = mask->groundSprite->position().x;

    stepRun(300);
    std::vector<BgSigle*> sections = allSections();
    ASSERT_EQ(sections.size(), edges.size());
    for (std::size_t i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(leftEdge(sections[i]), edges[i]);
        EXPECT_EQ(sections[i]->getBody()->GetLinearVelocity(), b2Vec2(0, 0));
    }
    EXPECT_EQ(backdrop->middleSections[0], startBase) << "no step";
    EXPECT_EQ(run->childByTag(kTagLaunchBase), mask);
    EXPECT_EQ(mask->groundSprite->position().x, ground);
}

TEST_F(BackdropRunTest, TheFarRowMovesFiveSlowerAndNeverToTheRight) {
    addBackdropAndLaunchBase();
    start();
    struct Case {
        float speed;
        float far;
    };
    const Case cases[] = {{-21, -16}, {-100, -95}, {-5, 0}, {-3, 0}, {0, 0}, {-24, -19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        backdrop->setsudu(c.speed);
        EXPECT_EQ(backdrop->layerSpeed, c.speed);
        for (BgSigle* far : sectionsTagged(backdrop, kTagFarSection)) {
            EXPECT_EQ(far->sectionSpeed, c.far);
            EXPECT_EQ(far->getBody()->GetLinearVelocity(), b2Vec2(c.far, 0));
        }
        for (BgSigle* near : sectionsTagged(backdrop, kTagSection))
            EXPECT_EQ(near->getBody()->GetLinearVelocity(), b2Vec2(c.speed, 0));
        stepRun(30);  // a step on the way keeps the rule for the sections made since
    }
    // Middle sections made later start at the speed last given.
    backdrop->setsudu(-100);
    // Held, as every section compared with below: a section made later never comes at its address.
    const engine::RefPtr<BgSigle> newest = backdrop->middleSections[2];
    while (backdrop->middleSections[2] == newest) stepRun();
    EXPECT_EQ(backdrop->middleSections[2]->getBody()->GetLinearVelocity(), b2Vec2(-100, 0));
}

TEST_F(BackdropRunTest, RecyclesEveryRowAndTakesTheLaunchBaseAwayExactlyOnce) {
    addBackdropAndLaunchBase();
    start();
    const engine::RefPtr<BgSigle> startBase = backdrop->middleSections[0];
    backdrop->setsudu(-21);
    mask->setsudu(-21);

    // The launch base leaves in the frame in which the start base's neighbour passes the left edge.
    engine::RefPtr<SceneMask> watched(mask);
    while (backdrop->middleSections[0] == startBase) {
        ASSERT_EQ(run->childByTag(kTagLaunchBase), mask);
        ASSERT_GE(leftEdge(backdrop->middleSections[1]), 0);
        stepRun();
    }
    EXPECT_EQ(run->childByTag(kTagLaunchBase), nullptr);
    EXPECT_TRUE(backdrop->launchBaseRemoved);
    EXPECT_EQ(watched->parent(), nullptr);
    EXPECT_FALSE(watched->isRunning()) << "removed with cleanup";
    EXPECT_EQ(watched->hatchSprite->numberOfRunningActions(), 0u);
    watched = nullptr;
    // The start base's picture stays cached after its section has gone.
    EXPECT_NE(engine::TextureCache::instance().textureForKey("backGround/Scene1/dovrakeljidi.png"), nullptr);

    // A later child with the same tag is not the launch base: it stays.
    engine::Node* newcomer = engine::Node::create();
    run->addChild(newcomer, 5, kTagLaunchBase);

    backdrop->setsudu(-100);
    int middleSteps = 0, sandSteps = 0, farMoves = 0;
    engine::RefPtr<BgSigle> lastMiddle = backdrop->middleSections[2];
    engine::RefPtr<BgSigle> firstSand = backdrop->sandSections[0];
    const float farA = leftEdge(backdrop->farSections[0]);
    for (int frame = 0; frame < 6000; ++frame) {
        stepRun();
        if (backdrop->middleSections[2] != lastMiddle)
            ++middleSteps, lastMiddle = backdrop->middleSections[2];
        if (backdrop->sandSections[0] != firstSand) ++sandSteps, firstSand = backdrop->sandSections[0];
        if (leftEdge(backdrop->farSections[0]) > farA) ++farMoves;

        ASSERT_EQ(sectionsTagged(backdrop, kTagSection).size(), 7u) << "three middle, four sand";
        ASSERT_EQ(sectionsTagged(backdrop, kTagFarSection).size(), 2u);
        ASSERT_EQ(backdrop->childrenCount(), 12u) << "and the water and two light rays";
        ASSERT_EQ(world().GetBodyCount(), 9) << "one body per live section";
        ASSERT_EQ(run->bodies->ownedCount(), 9u);
        for (b2Body* body = world().GetBodyList(); body; body = body->GetNext())
            ASSERT_EQ(bodyOwner(body)->parent(), backdrop);
        expectRowJoined(middleRow(), "middle", 1, 1);
        expectRowJoined(sandRow(), "sand", 1, 1);
        expectRowJoined(farRow(), "far", 1, 2);  // two once its leapfrog has begun
        if (HasFailure()) break;
    }
    EXPECT_GT(middleSteps, 20);
    EXPECT_GT(sandSteps, 100);
    EXPECT_GT(farMoves, 0);
    EXPECT_EQ(run->childByTag(kTagLaunchBase), newcomer);
}

TEST_F(BackdropRunTest, ALongRunKeepsItsNodesAndBodiesBounded) {
    addBackdropAndLaunchBase();
    auto* hero = new Hero(run->bodies, 0);
    hero->autorelease();
    hero->setPosition(0, 720 * 1.34f / 3);
    run->addChild(hero, 4, kTagHero);
    start();

    // Still for the intro, then the speed stages, a boost, and the crash braking to 0.
    struct Stage {
        int frames;
        float speed;
    };
    const Stage stages[] = {{120, 0},    {3000, -21}, {600, -100}, {3000, -24}, {3000, -27}, {600, -100},
                            {3000, -30}, {60, -15},   {60, -4},    {300, 0},    {3000, -33}};
    mask->setsudu(-21);
    std::size_t mostNodes = 0;
    for (const Stage& stage : stages) {
        backdrop->setsudu(stage.speed);
        for (int frame = 0; frame < stage.frames; ++frame) {
            stepRun();
            mostNodes = std::max(mostNodes, countNodes(run));
            ASSERT_EQ(world().GetBodyCount(), 10) << "the submarine and nine sections";
            ASSERT_EQ(run->bodies->ownedCount(), 10u);
            ASSERT_EQ(run->bodies->pendingCount(), 0u);
        }
    }
    EXPECT_LT(mostNodes, 80u);
    EXPECT_EQ(run->childByTag(kTagLaunchBase), nullptr);

    // The backdrop leaves with every body of its sections.
    backdrop->removeFromParentAndCleanup(true);
    EXPECT_EQ(world().GetBodyCount(), 1);
    EXPECT_EQ(run->bodies->ownedCount(), 1u);
}

}  // namespace
