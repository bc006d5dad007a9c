// A pole formation laid end to end: each formation member lays the layout's poles in order, as
// formation poles with their angle, length, spin and speed, and sets the coin-trail x behind the
// last one; the dispatcher lays nothing for an index it does not know.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "engine/resources/SpriteFrameCache.h"
#include "hazards/HazardRunFixture.h"
#include "hazards/PoleFormations.h"

namespace {

using hazard_testing::Draws;
using hazard_testing::kH;
using hazard_testing::kW;

using Shape = void (*)(Background&, int);
// The place in this table is the formation's index, and formationPoles is asked for the same
// number, so the order must be kept. The members are called directly, which leaves the dispatcher
// to its own test. Lambdas without captures convert to the plain function pointer.
const Shape kShapes[] = {
    [](Background& field, int x0) { field.addShape0(x0); },
    [](Background& field, int x0) { field.addShape1(x0); },
    [](Background& field, int x0) { field.addShape2(x0); },
    [](Background& field, int x0) { field.addShape3(x0); },
    [](Background& field, int x0) { field.addShape4(x0); },
    [](Background& field, int x0) { field.addShape5(x0); },
    [](Background& field, int x0) { field.addShape6(x0); },
    [](Background& field, int x0) { field.addShape7(x0); },
    [](Background& field, int x0) { field.addShape8(x0); },
    [](Background& field, int x0) { field.addShape9(x0); },
    [](Background& field, int x0) { field.addShape10(x0); },
    [](Background& field, int x0) { field.addShape11(x0); },
    [](Background& field, int x0) { field.addShape12(x0); },
    [](Background& field, int x0) { field.addShape13(x0); },
    [](Background& field, int x0) { field.addShape14(x0); },
    [](Background& field, int x0) { field.addShape15(x0); },
    [](Background& field, int x0) { field.addShape16(x0); },
    [](Background& field, int x0) { field.addShape17(x0); },
    [](Background& field, int x0) { field.addShape18(x0); },
    [](Background& field, int x0) { field.addShape19(x0); },
    [](Background& field, int x0) { field.addShape20(x0); },
};
// Indexed by barrierType, so a layout may only use the types 0, 1 and 2.
const char* const kFirstFrames[] = {"barrierD1.png", "barrierZ1.png", "barrierC1.png"};

class FormationTest : public hazard_testing::HazardRunTest {};

// formationPoles gives the expected layout, and each member must turn it into real poles one for
// one and in the same order. The world is not stepped, so bodies are still where they were laid.
TEST_F(FormationTest, EachFormationLaysItsLayoutAsFormationPolesAndMarksItsCoinTrail) {
    Background* field = addField();
    // Set before any pole is laid, because the poles are expected to start out with this speed.
    field->setSudu(-30);
    const PoleLengths lengths{field->heightShort, field->heightMiddle, field->heightLong};
    EXPECT_FLOAT_EQ(lengths.shortPole, 116);
    EXPECT_FLOAT_EQ(lengths.longPole, 318);
    const int x0 = 1500;
    // One value serves all formations, since laying a pole reseeds from the pinned clock. The
    // whole-number division leaves a distance of 224 to 256 points.
    const int trail =
        Draws(static_cast<long>(pinned)).between(1120, 1280) / 5;  // after the last pole's reseed

    for (int index = 0; index < static_cast<int>(std::size(kShapes)); ++index) {
        SCOPED_TRACE("formation " + std::to_string(index));
        const std::vector<FormationPole> layout = formationPoles(index, x0, kW, kH, lengths);
        ASSERT_FALSE(layout.empty());
        // Poles of earlier formations stay in the list, so this formation's poles begin at this
        // index.
        const std::size_t before = field->poleList.size();
        // Cleared so that a value left by the previous formation can't pass for this one's.
        field->coinTrailX = 0;
        kShapes[index](*field, x0);
        // Fatal, because the loop below indexes the list by the layout's size.
        ASSERT_EQ(field->poleList.size(), before + layout.size());
        for (std::size_t i = 0; i < layout.size(); ++i) {
            const FormationPole& expected = layout[i];
            const Sprite& pole = *field->poleList[before + i];
            EXPECT_TRUE(pole.isFormationPole);
            EXPECT_EQ(pole.tag(), kTagPole);
            EXPECT_EQ(pole.barrierType, expected.barrierType);
            EXPECT_TRUE(pole.picture->isFrameDisplayed(
                engine::SpriteFrameCache::instance().spriteFrameByName(kFirstFrames[expected.barrierType])));
            const b2Body& body = *pole.getPhysicsBody();
            EXPECT_FLOAT_EQ(body.GetPosition().x, expected.position.x / 32);
            EXPECT_FLOAT_EQ(body.GetPosition().y, expected.position.y / 32);
            // Layout angles are in degrees and Box2D's in radians: 90 becomes about 1.5708.
            EXPECT_FLOAT_EQ(body.GetAngle(), static_cast<float>(expected.startAngle * 3.1415926 / 180));
            EXPECT_EQ(body.IsFixedRotation(), expected.isFixed);
            // Poles with fixed rotation stand still at their angle, the others turn at 2 radians a
            // second.
            EXPECT_FLOAT_EQ(body.GetAngularVelocity(), expected.isFixed ? 0 : 2);
            EXPECT_FLOAT_EQ(body.GetLinearVelocity().x, -30);
        }
        EXPECT_FLOAT_EQ(field->coinTrailX, layout.back().position.x + static_cast<float>(trail));
    }
}

// One index in the middle shows that the dispatcher reaches the right member with x0 passed on.
// The layouts themselves are compared in full by the test above.
TEST_F(FormationTest, DispatcherLaysTheFormationOfTheIndexAndNothingForOthers) {
    Background* field = addField();
    const PoleLengths lengths{field->heightShort, field->heightMiddle, field->heightLong};
    std::size_t before = field->poleList.size();
    field->addYLsprite2(13, 2000);
    const std::vector<FormationPole> layout = formationPoles(13, 2000, kW, kH, lengths);
    ASSERT_EQ(field->poleList.size(), before + layout.size());
    EXPECT_FLOAT_EQ(field->poleList.back()->position().x, layout.back().position.x);
    EXPECT_GT(field->coinTrailX, layout.back().position.x);

    // The nearest indices on either side of the valid range, 0 to 20.
    for (int index : {-1, 21}) {
        before = field->poleList.size();
        field->addYLsprite2(index, 2000);
        EXPECT_EQ(field->poleList.size(), before) << index;
        // Formation 13 left a trail beyond 2000, so a 0 here means that the call itself clears the
        // old trail even when it lays no poles.
        EXPECT_FLOAT_EQ(field->coinTrailX, 0);
    }
}

}  // namespace
