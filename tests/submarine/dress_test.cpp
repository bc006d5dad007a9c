// The effect sprites: what each kind builds, how the lasting ones move, when the short ones end and
// take their node with them, the stars' places after the reseed with 0, and the filtering switches
// on the sheets.
#include "submarine/Dress.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "shell/Globals.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

using engine::Sprite;
using engine::Vec2;
using testing_support::stepFrames;

namespace {

// The gem pickup's rise is measured against this: an eighth of 720 is 90, so a sprite built at y
// 200 is expected to finish at y 290.
constexpr float kVisibleHeight = 720;
constexpr const char* kMainSheet = "backGround/MAINBG.png";
constexpr const char* kPropSheet = "prop/MainS.png";
// The order sets where a frame lies on the sheet, since registerSheet gives name i the square at x
// = 32 * i. The fourteenth name starts at 416 and ends at 448, inside the 512 pixels SetUp writes;
// a list longer than sixteen names would need a wider picture.
const std::vector<std::string> kMainFrames = {
    "shield1.png",   "shield2.png",   "fling1.png",    "fling2.png",    "magnetic1.png",
    "magnetic2.png", "magnetic3.png", "magnetic4.png", "magnetic5.png", "Touch.png",
    "MBX.png",       "revive.png",    "shock.png",     "DJtouch.png"};
const std::vector<std::string> kPropFrames = {"StarA.png", "MainProp.png"};

// The places of the six stars after srand48(0).
const std::vector<Vec2> kFirstStarPlaces = {{-10, 4}, {-9, -10}, {8, -25}, {-16, -36}, {-10, 46}, {-19, -19}};

// Gives each test a running layer and two generated sheets in place of the game's art. The tests
// look at frame names, positions, opacity and filtering, so the pixels of the pictures do not
// matter.
class DressTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The root has to point at the temporary folder, and both pictures have to be written
        // there, before registerSheet asks the texture cache for them by relative path.
        engine::FileUtils::instance().setPackageRoot(package.path());
        testing_support::writePng(package.file(kMainSheet), 512, 64);
        testing_support::writePng(package.file(kPropSheet), 128, 64);
        mainSheet = registerSheet(kMainSheet, kMainFrames);
        propSheet = registerSheet(kPropSheet, kPropFrames);
        // Both globals point at the one shared cache that registerSheet has just filled, so a
        // frame is found by name whichever of the two a lookup goes through.
        MainSceneframecache = Djframecache = &engine::SpriteFrameCache::instance();

        engine::Scene* scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        // The scene is already running when a test calls add(), so the actions of an effect
        // advance with the next stepFrames.
        testing_support::runScene(scene);
    }

    // The frames of one sheet, side by side, 32 x 32 each.
    static engine::Texture2D* registerSheet(const char* picture, const std::vector<std::string>& names) {
        engine::Texture2D* texture = engine::TextureCache::instance().addImage(picture);
        // An ASSERT_ macro returns without a value and so cannot stand in a function that returns
        // a texture; SetUp therefore relies on EXPECT here.
        EXPECT_NE(texture, nullptr);
        for (std::size_t i = 0; i < names.size(); ++i)
            engine::SpriteFrameCache::instance().addSpriteFrame(
                engine::SpriteFrame::create(texture, engine::Rect(32.0f * i, 0, 32, 32)), names[i]);
        return texture;
    }

    // Builds the effect on the running layer, as the run scene does.
    Dress* add(int kind, Vec2 point, int repeat = 0) {
        // The two ints are passed as 0 because the first test shows that they change nothing in
        // what is built. The repeat count matters for the stars, where it sets the number of
        // cycles.
        Dress* dress = Dress::initdress(kind, point, 0, 0, repeat);
        layer->addChild(dress, 3);
        return dress;
    }

    static Sprite* spriteAt(engine::Node* node, std::size_t i) {
        // A child that is not a Sprite comes back as null, which shows() turns into false; callers
        // that read the sprite directly need it to be one.
        return dynamic_cast<Sprite*>(node->children().at(i));
    }
    static bool shows(const Sprite* sprite, const std::string& frame) {
        // The null check comes first, so a missing sprite fails the expectation instead of
        // crashing the test.
        return sprite &&
               sprite->isFrameDisplayed(engine::SpriteFrameCache::instance().spriteFrameByName(frame));
    }
    // Compares addresses and never reads through `node`, so a test may ask about an effect that
    // has ended and that it holds no reference to, as the flash test does.
    static bool onLayer(engine::Node* parent, engine::Node* node) {
        for (engine::Node* child : parent->children())
            if (child == node) return true;
        return false;
    }

    testing_support::TempDir package;
    engine::Texture2D* mainSheet = nullptr;
    engine::Texture2D* propSheet = nullptr;
    engine::Layer* layer = nullptr;
};

