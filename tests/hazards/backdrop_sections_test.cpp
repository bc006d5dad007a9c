// The backdrop's sections and what each kind holds, checked against the generator replayed by
// hand with the clock pinned: the random kind (the top draws included), the corals and treasure
// one to a slot, the passage's seams and items, the far pictures, the start base's board read
// from the save file, and the order of the set-up's draws.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "BackdropFixture.h"
#include "engine/scene/Label.h"
#include "hazards/BackdropBoard.h"
#include "shell/SaveStore.h"
#include "support/TempDir.h"

namespace {

using backdrop_testing::BackdropTest;
using backdrop_testing::contentKind;
using backdrop_testing::contentNamed;
using backdrop_testing::kDraws;
using backdrop_testing::kH;
using backdrop_testing::kW;
using backdrop_testing::pinNextDraw;

// The builders reseed the generator from the clock, so with the clock pinned this is the seed each
// replay below passes to srand48.
constexpr std::time_t kSecond = backdrop_testing::kPinnedSecond;

class BackdropSectionsTest : public BackdropTest {
protected:
    /// A section of the kind at `at`, kept by the run layer.
    BgSigle* build(int kind, engine::Vec2 at = {0, 0}, const std::string& text1 = "", int number = 0,
                   const std::string& text2 = "") {
        // Callers run this in loops and earlier sections stay in the run layer, so the checks look
        // only at the section returned, not at counts over the whole world.
        BgSigle* section = BgSigle::initB(run->bodies, kind, at, 0, text1, number, text2);
        run->addChild(section);
        return section;
    }
};

// The body carries the content: a sensor box as wide as the section and as high as the screen,
// centred on the section's bottom-left corner, touching nothing.
void expectBodyFits(const BgSigle* section, engine::Vec2 at) {
    const b2Body* body = section->getBody();
    // A fatal assertion leaves only this helper. The calling test runs on, so a caller must not
    // count on the body having passed.
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    // Box2D works in metres and the scene in points, 32 to the metre: a section at x = 100 has its
    // body at 3.125.
    EXPECT_FLOAT_EQ(body->GetPosition().x, at.x / 32);
    EXPECT_FLOAT_EQ(body->GetPosition().y, at.y / 32);
    EXPECT_EQ(bodyOwner(const_cast<b2Body*>(body)), section);
    const b2Fixture* fixture = body->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    EXPECT_TRUE(fixture->IsSensor());
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 0);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 0);
    // A category and mask of 0 already match no other fixture. A shared negative group also rules
    // out contacts between fixtures of that group, before the masks are looked at.
    EXPECT_EQ(fixture->GetFilterData().groupIndex, -2);
    const auto* box = static_cast<const b2PolygonShape*>(fixture->GetShape());
    ASSERT_EQ(box->m_count, 4);
    // The order of the polygon's vertices is not relied on: the box is measured by the extremes
    // over its four corners.
    float minX = box->m_vertices[0].x, maxX = minX, minY = box->m_vertices[0].y, maxY = minY;
    for (int i = 1; i < box->m_count; ++i) {
        minX = std::min(minX, box->m_vertices[i].x), maxX = std::max(maxX, box->m_vertices[i].x);
        minY = std::min(minY, box->m_vertices[i].y), maxY = std::max(maxY, box->m_vertices[i].y);
    }
    EXPECT_TRUE(std::isfinite(section->sectionWidth));
    EXPECT_GT(section->sectionWidth, 0);
    EXPECT_NEAR((maxX - minX) * 32, section->sectionWidth, 1e-2);
    // Opposite extremes that cancel out put the middle of the box on the body's own origin, which
    // is the section's position.
    EXPECT_NEAR(minX + maxX, 0, 1e-4);
    EXPECT_NEAR((maxY - minY) * 32, kH, 1e-2);
}

