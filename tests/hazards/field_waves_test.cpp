// The obstacle field's waves: the first wave, the wave laid on each cull that leaves one pole, by
// distance band, with the gap stretched after a formation; the coin-trail chances; the cull line
// and its walk; the poles' speed; and the field's side of the laser pause.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "hazards/HazardRunFixture.h"
#include "shell/ObstacleSupport.h"
#include "hazards/PoleFormations.h"
#include "submarine/CoinFormations.h"

namespace {

using hazard_testing::Draws;
using hazard_testing::ExpectedPole;
using hazard_testing::kH;
using hazard_testing::kSecond;
using hazard_testing::kW;
using hazard_testing::replayWave;

constexpr int kGapLo = 1120;  // the whole part of W * 3.5 / 4
constexpr int kGapHi = 1280;

class FieldTest : public hazard_testing::HazardRunTest {
protected:
    PoleLengths lengths(const Background& field) const {
        return {field.heightShort, field.heightMiddle, field.heightLong};
    }
    /// The first seed from 1 whose replayed draws satisfy `wanted`.
    template <class Wanted>
    static long seedWhere(Wanted wanted) {
        long seed = 1;
        while (!wanted(seed)) ++seed;
        return seed;
    }
    static void expectPoleAt(const Sprite& pole, float x, float y) {
        EXPECT_FLOAT_EQ(pole.position().x, x);
        EXPECT_FLOAT_EQ(pole.position().y, y);
        EXPECT_FLOAT_EQ(pole.getPhysicsBody()->GetPosition().x, x / 32);
        EXPECT_FLOAT_EQ(pole.getPhysicsBody()->GetPosition().y, y / 32);
    }
};

// ---------------------------------------------------------------- the first wave

TEST_F(FieldTest, FirstWaveIsThreeSinglePolesBeyondTheStartBaseAndACoinFormation) {
    // A second in which no pole of the first wave lays coins, so every draw of the wave shows.
    const float middle = frameSize(engine::SpriteFrameCache::instance(), "barrierZ1.png").height;
    engine::RefPtr<engine::Sprite> base = engine::Sprite::create("backGround/Scene1/dovrakeljidi.png");
    const int x0 =
        static_cast<int>(22 * 36.0f + static_cast<float>((base ? base->contentSize().width : 0) * 1.8));
    std::time_t second = kSecond;
    int coinBase = 0;
    std::vector<ExpectedPole> expected;
    for (;; ++second) {
        Draws draws(static_cast<long>(second));
        coinBase = static_cast<int>(draws.next(11)) + 13;
        expected = replayWave(draws, 2, x0, middle, static_cast<long>(second), coinBase + 8);
        if (expected.size() == 3 && !expected.back().coinTrail) break;
    }
    pin(second);
    Background* field = addField();

    EXPECT_EQ(field->coinBase, coinBase);
    EXPECT_EQ(field->coinChance, coinBase + 8);
    EXPECT_FLOAT_EQ(field->heightMiddle, 204);
    ASSERT_EQ(field->poleList.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Sprite& pole = *field->poleList[i];
        expectPoleAt(pole, static_cast<float>(expected[i].x), expected[i].y);
        EXPECT_EQ(pole.orient, expected[i].orient);
        EXPECT_FALSE(pole.isFormationPole);
        EXPECT_EQ(pole.tag(), kTagPole);
        EXPECT_EQ(pole.zOrder(), 1);
        EXPECT_FLOAT_EQ(pole.getPhysicsBody()->GetLinearVelocity().x, -21);
    }
    EXPECT_EQ(coinCount(), 0u);
    EXPECT_TRUE(field->warnScheduleOn);
    EXPECT_FLOAT_EQ(field->signHalfWidth, 8);
}

// ---------------------------------------------------------------- waves by distance

struct BandCase {
    int metres;
    bool afterFormation;  // lastWasFormation when the wave is laid
    bool formation;       // the wave the seed is chosen for
    long rollModulus;     // 0: no roll
    long formationOn;
    long formations;
    int firstFormation;
    double stretch;
};

const BandCase kBands[] = {
    {0, true, false, 0, 0, 0, 0, 1.0},      {499, true, false, 0, 0, 0, 0, 1.0},
    {500, true, false, 5, 0, 8, 0, 1.8},    {500, false, true, 5, 0, 8, 0, 1.0},
    {999, true, true, 5, 0, 8, 0, 1.8},     {1000, true, true, 2, 1, 13, 8, 1.8},
    {1000, false, false, 2, 1, 13, 8, 1.0}, {5000, true, true, 2, 1, 13, 8, 1.8},
    {5000, true, false, 2, 1, 13, 8, 1.8},  {5001, true, true, 2, 1, 13, 8, 1.7},
    {5001, true, false, 2, 1, 13, 8, 1.7},  {5001, false, true, 2, 1, 13, 8, 1.0},
};

TEST_F(FieldTest, WaveLaidWhenACullLeavesOnePoleFollowsTheDistanceBand) {
    for (const BandCase& band : kBands) {
        SCOPED_TRACE("d = " + std::to_string(band.metres) + (band.formation ? " formation" : " pole") +
                     (band.afterFormation ? " after a formation" : ""));
        Background* field = addField();
        run->currentSpace = band.metres;
        field->lastWasFormation = band.afterFormation;
        ASSERT_EQ(field->poleList.size(), 3u);
        const engine::RefPtr<Sprite> lead = field->poleList[2];  // held: a new pole never takes its address
        const float from = 32 * lead->getPhysicsBody()->GetPosition().x;
        moveTo(field->poleList[0], -13);
        moveTo(field->poleList[1], -13);

        const long seed = seedWhere([&](long s) {
            Draws draws(s);
            return !band.rollModulus || (draws.next(band.rollModulus) == band.formationOn) == band.formation;
        });
        Draws draws(seed);
        if (band.rollModulus) draws.next();
        int gap = draws.between(kGapLo, kGapHi);
        if (band.stretch != 1.0) gap = static_cast<int>(gap * band.stretch);
        const int formation =
            band.formation ? static_cast<int>(draws.next(band.formations)) + band.firstFormation : -1;
        const int x = static_cast<int>(static_cast<float>(gap) + from);
        std::vector<ExpectedPole> single;
        if (!band.formation)
            single = replayWave(draws, 0, x, field->heightMiddle, static_cast<long>(pinned), 200);

        srand48(seed);
        frames(1, false);  // both culls in this frame: the wave is laid from the lead pole
        ASSERT_EQ(field->poleList.front(), lead.get());
        if (band.formation) {
            const std::vector<FormationPole> poles = formationPoles(formation, x, kW, kH, lengths(*field));
            ASSERT_EQ(field->poleList.size(), 1 + poles.size()) << "formation " << formation;
            for (std::size_t i = 0; i < poles.size(); ++i) {
                expectPoleAt(*field->poleList[1 + i], poles[i].position.x, poles[i].position.y);
                EXPECT_TRUE(field->poleList[1 + i]->isFormationPole);
            }
        } else {
            ASSERT_EQ(field->poleList.size(), 2u);
            expectPoleAt(*field->poleList[1], static_cast<float>(x), single[0].y);
            EXPECT_FALSE(field->poleList[1]->isFormationPole);
        }
        EXPECT_EQ(field->lastWasFormation, band.formation);
        field->removeFromParentAndCleanup(true);
    }
}

// ---------------------------------------------------------------- coin trails

struct TrailCase {
    const char* what;
    bool formation;
    int metres;
    int bonus;
    bool laid;
};

const TrailCase kTrails[] = {
    {"single pole", false, 500, 8, true},
    {"single pole", false, 501, 5, false},
    {"formation", true, 500, 10, true},
    {"formation", true, 501, 5, false},
};

TEST_F(FieldTest, CoinTrailChanceKeepsTheFirstBonusUpTo500Metres) {
    Background* field = addField();
    const int base = field->coinBase;
    ASSERT_GE(base, 13);
    ASSERT_LE(base, 23);
    for (const TrailCase& trail : kTrails) {
        SCOPED_TRACE(std::string(trail.what) + " at " + std::to_string(trail.metres));
        // The roll lands where only the bonus up to 500 m lets it lay the trail.
        const int bonusNear = trail.formation ? 10 : 8;
        long second = static_cast<long>(kSecond) + 1;
        int formation = 0;
        for (;; ++second) {
            Draws draws(second);
            if (trail.formation) draws.next();  // the formation's own draw of its trail x
            const long r = draws.next(100);
            formation = static_cast<int>(draws.next(12)) + 31;
            if (r > base + 5 && r <= base + bonusNear) break;
        }
        // A single pole placed on a line, so it draws no turn of its own after the reseed.
        const long seed = seedWhere([](long s) {
            Draws draws(s);
            draws.next();
            return draws.next(20) < 10;
        });
        pin(second);
        run->currentSpace = trail.metres;
        const std::size_t coinsBefore = coinCount();

        srand48(seed);
        float origin = 2000;
        if (trail.formation) {
            field->addYLsprite2(0, 2000);
            origin = field->coinTrailX;
        } else {
            field->addYLsprite(0, 2000);
        }

        EXPECT_EQ(field->coinChance, base + trail.bonus);
        const std::size_t laid = coinCount() - coinsBefore;
        if (!trail.laid) {
            EXPECT_EQ(laid, 0u);
            continue;
        }
        EXPECT_EQ(laid, formationCoins(formation).size()) << "coin formation " << formation;
        float leftmost = 1e9f;
        const auto& coins = run->coinBatchNode()->children();
        for (std::size_t i = coinsBefore; i < coins.size(); ++i)
            leftmost = std::min(leftmost, coins[i]->position().x);
        EXPECT_GE(leftmost, origin + 280) << "behind the obstacle";
    }
}

// ---------------------------------------------------------------- the cull

TEST_F(FieldTest, PolesGoAtMinus12AndAHalfMetresWithTheirBodiesTwoInOneFrameIncluded) {
    Background* field = addField();
    ASSERT_EQ(field->poleList.size(), 3u);
    engine::RefPtr<Sprite> first = field->poleList[0].get();
    auto hazardBodies = [&] { return worldBodies() - coinCount(); };  // new waves may lay coins
    const std::size_t bodies = hazardBodies();

    moveTo(first, -12.49f);
    frames(1, false);
    EXPECT_EQ(field->poleList.size(), 3u);
    moveTo(first, -12.51f);
    frames(1, false);
    ASSERT_EQ(field->poleList.size(), 2u);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(first->getPhysicsBody(), nullptr);
    EXPECT_EQ(hazardBodies(), bodies - 1);

    // The last two past the line in one frame: both go in that frame, the second one's wave is
    // laid from it, and the next wave from that one.
    engine::RefPtr<Sprite> second = field->poleList[0].get();
    engine::RefPtr<Sprite> third = field->poleList[1].get();
    moveTo(second, -13);
    moveTo(third, -13);
    frames(1, false);
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(third->parent(), nullptr);
    for (const engine::RefPtr<Sprite>& pole : field->poleList)
        EXPECT_GT(pole->getPhysicsBody()->GetPosition().x, 0);
    EXPECT_GE(field->poleList.size(), 1u);
    EXPECT_EQ(hazardBodies(), bodies - 3 + field->poleList.size());
}

// ---------------------------------------------------------------- speed

TEST_F(FieldTest, SpeedGoesToEveryPoleAndToNewOnesButNotToSignsOrTorpedoes) {
    Background fresh(run->bodies);
    EXPECT_FLOAT_EQ(fresh.getSudu(), -21);

    Background* field = addField();
    EXPECT_FLOAT_EQ(field->getSudu(), -21);
    field->trackingOn = true;
    field->addJGsprite(1, 1200);
    field->addZDsprite(1, b2Vec2(30, 10));

    field->setSudu(-37.6f);
    EXPECT_EQ(field->fieldSpeed, -37);
    for (const engine::RefPtr<Sprite>& pole : field->poleList)
        EXPECT_FLOAT_EQ(pole->getPhysicsBody()->GetLinearVelocity().x, -37.6f);
    EXPECT_FLOAT_EQ(field->warningList.front()->getPhysicsBody()->GetLinearVelocity().x, 0);
    EXPECT_FLOAT_EQ(field->torpedoList.front()->getPhysicsBody()->GetLinearVelocity().x, -55);

    field->addYLsprite(0, 3000);
    EXPECT_FLOAT_EQ(field->poleList.back()->getPhysicsBody()->GetLinearVelocity().x, -37);
    // The last pole's own speed is the field's.
    field->poleList.back()->setsudu(-50.5f);
    EXPECT_FLOAT_EQ(field->getSudu(), -50);
    EXPECT_EQ(field->fieldSpeed, -50);
}

// ---------------------------------------------------------------- laser pause

TEST_F(FieldTest, PendingLaserWaveStopsNewWavesAndTheRollOnceThenTheFieldSaysItIsClearOnce) {
    hazard_testing::LaserStandIn* laser = addLaser();
    Background* field = addField();
    field->stopAllJGupdate(false);
    // An attack of three signs: the first is on screen, two are to come.
    const long three = seedWhere([](long s) {
        Draws draws(s);
        return draws.next(100) <= 49 && draws.next(4) == 3;
    });
    srand48(three);
    field->sendJGfunction(0);
    ASSERT_EQ(field->warningList.size(), 1u);

    laser->laserPending = true;
    frames(1);
    EXPECT_FALSE(field->warnScheduleOn);
    EXPECT_FALSE(field->isScheduled(&Background::sendJGfunction));
    EXPECT_FALSE(field->isScheduled(&Background::delay2));
    EXPECT_FALSE(field->isScheduled(&Background::delay3));
    // A roll scheduled again during the pending wave is not stopped a second time.
    field->stopAllJGupdate(false);
    frames(1);
    EXPECT_TRUE(field->isScheduled(&Background::sendJGfunction));
    field->stopAllJGupdate(true);

    for (const engine::RefPtr<Sprite>& pole : field->poleList) moveTo(pole, -13);
    frames(1);
    EXPECT_TRUE(field->poleList.empty()) << "no wave is laid while the laser wave is pending";
    EXPECT_EQ(field->childByTag(kTagPole), nullptr);
    EXPECT_FALSE(field->fieldClear) << "the sign is still on screen";

    // The sign launches its torpedo; the field is clear once that has left.
    int clearAt = -1;
    bool torpedoSeen = false;
    for (int frame = 3; frame < 400 && clearAt < 0; ++frame) {
        frames(1);
        torpedoSeen = torpedoSeen || !field->torpedoList.empty();
        if (field->fieldClear) clearAt = frame;
        EXPECT_FALSE(field->fieldClear && !field->torpedoList.empty());
    }
    EXPECT_TRUE(torpedoSeen);
    EXPECT_GT(clearAt, 90);
    EXPECT_TRUE(field->fieldClearSent);
    EXPECT_TRUE(field->warningList.empty());

    field->fieldClear = false;  // the laser layer takes it
    frames(400);
    EXPECT_FALSE(field->fieldClear);
    EXPECT_TRUE(field->warningList.empty()) << "the pending signs of the attack never come";
    EXPECT_TRUE(field->poleList.empty());
}

}  // namespace