// ---------------------------------------------------------------- what each kind builds

TEST_F(DressTest, EachKindBuildsItsSpritesAtThePointWhateverTheTwoInts) {
    // Kinds with an empty frame list must still give a node, just one without children. The stars
    // are left out because their sprites sit one level deeper, in a batch, and have tests of their
    // own.
    struct Case {
        int kind;
        std::vector<std::string> frames;
        bool cornerAtPoint;  // anchored by its lower-left corner
    };
    const std::vector<Case> cases = {
        {kDressShield, {"shield1.png", "shield2.png"}, false},
        {kDressBoost, {"fling1.png", "fling2.png"}, false},
        {kDressMagnet, {"magnetic1.png"}, false},
        {kDressTouch, {"Touch.png"}, true},
        {kDressGemPickup, {"MBX.png"}, false},
        {kDressRevive, {"revive.png"}, false},
        {kDressShock, {"shock.png"}, false},
        {kDressPropTouch, {"DJtouch.png"}, true},
        {4, {}, false},
        {8, {}, false},
        {11, {}, false},
        {-1, {}, false},
    };
    const Vec2 point(400, 250);
    for (const Case& c : cases) {
        for (auto [a, b] : {std::pair{0, 0}, std::pair{17, -3}}) {
            SCOPED_TRACE("kind " + std::to_string(c.kind) + ", ints " + std::to_string(a) + " " +
                         std::to_string(b));
            Dress* dress = Dress::initdress(c.kind, point, a, b, 0);
            ASSERT_NE(dress, nullptr);
            // The node itself stays at the origin and the sprites carry the point, so an effect
            // added to the layer at (0, 0) shows up at the layer coordinates it was given.
            EXPECT_EQ(dress->position(), Vec2(0, 0));
            // Stops the test on a wrong count, since the loop below indexes the children by the
            // expected list.
            ASSERT_EQ(dress->childrenCount(), c.frames.size());
            for (std::size_t i = 0; i < c.frames.size(); ++i) {
                Sprite* sprite = spriteAt(dress, i);
                EXPECT_TRUE(shows(sprite, c.frames[i])) << c.frames[i];
                ASSERT_NE(sprite, nullptr);
                EXPECT_EQ(sprite->position(), point);
                EXPECT_EQ(sprite->zOrder(), 1);
                EXPECT_EQ(sprite->anchorPoint(), c.cornerAtPoint ? Vec2(0, 0) : Vec2(0.5f, 0.5f));
            }
            // spriteAt is evaluated for the revive kind alone, so kinds without children are not
            // indexed. For the others the field has to be null.
            EXPECT_EQ(dress->reviveSprite, c.kind == kDressRevive ? spriteAt(dress, 0) : nullptr);
        }
    }
}

// ---------------------------------------------------------------- the lasting effects

TEST_F(DressTest, ShieldRingsTurnOppositeWaysAFullTurnEveryThreeSeconds) {
    // The steps add up: 90, 180 and 360 frames are 1.5, 3 and 6 seconds, giving 180, 360 and 720
    // degrees. The angle is expected to go on growing past 360 rather than wrap, with the first
    // ring turning negative.
    Dress* shield = add(kDressShield, {300, 300});
    Sprite* first = spriteAt(shield, 0);
    Sprite* second = spriteAt(shield, 1);
    for (auto [frames, degrees] : {std::pair{90, 180.0f}, std::pair{90, 360.0f}, std::pair{180, 720.0f}}) {
        stepFrames(frames);
        EXPECT_NEAR(first->rotation(), -degrees, 0.5f);
        EXPECT_NEAR(second->rotation(), degrees, 0.5f);
    }
}

TEST_F(DressTest, BoostFlamesTakeTurnsEveryTenthOfASecond) {
    Dress* boost = add(kDressBoost, {300, 300});
    Sprite* first = spriteAt(boost, 0);
    Sprite* second = spriteAt(boost, 1);
    for (int frame = 1; frame <= 48; ++frame) {
        stepFrames(1);
        SCOPED_TRACE("frame " + std::to_string(frame));
        // The two opacities mirror each other: as one flame fades in the other fades out by the
        // same amount. The tolerance of 3 leaves room for rounding in the two values.
        EXPECT_NEAR(first->opacity() + second->opacity(), 255, 3);
        // Half a round is 6 frames, or 0.1 s, so the first flame peaks at frames 6, 18, 30 and 42
        // and the second at 12, 24, 36 and 48.
        if (frame % 12 == 6) {
            EXPECT_GE(first->opacity(), 252);  // the first fully shown
        }
        if (frame % 12 == 0) {
            EXPECT_GE(second->opacity(), 252);  // then the second
        }
    }
}