// Each case pins the draw that picks the content, builds a random section and reads the kind back
// from its children. The section's sectionKind stays kSectionRandom whatever was drawn, so code
// that needs the real content can't learn it from that field.
TEST_F(BackdropSectionsTest, TheRandomKindFollowsItsDrawAndTheTopDrawsBuildAPassage) {
    struct Case {
        long draw;
        const char* content;
    };
    // The draws near a third and two thirds keep 1000 away from the limit, because a float of that
    // size steps by 64 or 128 and a draw right at the limit could fall on either side.
    const Case cases[] = {
        {0, "corals"},
        {kDraws / 3 - 1000, "corals"},
        {kDraws / 3 + 1000, "treasure"},
        {2 * (kDraws / 3) - 1000, "treasure"},
        {2 * (kDraws / 3) + 1000, "passage"},
        {kDraws - 65, "passage"},
        {kDraws - 64, "passage"},  // the smallest draw that rounds f up to 1
        {kDraws - 1, "passage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        pinNextDraw(c.draw);
        BgSigle* section = build(kSectionRandom, {100, 0});
        EXPECT_EQ(section->sectionKind, kSectionRandom);
        EXPECT_EQ(contentKind(section), c.content);
        expectBodyFits(section, {100, 0});
    }
    // The draws the last cases pin are the ones whose kind, as computed, comes out one too large.
    for (long draw : {kDraws - 65, kDraws - 64, kDraws - 1}) {
        // Just below 2^31 a float steps by 128. kDraws - 64 lies halfway and rounds up, so f is 1
        // and the result is 5. kDraws - 65 gives f = 1 - 2^-24, yet 3 * f + 2 still rounds to 5.
        // The range meant for the draw is 2 to 4, so the builder has to treat 5 as a passage too.
        float f = static_cast<float>(draw) / 2147483648.0f;
        EXPECT_EQ(static_cast<int>(3 * f + 2), 5);
    }
}

// Builds the section first, notes the generator's next draw, then repeats the builder's draws by
// hand and expects each item where the replay puts it. Adding, dropping or reordering a draw in
// the builder breaks this test even if the picture still looks right.
TEST_F(BackdropSectionsTest, CoralsAndTreasureTakeOneSlotEachInTheShuffledOrder) {
    struct Case {
        const char* content;
        long kindDraw;
        std::vector<std::string> frames;
        std::vector<std::pair<int, int>> slots;  // both ends included, at W = 1280
    };
    // The slots split 8/9 of the width evenly and cut the ends to whole points: 1280 * 8 / 9 is
    // 1137.8, a sixth of it 189.6, which gives 189, 379, 568 and so on. Neighbours share an end,
    // so x = 189 can come from either of the first two coral slots.
    const Case cases[] = {
        {"corals",
         0,
         {"shanhu1.png", "shanhu2.png", "shanhu3.png", "shanhu4.png", "shanhu5.png", "shanhu6.png"},
         {{0, 189}, {189, 379}, {379, 568}, {568, 758}, {758, 948}, {948, 1137}}},
        {"treasure",
         kDraws / 2,
         {"baoxiang1.png", "baoxiang2.png", "baoxiang3.png", "jinzi.png", "mugun1.png", "shuijing.png",
          "jinzi2.png", "shuijing2.png"},
         {{0, 142}, {142, 284}, {284, 426}, {426, 568}, {568, 711}, {711, 853}, {853, 995}, {995, 1137}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        pinNextDraw(c.kindDraw);
        BgSigle* section = build(kSectionRandom);
        // Must be read before the replay reseeds: it records where the builder left the generator.
        const long nextDraw = lrand48();

        // The replay: the shuffle reseeds with the pinned second, then x and y alternate.
        const int n = static_cast<int>(c.frames.size());
        srand48(kSecond);
        std::vector<int> order(n);
        std::iota(order.begin(), order.end(), 0);
        // Ten swaps take twenty draws whatever n is. A swap of a place with itself changes nothing
        // but still uses up its two draws.
        for (int k = 0; k < 10; ++k) {
            // The two indices are drawn in separate statements because the order in which they
            // leave the generator matters.
            long i = lrand48() % n;
            long j = lrand48() % n;
            std::swap(order[i], order[j]);
        }
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(c.frames[i]);
            // order maps item to slot: if order[0] is 2, the first coral goes into slot {379,
            // 568}, at 379 plus a draw modulo 190.
            auto [lo, hi] = c.slots[order[i]];
            long x = lo + lrand48() % (hi - lo + 1);
            // The result is dropped, since every item stands at y = 65, but without this call the
            // x of all later items would come from the wrong draws.
            lrand48();  // the height's draw
            engine::Sprite* item = contentNamed(section, c.frames[i]);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->position(), engine::Vec2(static_cast<float>(x), 65));
            EXPECT_EQ(item->anchorPoint(), engine::Vec2(0, 0));
            EXPECT_EQ(item->zOrder(), 3);
        }
        // Equal values here mean that both sequences stand at the same point: 32 draws after the
        // reseed for six corals, 36 for eight treasure items.
        EXPECT_EQ(lrand48(), nextDraw) << "two draws an item after the shuffle, no more";
        EXPECT_EQ(section->childrenCount(), static_cast<std::size_t>(n));
        EXPECT_EQ(section->sectionWidth, kW) << "whatever its items' widths";
        expectBodyFits(section, {0, 0});
    }
}

// Expected positions are worked out from the pictures' own widths, so other art of a different
// width still passes as long as the four panels are equally wide.
TEST_F(BackdropSectionsTest, APassageJoinsItsPanelsWithOnePointSeamsAndPlacesTwoItemsOnThem) {
    pinNextDraw(kDraws - 1);
    BgSigle* section = build(kSectionRandom, {50, 0});
    const long nextDraw = lrand48();

    engine::Sprite* entrance = contentNamed(section, "backGround/Scene4/rukou.png");
    engine::Sprite* exit = contentNamed(section, "backGround/Scene4/chukou.png");
    ASSERT_NE(entrance, nullptr);
    ASSERT_NE(exit, nullptr);
    const float e = entrance->contentSize().width;
    // The first panel's width is used for all four in the sums below.
    const float b = contentNamed(section, "backGround/Scene4/beijing.png")->contentSize().width;
    EXPECT_EQ(entrance->position(), engine::Vec2(0, 0));
    EXPECT_EQ(entrance->zOrder(), 2);

    const char* panels[] = {"backGround/Scene4/beijing.png", "backGround/Scene4/beijing2.png",
                            "backGround/Scene4/beijing3.png", "backGround/Scene4/beijing4.png"};
    float x[4];
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(panels[i]);
        // Each piece starts one point before the previous one ends. With e = 100 and b = 200 the
        // panels start at 99, 298, 497 and 696, and the exit at 895.
        x[i] = e - (i + 1) + i * b;
        engine::Sprite* panel = contentNamed(section, panels[i]);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->position(), engine::Vec2(x[i], 0));
        EXPECT_EQ(panel->zOrder(), 3);
    }
    EXPECT_EQ(exit->position(), engine::Vec2(x[3] - 1 + b, 0));
    // Five seams join the six pieces, and each takes one point off the sum of the widths.
    EXPECT_EQ(section->sectionWidth, e + 4 * b - 5 + exit->contentSize().width);

    // The replay: the scratch shuffle's reseed and twenty draws, then one draw per item.
    srand48(kSecond);
    // The shuffled order has no effect on a passage, but its twenty draws still come before those
    // of the items.
    for (int i = 0; i < 20; ++i) lrand48();
    // Declarators are evaluated left to right, so r is the first item's draw and s the second's.
    long r = lrand48(), s = lrand48();
    engine::Sprite* first = contentNamed(section, "daoju1.png");
    engine::Sprite* second = contentNamed(section, "daoju2.png");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Only the first two panels can hold items, and both draws may pick the same one. The second
    // item is then set to the right by the first one's width, and higher up.
    EXPECT_EQ(first->position(), engine::Vec2(x[r % 2], kH / 4));
    EXPECT_EQ(second->position(), engine::Vec2(x[s % 2] + first->contentSize().width, kH / 2));
    EXPECT_EQ(first->zOrder(), 4);
    EXPECT_EQ(lrand48(), nextDraw);
    expectBodyFits(section, {50, 0});
}

