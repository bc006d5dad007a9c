// The obstacle objects: each kind's picture, animation and sensor polygon, the poles' turn and
// spin (the random one drawn right after the reseed), speed changes, the torpedo's own speed, and
// the warning sign's fuse that ends in a torpedo and takes the sign away.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "hazards/HazardRunFixture.h"
#include "submarine/BodyFollower.h"

namespace {

using hazard_testing::Draws;
using hazard_testing::kSecond;
using hazard_testing::kW;

// A polygon corner in the body's own coordinates, in metres; one metre is 32 points on screen.
struct Vertex {
    float x, y;
};

// One row of the table that drives the picture and body test: the options that build an object,
// then what it must look like and the sensor shape it must have.
struct LookCase {
    const char* name;
    int kind;
    bool isFormationPole;
    // Picks the length of a formation pole only: the single pole carries 0 here and still has the
    // middle pole's picture, z and polygon.
    int barrierType;
    int z;
    std::vector<std::string> frames;  // the first picture, then the animation's cycle and its start again
    // At 60 frames a second, 12 means 0.2 s for each picture and 6 means 0.1 s.
    int framesPerPicture;             // of 1/60 s
    std::vector<Vertex> polygon;
};

// Must stay above kLooks: objects at namespace scope are initialised in the order they are
// written, and two rows of kLooks copy this vector.
const std::vector<Vertex> kMiddlePole = {
    {0.3125f, 3.296875f}, {-0.4375f, 3.328125f}, {-0.5f, -2.984375f}, {0.4375f, -2.984375f}};

// Lists the pictures in the order a test should meet them: ("barrierD", 2, 6) gives 1, then 2 to
// 6, then 2 again, and that repeat proves the animation loops. When from is 1, as in ("gantanhao",
// 1, 2), the list is 1, 1, 2, 1: the still picture and the animation's first frame are the same.
std::vector<std::string> cycle(const std::string& prefix, int from, int to) {
    std::vector<std::string> names = {prefix + "1.png"};
    for (int n = from; n <= to; ++n) names.push_back(prefix + std::to_string(n) + ".png");
    names.push_back(prefix + std::to_string(from) + ".png");
    return names;
}

const LookCase kLooks[] = {
    {"single pole", kKindPole, false, 0, 1, cycle("barrierZ", 2, 6), 12, kMiddlePole},
    {"short formation pole",
     kKindPole,
     true,
     0,
     0,
     cycle("barrierD", 2, 6),
     12,
     {{0.40625f, 1.8125f}, {-0.375f, 1.84375f}, {-0.40625f, -1.78125f}, {0.40625f, -1.75f}}},
    {"middle formation pole", kKindPole, true, 1, 1, cycle("barrierZ", 2, 6), 12, kMiddlePole},
    {"long formation pole",
     kKindPole,
     true,
     2,
     2,
     cycle("barrierC", 2, 6),
     12,
     {{0.353125f, 4.971875f}, {-0.396875f, 5.015625f}, {-0.396875f, -4.840625f}, {0.353125f, -4.928125f}}},
    {"warning sign",
     kKindWarning,
     false,
     0,
     2,
     cycle("gantanhao", 1, 2),
     6,
     {{0.21875f, 0.875f}, {-0.21875f, 0.88125f}, {-0.203125f, -0.865625f}, {0.178125f, -0.865625f}}},
    {"torpedo",
     kKindTorpedo,
     false,
     0,
     3,
     cycle("yulei", 1, 4),
     6,
     {{0.65625f, 0.65625f},
      {-2.6875f, 0.59375f},
      {-2.75f, -0.65625f},
      {0.65625f, -0.59375f},
      {1.0f, 0.125f}}},
};

class ObstacleTest : public hazard_testing::HazardRunTest {
protected:
    // A bare holder, so nothing but the object under test draws or moves.
    void SetUp() override {
        // The base goes first because the next lines need its run layer.
        HazardRunTest::SetUp();
        holder = engine::Node::create();
        run->addChild(holder, 3);
    }