TEST_F(DressTest, MagnetFieldCyclesFramesTwoToFiveAndTurnsItsSheetCrisp) {
    Dress* magnet = add(kDressMagnet, {300, 300});
    Sprite* field = spriteAt(magnet, 0);
    // The first frame is seen only between building and the first step; the cycle that follows
    // never returns to it.
    EXPECT_TRUE(shows(field, "magnetic1.png"));
    EXPECT_FALSE(mainSheet->isLinearFiltering());
    // Sampled in the middle of each 0.1 s frame.
    const std::vector<std::string> expected = {"magnetic2.png", "magnetic3.png", "magnetic4.png",
                                               "magnetic5.png", "magnetic2.png", "magnetic3.png"};
    // Moves half a frame in, so the samples fall at steps 3, 9, 15, 21, 27 and 33, clear of the
    // changes at multiples of 6. Step 27 lies in the fifth interval, where the four-frame cycle
    // has started again with magnetic2.png.
    stepFrames(3);
    for (const std::string& frame : expected) {
        EXPECT_TRUE(shows(field, frame)) << frame;
        stepFrames(6);
    }
}

TEST_F(DressTest, LastingEffectsStayUntilRemovedAndRemovalStopsTheirActions) {
    for (int kind : {kDressShield, kDressBoost, kDressMagnet, kDressRevive, kDressStars}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        Dress* dress = add(kind, {200, 200}, 1000);  // stars still cycling at 20 s
        stepFrames(20 * 60);
        EXPECT_TRUE(onLayer(layer, dress));
        ASSERT_GT(dress->childrenCount(), 0u);
        // For every kind but the stars the first child is the animated sprite itself; the shield
        // and the boost have a second one that is not looked at here.
        engine::Node* sprite = dress->children().front();
        if (kind == kDressStars) sprite = sprite->children().front();  // a star in the batch
        // Holds the sprite past the removal of its parent, so that its count of actions can still
        // be read afterwards.
        engine::RefGuard keep(sprite);
        const std::size_t running = sprite->numberOfRunningActions();
        // The revive sprite stands still and runs no action; the others run a single one, which
        // must still be going after 20 s.
        EXPECT_EQ(running, kind == kDressRevive ? 0u : 1u);
        layer->removeChild(dress);
        EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    }
}

// ---------------------------------------------------------------- the effects that end by themselves