TEST_F(BackdropSectionsTest, FarAndSandSectionsShowTheirOnePicture) {
    struct Case {
        int kind;
        long draw;
        const char* picture;
    };
    // An even draw picks the Scene3 picture and an odd one Scene2. Sand gets an odd draw as well
    // and shows its single picture all the same.
    const Case cases[] = {
        {kSectionFar, 1000, "backGround/Scene3/beijing.png"},
        {kSectionFar, 1001, "backGround/Scene2/beijing.png"},
        {kSectionSand, 1001, "shazi.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        pinNextDraw(c.draw);
        BgSigle* section = build(c.kind);
        ASSERT_EQ(section->childrenCount(), 1u);
        engine::Sprite* picture = contentNamed(section, c.picture);
        ASSERT_NE(picture, nullptr);
        // Unlike corals and treasure, which are always as wide as the screen, these sections take
        // the width of their picture.
        EXPECT_EQ(section->sectionWidth, picture->contentSize().width);
        EXPECT_FALSE(picture->texture()->isLinearFiltering()) << "aliased";
        expectBodyFits(section, {0, 0});
    }
}

// The board's labels, by the text they show.
engine::Label* labelShowing(const engine::Node* section, const std::string& text) {
    // Looks at direct children only and compares the whole text, so a search for "0" does not stop
    // at the label "0M". Returns null when no label matches.
    for (engine::Node* child : section->children())
        if (auto* label = dynamic_cast<engine::Label*>(child); label && label->string() == text) return label;
    return nullptr;
}

// Takes the board the whole way: a save file on disk, readBackdropBoard, the section built from
// its three values, and the labels found again by their text.
TEST_F(BackdropSectionsTest, TheStartBaseShowsTheBestDistanceBoardOfTheSaveFile) {
    testing_support::TempDir data;
    XMLRources = data.path();
    struct Case {
        const char* name;
        std::string save;  // empty: the package's template as installed
        const char* distance;
        const char* coins;
        const char* title;
    };
    const Case cases[] = {
        {"the template", "", "0M", "0", "最佳纪录"},
        {"a played save",
         "<SaveData><TotalSingle><HighGetCoin>NTY=</HighGetCoin><HighScore>MTIzNA==</HighScore>"
         "</TotalSingle><GAMEMAIN><BESTTITLE>BEST</BESTTITLE></GAMEMAIN></SaveData>",
         "1234M", "56", "BEST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be written before readBackdropBoard runs. Each case overwrites the file of the
        // one before.
        testing_support::writeFile(
            getXMLfilePath(kSaveFileName),
            c.save.empty()
                ? testing_support::readFile(DOVRAKEL_SOURCE_DIR "/Resources/comvarneskdovrakel.xml")
                : c.save);
        BackdropBoard board = readBackdropBoard();
        BgSigle* section =
            build(kSectionStartBase, {0, 0}, board.bestDistanceText, board.bestCoins, board.titleText);

        engine::Sprite* base = contentNamed(section, "backGround/Scene1/dovrakeljidi.png");
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(section->sectionWidth, base->contentSize().width);
        EXPECT_FALSE(base->texture()->isLinearFiltering()) << "aliased";
        struct Item {
            engine::Node* node;
            float x, y;
            int z;
        };
        // Places are fractions of the screen, and with the anchor at (0, 1) they give each node's
        // top-left corner: at 1280 points wide the board's frame starts at x = 1099.5.
        const Item items[] = {
            {contentNamed(section, "BestBG.png"), 0.859f * kW, 0.906f * kH, 2},
            {labelShowing(section, c.title), 0.9f * kW, 0.89f * kH, 3},
            {labelShowing(section, c.distance), 0.92f * kW, 0.819f * kH, 3},
            {contentNamed(section, "bestJB.png"), 0.92f * kW, 0.764f * kH, 3},
            {labelShowing(section, c.coins), 0.95f * kW, 0.764f * kH, 3},
        };
        for (const Item& item : items) {
            ASSERT_NE(item.node, nullptr);
            EXPECT_EQ(item.node->anchorPoint(), engine::Vec2(0, 1));
            EXPECT_NEAR(item.node->position().x, item.x, 1e-3);
            EXPECT_NEAR(item.node->position().y, item.y, 1e-3);
            EXPECT_EQ(item.node->zOrder(), item.z);
        }
        EXPECT_EQ(labelShowing(section, c.title)->fontSize(), 32);
        expectBodyFits(section, {0, 0});
    }
}

// What a random section's draw builds, and the draws its builder takes after its reseed.
struct RandomKind {
    const char* content;
    int drawsAfterReseed;
};
// Compares in whole numbers, so no rounding is involved. 3 * draw can pass 2^32, which needs a
// 64-bit long. The counts are the shuffle's twenty draws plus two per coral or treasure item, or
// one per passage item.
RandomKind randomKindOf(long draw) {
    if (3 * draw < kDraws) return {"corals", 20 + 2 * 6};
    if (3 * draw < 2 * kDraws) return {"treasure", 20 + 2 * 8};
    return {"passage", 20 + 2};
}

// The third section's kind depends on the second's: building the second reseeds the generator, and
// the number of draws it then takes decides which draw the third gets. After corals that is the
// 33rd since the reseed, after a passage the 23rd.
TEST_F(BackdropSectionsTest, TheSetUpDrawsFarAThenFarBThenTheSecondAndThirdMiddleSections) {
    const char* farPictures[] = {"backGround/Scene3/beijing.png", "backGround/Scene2/beijing.png"};
    for (long seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        srand48(seed);
        backdrop = CCBackGround::initBackGround(run->bodies, "0M", 0, "BEST");
        run->addChild(backdrop, 0, kTagBackdrop);

        // The replay: three draws from the seed, then the second middle section's reseed.
        srand48(seed);
        // The replay only holds if the start base and the sand take no draw before the second
        // middle section is built.
        long farA = lrand48(), farB = lrand48();
        RandomKind second = randomKindOf(lrand48());
        srand48(kSecond);
        for (int i = 0; i < second.drawsAfterReseed; ++i) lrand48();
        RandomKind third = randomKindOf(lrand48());

        EXPECT_NE(contentNamed(backdrop->farSections[0], farPictures[farA % 2]), nullptr);
        EXPECT_NE(contentNamed(backdrop->farSections[1], farPictures[farB % 2]), nullptr);
        EXPECT_EQ(contentKind(backdrop->middleSections[0]), "start base");
        EXPECT_EQ(contentKind(backdrop->middleSections[1]), second.content);
        EXPECT_EQ(contentKind(backdrop->middleSections[2]), third.content);
        // Clears the run layer for the next seed, whose backdrop is added under the same tag.
        backdrop->removeFromParentAndCleanup(true);
    }
}

}  // namespace