    // The creation reference goes to the autorelease pool, so after addChild the holder keeps the
    // object alive and callers only borrow the pointer. The position is set before the object
    // joins the tree, as its body is expected there as soon as this returns.
    Sprite* add(Sprite* object, engine::Vec2 at) {
        object->autorelease();
        object->setPosition(at);
        holder->addChild(object, 1, 999);
        return object;
    }
    // An orient of 0 stands the pole upright, 1 lays it down and -1 lets the pole draw its own
    // turn.
    Sprite* singlePole(int orient, float speed = -21) {
        return add(new Sprite(run->bodies, {.speed = speed, .orient = orient}), {640, 360});
    }
    // The angle is in degrees, while the body reports radians. A pole that is not fixed starts at
    // this angle too and spins on from it.
    Sprite* formationPole(float angle, int type, bool fixed) {
        return add(new Sprite(run->bodies, {.speed = -21,
                                            .isFormationPole = true,
                                            .startAngle = angle,
                                            .barrierType = type,
                                            .isFixed = fixed}),
                   {640, 360});
    }

    static bool shows(const engine::Sprite* picture, const std::string& frame) {
        return picture->isFrameDisplayed(engine::SpriteFrameCache::instance().spriteFrameByName(frame));
    }

    engine::Node* holder = nullptr;
};

// ---------------------------------------------------------------- pictures and bodies

TEST_F(ObstacleTest, EachKindShowsItsAnimatedPictureOnASensorPolygonBody) {
    for (const LookCase& look : kLooks) {
        SCOPED_TRACE(look.name);
        auto* object = add(new Sprite(run->bodies, {.kind = look.kind,
                                                    .orient = 0,
                                                    .isFormationPole = look.isFormationPole,
                                                    .barrierType = look.barrierType}),
                           {400, 300});
        ASSERT_NE(object->picture, nullptr);
        EXPECT_EQ(object->picture->parent(), object);
        EXPECT_EQ(object->picture->zOrder(), look.z);
        EXPECT_EQ(object->picture->position(), engine::Vec2(0, 0));
        EXPECT_TRUE(object->picture->texture()->isLinearFiltering());

        // The first picture until the animation starts, then each frame of the cycle for its delay.
        std::vector<std::string> seen = {look.frames.front()};
        // The frame numbers at which the picture changed; only the gaps between them are checked,
        // so the wait before the animation starts is left open.
        std::vector<int> changedAt;
        EXPECT_TRUE(shows(object->picture, look.frames.front()));
        // Waits for one expected picture at a time. The limit of 200 frames ends the loop if the
        // animation stalls, and the comparison after it then shows how far the cycle got.
        for (int frame = 1; seen.size() < look.frames.size() && frame < 200; ++frame) {
            frames(1, false);
            const std::string& next = look.frames[seen.size()];
            if (shows(object->picture, next)) {
                seen.push_back(next);
                changedAt.push_back(frame);
            }
        }
        EXPECT_EQ(seen, look.frames);
        // Summed frame steps round: a picture may show a frame longer or shorter.
        for (std::size_t i = 1; i < changedAt.size(); ++i)
            EXPECT_NEAR(changedAt[i] - changedAt[i - 1], look.framesPerPicture, 1);

        b2Body* body = object->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(bodyOwner(body), object);
        EXPECT_EQ(body->GetType(), b2_dynamicBody);
        EXPECT_FLOAT_EQ(body->GetAngularDamping(), 0.05f);
        EXPECT_TRUE(body->IsSleepingAllowed());
        ASSERT_NE(body->GetFixtureList(), nullptr);
        const b2Fixture& fixture = *body->GetFixtureList();
        EXPECT_EQ(fixture.GetNext(), nullptr);
        EXPECT_TRUE(fixture.IsSensor());
        EXPECT_FLOAT_EQ(fixture.GetDensity(), 0.2f);
        EXPECT_FLOAT_EQ(fixture.GetFriction(), 1.0f);
        EXPECT_FLOAT_EQ(fixture.GetRestitution(), 0.0f);
        EXPECT_EQ(fixture.GetFilterData().categoryBits, 1);
        EXPECT_EQ(fixture.GetFilterData().maskBits, 2);
        // In Box2D two fixtures that share a negative group never touch, whatever their category
        // and mask bits say, so obstacles in group -2 ignore one another.
        EXPECT_EQ(fixture.GetFilterData().groupIndex, -2);

        // Box2D may start the polygon at another vertex; the order around it is the one given.
        const auto* polygon = static_cast<const b2PolygonShape*>(fixture.GetShape());
        ASSERT_EQ(polygon->m_count, static_cast<int>(look.polygon.size()));
        // Finds where the first expected corner ended up, and the comparison then walks round from
        // there. If Box2D stored the torpedo from its corner {1, 0.125}, start would be 1 and the
        // index would wrap back to 0 for the last corner.
        int start = 0;
        while (start < polygon->m_count && (polygon->m_vertices[start].x != look.polygon[0].x ||
                                            polygon->m_vertices[start].y != look.polygon[0].y))
            ++start;
        // Reaching the count means the first corner is not in the polygon at all, so there is
        // nothing to line the others up with.
        ASSERT_LT(start, polygon->m_count);
        for (int i = 0; i < polygon->m_count; ++i) {
            const b2Vec2& v = polygon->m_vertices[(start + i) % polygon->m_count];
            EXPECT_FLOAT_EQ(v.x, look.polygon[i].x) << "vertex " << i;
            EXPECT_FLOAT_EQ(v.y, look.polygon[i].y) << "vertex " << i;
        }
        // Takes the object out of the run before the next row is built; the pointer must not be
        // used after this.
        object->removeFromParentAndCleanup(true);
    }
}

TEST_F(ObstacleTest, BodyStartsAtTheNodePositionInMetres) {
    Sprite* pole = add(new Sprite(run->bodies, {.orient = 0}), {448, 96});
    EXPECT_FLOAT_EQ(pole->getPhysicsBody()->GetPosition().x, 14);
    EXPECT_FLOAT_EQ(pole->getPhysicsBody()->GetPosition().y, 3);
}

// ---------------------------------------------------------------- motion

struct Turn {
    bool spins;
    float angle;  // radians
};

// Call this before the world steps: a spinning pole's angle moves on and damping lowers its 2
// radians a second, so the exact comparisons hold only for a fresh pole.
void expectTurn(const Sprite& pole, Turn turn, float speed) {
    const b2Body& body = *pole.getPhysicsBody();
    EXPECT_FLOAT_EQ(body.GetAngle(), turn.angle);
    EXPECT_EQ(body.IsFixedRotation(), !turn.spins);
    EXPECT_FLOAT_EQ(body.GetAngularVelocity(), turn.spins ? 2.0f : 0.0f);
    EXPECT_FLOAT_EQ(body.GetLinearVelocity().x, speed);
    EXPECT_FLOAT_EQ(body.GetLinearVelocity().y, 0);
}

TEST_F(ObstacleTest, UprightAndLyingSinglePolesAndFormationPolesTakeTheirAngle) {
    expectTurn(*singlePole(0), {false, 0}, -21);
    expectTurn(*singlePole(1), {false, 1.5707963f}, -21);
    expectTurn(*formationPole(45, 0, true), {false, static_cast<float>(45 * 3.1415926 / 180)}, -21);
    expectTurn(*formationPole(90, 2, false), {true, static_cast<float>(90 * 3.1415926 / 180)}, -21);
    expectTurn(*formationPole(-45, 1, true), {false, static_cast<float>(-45 * 3.1415926 / 180)}, -21);
}

TEST_F(ObstacleTest, RandomOrientationIsTheFirstDrawAfterTheObjectsReseed) {
    // The index is the number drawn: 0 spins from upright, 1 and 2 lean 45 degrees either way, 3
    // lies flat and 4 stands still upright.
    const Turn kTurns[] = {
        {true, 0}, {false, 0.7853981f}, {false, -0.7853981f}, {false, 1.5707963f}, {false, 0}};
    for (int wanted = 0; wanted < 5; ++wanted) {
        SCOPED_TRACE(wanted);
        // Looks for a second whose seed gives the wanted number on its first draw from five;
        // pinning the clock to it makes the pole's own reseed draw that number.
        std::time_t second = kSecond;
        while (Draws(static_cast<long>(second)).next(5) != wanted) ++second;
        pin(second);
        srand48(12345);  // whatever came before: the pole reseeds first
        expectTurn(*singlePole(-1), kTurns[wanted], -21);
    }
}

TEST_F(ObstacleTest, RandomPolesOfOneSecondTurnAlike) {
    Sprite* first = singlePole(-1);
    // Moves the shared generator on between the two poles, so equal turns can only come from the
    // second pole reseeding with the same second.
    for (int i = 0; i < 7; ++i) lrand48();
    Sprite* second = singlePole(-1);
    EXPECT_FLOAT_EQ(first->getPhysicsBody()->GetAngle(), second->getPhysicsBody()->GetAngle());
    EXPECT_FLOAT_EQ(first->getPhysicsBody()->GetAngularVelocity(),
                    second->getPhysicsBody()->GetAngularVelocity());
}

// The stored speed drops its fraction towards zero, so -21.9 becomes -21 and not -22. A new body
// moves at that whole speed, but a later setsudu gives the body the full value: -37.8 on the body
// while getsudu says -37.
TEST_F(ObstacleTest, SpeedIsKeptTruncatedAndASpeedChangeLeavesTheSpin) {
    Sprite* pole = formationPole(0, 1, false);
    Sprite* slow = singlePole(0, -21.9f);
    EXPECT_EQ(slow->getsudu(), -21);
    EXPECT_FLOAT_EQ(slow->getPhysicsBody()->GetLinearVelocity().x, -21);

    frames(30);
    // Half a second of damping at 0.05 takes the spin from 2 to about 1.95.
    const float spin = pole->getPhysicsBody()->GetAngularVelocity();
    EXPECT_GT(spin, 1.9f) << "damping slows the spin only a little";
    EXPECT_LT(spin, 2.0f);
    pole->setsudu(-37.8f);
    EXPECT_EQ(pole->getsudu(), -37);
    EXPECT_FLOAT_EQ(pole->getPhysicsBody()->GetLinearVelocity().x, -37.8f);
    EXPECT_FLOAT_EQ(pole->getPhysicsBody()->GetLinearVelocity().y, 0);
    EXPECT_FLOAT_EQ(pole->getPhysicsBody()->GetAngularVelocity(), spin);
}

TEST_F(ObstacleTest, TorpedoFliesLeftAtItsOwnSpeedUnturned) {
    Sprite* torpedo = add(new Sprite(run->bodies, {.kind = kKindTorpedo}), {1000, 300});
    frames(20);
    const b2Body& body = *torpedo->getPhysicsBody();
    EXPECT_FLOAT_EQ(body.GetLinearVelocity().x, -55);
    EXPECT_FLOAT_EQ(body.GetAngle(), 0);
    // Starts at 31.25 m and flies 55 m/s for a third of a second, which leaves it near 12.92 m;
    // the tolerance covers the rounding of twenty summed steps.
    EXPECT_NEAR(body.GetPosition().x, 1000 / 32.0f - 55 * 20 / 60.0f, 1e-3f);
}

// ---------------------------------------------------------------- the warning sign's fuse

TEST_F(ObstacleTest, WarningSignBlinksThenLaunchesItsTorpedoAndLeavesInTheSameStep) {
    Background* field = addField();
    field->trackingOn = true;  // held on: the sign follows the submarine for its whole fuse
    placeHero(9.5f);
    field->addJGsprite(1, 1200);
    // Counted while the sign's body is in the world, so one body going and one coming leaves the
    // number unchanged at the end.
    const std::size_t before = worldBodies();
    ASSERT_EQ(field->warningList.size(), 1u);
    Sprite* sign = field->warningList.front();
    const float x = sign->getPhysicsBody()->GetPosition().x;
    EXPECT_FLOAT_EQ(x, 1200 / 32.0f);

    int blinks = 0;
    bool visible = true;
    // Stops at frame 89, one step short of the 1.5 s fuse, so the sign must still be there
    // throughout.
    for (int frame = 1; frame < 90; ++frame) {
        frames(1);
        ASSERT_EQ(field->warningList.size(), 1u) << "frame " << frame;
        EXPECT_TRUE(field->torpedoList.empty());
        EXPECT_FLOAT_EQ(sign->getPhysicsBody()->GetPosition().x, x) << "it never moves sideways";
        if (frame <= 60) {
            // Counts only a change from hidden to shown. Since visible starts as true, the sign's
            // first appearance is not a blink, and only the first second is counted.
            blinks += (!visible && sign->picture->isVisible()) ? 1 : 0;
            visible = sign->picture->isVisible();
        }
    }
    EXPECT_EQ(blinks, 5);
    // Read before the last step, because the sign is gone after it. The sign hangs 2 m below the
    // submarine, here at 7.5 m.
    const float signY = sign->getPhysicsBody()->GetPosition().y;
    EXPECT_FLOAT_EQ(signY, 9.5f - 2);

    frames(1);  // 1.5 s after placing: the last reference to the sign goes here
    EXPECT_TRUE(field->warningList.empty());
    EXPECT_EQ(field->childByTag(kTagWarning), nullptr);
    ASSERT_EQ(field->torpedoList.size(), 1u);
    const b2Body& torpedo = *field->torpedoList.front()->getPhysicsBody();
    // The torpedo does not start at the sign's x of 37.5 m but 352 points, or 11 m, to the right
    // of kW; it takes only the height from the sign.
    EXPECT_FLOAT_EQ(torpedo.GetPosition().x, (kW + 2 * 176) / 32);
    EXPECT_FLOAT_EQ(torpedo.GetPosition().y, signY);
    EXPECT_EQ(worldBodies(), before) << "the sign's body went, the torpedo's came";
}

}  // namespace