TEST_F(DressTest, ShortEffectsRemoveTheirSpriteThenThemselvesWhenTheirActionEnds) {
    // The end frames correspond to 0.1 s for the two flashes, 0.5 s for the gem pickup and 2.5 s
    // for the shock. The gem shrinks to a twentieth while it rises, and the shock grows to 200
    // times its size in place.
    struct Case {
        int kind;
        int lastFrame;  // 1/60 s frames from the first step to the end
        Vec2 endPosition;
        float endScale;
    };
    const Vec2 point(500, 200);
    const std::vector<Case> cases = {
        {kDressTouch, 6, point, 1},
        {kDressPropTouch, 6, point, 1},
        {kDressGemPickup, 30, {point.x, point.y + kVisibleHeight / 8}, 0.05f},
        {kDressShock, 150, point, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        Dress* dress = add(c.kind, point);
        // Both the node and its sprite are let go when the effect ends. The two guards keep them
        // readable for the checks after the last frame, and account for the one reference expected
        // at the end.
        engine::RefGuard keepDress(dress);
        Sprite* sprite = spriteAt(dress, 0);
        engine::RefGuard keepSprite(sprite);

        // Stopping one frame short pins the end to an exact frame: an effect that finished early
        // would fail here, and one that finished late would fail after the next step.
        stepFrames(c.lastFrame - 1);
        EXPECT_TRUE(onLayer(layer, dress));
        EXPECT_EQ(sprite->parent(), dress);

        stepFrames(1);
        EXPECT_FALSE(onLayer(layer, dress));
        EXPECT_EQ(dress->parent(), nullptr);
        EXPECT_EQ(sprite->parent(), nullptr);
        EXPECT_EQ(dress->childrenCount(), 0u);
        EXPECT_NEAR(sprite->position().x, c.endPosition.x, 0.01f);
        EXPECT_NEAR(sprite->position().y, c.endPosition.y, 0.01f);
        // The tolerance is relative, because the end scales range from 0.05 to 200: it allows
        // 0.00005 for the gem and 0.2 for the shock.
        EXPECT_NEAR(sprite->scale(), c.endScale, c.endScale * 1e-3f);
        EXPECT_EQ(dress->referenceCount(), 1u);  // only this test still holds it
    }
}

TEST_F(DressTest, FlashesBlinkTwiceWhileFadingOut) {
    for (int kind : {kDressTouch, kDressPropTouch}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        Dress* flash = add(kind, {100, 100});
        Sprite* sprite = spriteAt(flash, 0);
        engine::RefGuard keep(sprite);
        int hiddenStretches = 0;
        bool wasVisible = true;
        // Starts one above the highest opacity, so the first comparison holds even if the sprite
        // is still at 255.
        int lastOpacity = 256;
        // Ends at frame 5 because the sixth finishes the effect; that last step is checked on its
        // own below.
        for (int frame = 1; frame <= 5; ++frame) {
            stepFrames(1);
            // Counts changes from visible to hidden, so several hidden frames in a row make one
            // blink.
            if (wasVisible && !sprite->isVisible()) ++hiddenStretches;
            wasVisible = sprite->isVisible();
            EXPECT_LT(sprite->opacity(), lastOpacity);
            lastOpacity = sprite->opacity();
        }
        EXPECT_EQ(hiddenStretches, 2);
        stepFrames(1);
        EXPECT_EQ(sprite->opacity(), 0);
        EXPECT_FALSE(onLayer(layer, flash));
    }
}

// ---------------------------------------------------------------- the stars

TEST_F(DressTest, StarsAreSixAtTheSamePlacesAfterTheReseedWithZero) {
    // Puts the generator on another sequence first, so the expected places can come out only if
    // building the stars reseeds it with 0.
    srand48(4242);
    Dress* stars = add(kDressStars, {640, 360}, 2);  // the point is not used
    ASSERT_EQ(stars->childrenCount(), 1u);
    auto* batch = dynamic_cast<engine::SpriteBatchNode*>(stars->children().front());
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->texture(), propSheet);
    EXPECT_EQ(batch->position(), Vec2(0, 0));
    ASSERT_EQ(batch->childrenCount(), kFirstStarPlaces.size());
    for (std::size_t i = 0; i < kFirstStarPlaces.size(); ++i) {
        Sprite* star = spriteAt(batch, i);
        EXPECT_TRUE(shows(star, "StarA.png"));
        EXPECT_EQ(star->position(), kFirstStarPlaces[i]) << "star " << i;
        EXPECT_EQ(star->zOrder(), 1);
    }

    // The draws after the effect go on from seed 0: one for the count, two per star.
    const long next = lrand48();
    srand48(0);
    // Skips the 13 numbers used for building, so the next draw is the fourteenth after the seed
    // and must equal the one taken above. No frame has been stepped, so no jump has drawn yet.
    for (int i = 0; i < 13; ++i) lrand48();
    EXPECT_EQ(next, lrand48());
}

TEST_F(DressTest, EachStarCyclesRepeatCountTimesThenStaysHidden) {
    Dress* stars = add(kDressStars, {0, 0}, 2);
    engine::Node* batch = stars->children().front();
    Sprite* star0 = spriteAt(batch, 0);
    Sprite* star1 = spriteAt(batch, 1);

    stepFrames(1);  // shown at full opacity and size, then fading and shrinking within 1 s
    EXPECT_GT(star0->opacity(), 240);
    EXPECT_NEAR(star0->scale(), 1.0f, 0.02f);
    stepFrames(59);
    EXPECT_EQ(star0->opacity(), 0);
    EXPECT_NEAR(star0->scale(), 0.2f, 1e-3f);
    EXPECT_EQ(star0->position(), kFirstStarPlaces[0]);

    // At 1.1 s stars 0 and 1 (a delay of 0 and of 1 s) regrow and jump, in that order.
    stepFrames(6);
    EXPECT_NEAR(star0->scale(), 1.0f, 1e-3f);
    // Jumps draw from the same generator as the places, so the order in which the stars jump
    // decides who gets which numbers: star 0 takes draws 14 and 15, star 1 takes 16 and 17.
    // Changing that order changes both places.
    EXPECT_EQ(star0->position(), Vec2(42, -16));
    EXPECT_EQ(star1->position(), Vec2(-32, -11));
    EXPECT_EQ(spriteAt(batch, 2)->position(), kFirstStarPlaces[2]);

    // The last star ends its second cycle at 2 x 5.1 s; afterwards nothing moves.
    stepFrames(11 * 60 - 66);
    std::vector<Vec2> places;
    for (engine::Node* star : batch->children()) {
        places.push_back(star->position());
        EXPECT_EQ(star->opacity(), 0);
        EXPECT_NEAR(star->scale(), 1.0f, 1e-3f);
        // Hidden alone could be a pause between cycles; having no running action shows that the
        // repeats are used up.
        EXPECT_EQ(star->numberOfRunningActions(), 0u);
    }
    // A further 5 s is nearly a whole 5.1 s cycle, long enough for a star that was still cycling
    // to have jumped.
    stepFrames(5 * 60);
    for (std::size_t i = 0; i < places.size(); ++i) EXPECT_EQ(batch->children()[i]->position(), places[i]);
    // Unlike the short effects, the stars leave their node on the layer when they finish, so
    // whoever added it has to remove it.
    EXPECT_TRUE(onLayer(layer, stars));

    // 1 + 12 draws to build, then two per jump: six stars, two jumps each.
    const long next = lrand48();
    srand48(0);
    for (int i = 0; i < 1 + 12 + 24; ++i) lrand48();
    EXPECT_EQ(next, lrand48());
}

TEST_F(DressTest, StarsWithoutCyclesStandWhereTheyWerePlaced) {
    Dress* stars = add(kDressStars, {0, 0}, 0);
    engine::Node* batch = stars->children().front();
    ASSERT_EQ(batch->childrenCount(), kFirstStarPlaces.size());
    // Two seconds is past the 1.1 s at which a cycling star 0 has faded and jumped, so unchanged
    // places and full opacity show that a count of 0 starts no cycle at all.
    stepFrames(120);
    for (std::size_t i = 0; i < kFirstStarPlaces.size(); ++i) {
        EXPECT_EQ(batch->children()[i]->position(), kFirstStarPlaces[i]);
        EXPECT_EQ(batch->children()[i]->opacity(), 255);
    }
}

// ---------------------------------------------------------------- texture filtering

TEST_F(DressTest, KindsSwitchTheirWholeSheetToCrispFilteringOrLeaveIt) {
    // Names the sheet a kind turns crisp; kNone means both keep smooth filtering.
    enum Sheet { kNone, kMain, kProp };
    const std::vector<std::pair<int, Sheet>> cases = {
        {kDressShield, kNone}, {kDressBoost, kNone},     {kDressMagnet, kMain},
        {kDressTouch, kMain},  {kDressGemPickup, kNone}, {kDressRevive, kMain},
        {kDressShock, kMain},  {kDressPropTouch, kMain}, {kDressStars, kProp},
    };
    for (auto [kind, sheet] : cases) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        // Filtering belongs to the shared texture and would carry over from the kind before, so
        // both sheets go back to smooth for each case.
        mainSheet->setAntiAliasTexParameters();
        propSheet->setAntiAliasTexParameters();
        // Sprites of other frames of the same sheets, made before the effect.
        Sprite* neighbour = Sprite::createWithSpriteFrameName("shield1.png");
        Sprite* pickup = Sprite::createWithSpriteFrameName("MainProp.png");
        // The effect is not added to the layer, which shows that the switch happens while it is
        // being built.
        Dress::initdress(kind, {10, 10}, 0, 0, 1);
        // Reads as "still smooth unless this is the sheet the kind switches": for the magnet the
        // main sheet must be crisp and the prop sheet smooth.
        EXPECT_EQ(mainSheet->isLinearFiltering(), sheet != kMain);
        EXPECT_EQ(propSheet->isLinearFiltering(), sheet != kProp);
        // The neighbours were made earlier from other frames, yet they change too, because they
        // draw from the same texture.
        EXPECT_EQ(neighbour->texture()->isLinearFiltering(), sheet != kMain);
        EXPECT_EQ(pickup->texture()->isLinearFiltering(), sheet != kProp);
    }
    // An aliased sheet stays aliased under the kinds that leave filtering alone.
    mainSheet->setAliasTexParameters();
    for (int kind : {kDressShield, kDressBoost, kDressGemPickup}) Dress::initdress(kind, {10, 10}, 0, 0, 0);
    EXPECT_FALSE(mainSheet->isLinearFiltering());
}

}  // namespace
