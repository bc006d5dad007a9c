// The run layer's coin operations: one coin with its body and spin, the coins' speed, the magnet's
// reach test, the sparkle of a collected coin, and the placement of the coin formations.
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/actions/Animation.h"
#include "engine/core/Clock.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "run/GameMain.h"
#include "shell/Globals.h"
#include "shell/VisibleRect.h"
#include "submarine/BodyFollower.h"
#include "submarine/BodyRegistry.h"
#include "submarine/CCCcoin.h"
#include "submarine/CoinFormations.h"

namespace {

// setPhysices attaches the spin action to coins of this kind and to no other.
constexpr int kSpinningKind = 2;
// The range is inclusive: frames 2 to 8 at 0.1 s each make a 0.7 s pass. coinJ1, the frame
// formation coins are created with, is not part of the loop.
constexpr int kFirstSpinFrame = 2;
constexpr int kLastSpinFrame = 8;
constexpr float kSpinFrameSeconds = 0.1f;
constexpr const char* kFormationFrame = "coinJ1.png";
constexpr const char* kSparkleFrame = "JBxg.png";
// Coins sit one z level above the sparkles in the same batch, so a sparkle is drawn behind the
// coins it drifts past.
constexpr int kCoinZ = 1;
constexpr int kSparkleZ = 0;
constexpr float kSparkleSeconds = 0.5f;

constexpr float kCoinDensity = 0.2f;

// Every game draw comes from the one generator, reseeded with the current second.
void reseed() {
    // Seeding restarts the sequence, so draws made after two reseeds within the same second begin
    // with the same lrand48 value.
    srand48(static_cast<long>(static_cast<unsigned>(engine::currentTime())));
}

// Uses the cache in the global Jbframecache when it is set and the shared instance otherwise, so
// lookups work either way.
engine::SpriteFrameCache& coinFrames() {
    return Jbframecache ? *Jbframecache : engine::SpriteFrameCache::instance();
}

// A delay of spinGroup hundredths, then the seven spin frames, for ever.
engine::Action* coinSpin(int spinGroup) {
    std::vector<engine::SpriteFrame*> frames;
    // A frame the cache lacks is skipped, which shortens the loop instead of leaving a gap in it.
    for (int n = kFirstSpinFrame; n <= kLastSpinFrame; ++n)
        if (engine::SpriteFrame* frame = coinFrames().spriteFrameByName("coinJ" + std::to_string(n) + ".png"))
            frames.push_back(frame);
    engine::Animation* animation = engine::Animation::create(frames, kSpinFrameSeconds);
    engine::Animate* animate = animation ? engine::Animate::create(animation) : nullptr;
    if (!animate) return nullptr;
    // spinGroup 25 gives a delay of 0.25 s. The delay is inside the repeated sequence, so it comes
    // back before each pass: with all seven frames that coin repeats every 0.95 s, while group 0
    // repeats every 0.7 s.
    auto delay = static_cast<float>(spinGroup * 0.01);
    engine::Action* spin =
        engine::RepeatForever::create(engine::Sequence::create({engine::DelayTime::create(delay), animate}));
    if (spin) spin->setTag(kTagCoinSpin);
    return spin;
}

// Turns a coin's grid cell into points. The gaps are added on top of the column offset: with x0
// 300, 36-point cells and a letter gap of 52, column 3 with one letter gap and no word gap lands
// at 300 + 108 + 52 = 460. With y0 260, row 2 lands at 332.
engine::Vec2 formationPoint(int formation, int index, int cellWidth, int cellHeight, float y0, float x0,
                            float letterGap, float wordGap) {
    const std::vector<FormationCoin>& coins = formationCoins(formation);
    // An index outside the formation yields (0, 0), which looks like any other point, so callers
    // must keep to the formation's size themselves.
    if (index < 0 || index >= static_cast<int>(coins.size())) return {0, 0};
    const FormationCoin& coin = coins[index];
    float x = x0 + static_cast<float>(coin.column * cellWidth) + coin.letterGaps * letterGap +
              coin.wordGaps * wordGap;
    float y = y0 + static_cast<float>(coin.row * cellHeight);
    return {x, y};
}

using Builder = engine::Vec2 (*)(int, int, int, float, float, float, float);
// Indexed by formation - kFirstCoinFormation, so the order must follow the formation numbers. The
// entries are plain function pointers, which is why the getjbposition methods have to be static.
constexpr Builder kBuilders[] = {
    &GameMain::getjbposition_30, &GameMain::getjbposition_31, &GameMain::getjbposition_32,
    &GameMain::getjbposition_33, &GameMain::getjbposition_34, &GameMain::getjbposition_35,
    &GameMain::getjbposition_36, &GameMain::getjbposition_37, &GameMain::getjbposition_38,
    &GameMain::getjbposition_39, &GameMain::getjbposition_40, &GameMain::getjbposition_41,
    &GameMain::getjbposition_42,
};
// Checks the number of entries, not their order: two swapped builders would still compile and lay
// out one formation with another's points.
static_assert(std::size(kBuilders) == kLastCoinFormation - kFirstCoinFormation + 1);

}  // namespace

// ---------------------------------------------------------------- random start rows and columns

int NGetRandomInteger(int a, int b) {
    reseed();
    if (a > b) b = a;
    // Both ends are included: for 10 and 12 the remainder of 3 is 0 to 2, giving 10 to 12. When a
    // exceeds b the range has shrunk to one value and the result is a. Widening to long comes
    // before the subtraction, not after it.
    return a + static_cast<int>(lrand48() % (static_cast<long>(b) - a + 1));
}

int NGetRandomIntegerH() {
    reseed();
    const float h = VisibleRect::getVisibleRect().size.height;
    // 260, 360, 520, 340 and 380 points for H = 720.
    const float heights[] = {h / 4 + h / 9, (h + h) / 4, h * 3 / 4 - h / 36, (h + h) / 4 - h / 36,
                             (h + h) / 4 + h / 36};
    return static_cast<int>(heights[lrand48() % 5]);
}

// ---------------------------------------------------------------- coins

engine::SpriteBatchNode* GameMain::coinBatchNode() const {
    // Gives null both when no child carries the tag and when that child is of another type; the
    // callers here test for it and then do nothing.
    return dynamic_cast<engine::SpriteBatchNode*>(childByTag(kTagCoinBatch));
}

// Builds one coin in a fixed order: into the batch, placed, set spinning, then given a body that
// moves at the current coin speed.
void GameMain::setPhysices(const std::string& frameName, engine::Vec2 position, int kind, int spinGroup) {
    engine::SpriteBatchNode* batch = coinBatchNode();
    if (!batch || !world) return;
    CCCcoin* coin = CCCcoin::initSefCoin(frameName, kind);
    if (!coin) return;
    // The tag is what setJbsudu later uses to tell coins from sparkles.
    batch->addChild(coin, kCoinZ, kTagCoin);
    // A frame of another sheet is refused by the batch: the coin goes with the pool, bodiless.
    if (coin->parent() != batch) return;
    coin->setPosition(position);
    if (kind == kSpinningKind)
        if (engine::Action* spin = coinSpin(spinGroup)) coin->runAction(spin);

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.allowSleep = true;
    // Box2D works in metres and sprites in points, so the position is divided by kPtmRatio to make
    // body and sprite start at the same place.
    bodyDef.position.Set(position.x / kPtmRatio, position.y / kPtmRatio);
    bodyDef.angle = 0;
    coin->setPhysicsBody(bodies->createBody(bodyDef, coin));
    b2Body* body = coin->getPhysicesBody();
    // Without a body the coin stays in the batch as a plain sprite; setJbsudu skips it.
    if (!body) return;

    b2PolygonShape box;
    // SetAsBox takes half extents, so a 36-point cell passes 18 points converted to metres. The
    // box follows the formation cell, not the size of the picture, and therefore depends on the
    // cell fields being set beforehand.
    box.SetAsBox(coinCellWidth / 2.0f / kPtmRatio, coinCellHeight / 2.0f / kPtmRatio);
    const b2FixtureDef fixtureDef = worldSensorFixture(&box, kCoinDensity, 0);
    // Box2D copies the shape into the fixture, so the local box may go out of scope afterwards.
    body->CreateFixture(&fixtureDef);

    // Starting at the stored speed keeps a new coin level with those already moving.
    body->SetLinearVelocity(b2Vec2(coinSpeed, 0));
}

void GameMain::setJbsudu(float speed) {
    // Stored before the batch is looked up, so coins created later take the new speed even when
    // there is no batch yet.
    coinSpeed = speed;
    engine::SpriteBatchNode* batch = coinBatchNode();
    if (!batch) return;
    for (engine::Node* child : batch->children()) {
        if (child->tag() != kTagCoin) continue;  // sparkles have no body
        auto* coin = dynamic_cast<CCCcoin*>(child);
        if (coin && coin->getPhysicesBody()) coin->getPhysicesBody()->SetLinearVelocity(b2Vec2(speed, 0));
    }
}

// The limit is inclusive: offsets of 3 and 4 are within a radius of 5. Both points and the radius
// must be in the same unit.
bool GameMain::judgeDistance(b2Vec2 a, b2Vec2 b, float radius) {
    float dx = std::fabs(b.x - a.x);
    float dy = std::fabs(b.y - a.y);
    return std::sqrt(dx * dx + dy * dy) <= radius;
}

void GameMain::removeCoin(CCCcoin* coin) {
    // The coin's cleanup takes its body with it.
    if (coin) coin->removeFromParentAndCleanup(true);
}

// Shows a short-lived sprite that drifts, tints and shrinks to a twentieth of its size at once,
// then removes itself.
void GameMain::addJBsunny(engine::Vec2 position) {
    engine::SpriteBatchNode* batch = coinBatchNode();
    if (!batch) return;
    reseed();
    long r1 = lrand48();
    long r2 = lrand48();
    // The drift is 0 to 79 points in y and 0 to 59 in x, so neither offset is negative.
    auto dy = static_cast<float>(r1 % 80);
    auto dx = static_cast<float>(r2 % 60);

    engine::Sprite* sparkle = engine::Sprite::createWithSpriteFrameName(kSparkleFrame);
    if (!sparkle) return;
    sparkle->setPosition(position);
    // Added without kTagCoin, which keeps it out of the speed updates.
    batch->addChild(sparkle, kSparkleZ);
    // Runs last in the sequence, after the 0.5 s effects end; without it finished sparkles would
    // pile up in the batch.
    engine::CallFuncN* end = engine::CallFuncN::create(this, &GameMain::xiaoshiJBsun);
    sparkle->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::TintTo::create(kSparkleSeconds, 255, 240, 0),
                                engine::MoveTo::create(kSparkleSeconds, position + engine::Vec2(dx, dy)),
                                engine::ScaleBy::create(kSparkleSeconds, 0.05f)}),
         end}));
}

void GameMain::xiaoshiJBsun(engine::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

// ---------------------------------------------------------------- formations

void GameMain::addNewJbWay(int kind, int formation, engine::Vec2 origin) {
    engine::Vec2 from = origin;
    isWhichCoinAdd(kind, formation, from);
}

// Draws one start point for the whole formation and then creates its coins one by one. Of origin,
// only x is used; the height comes from the random draw.
void GameMain::isWhichCoinAdd(int kind, int formation, engine::Vec2 origin) {
    reseed();
    // These fields must be set before the loop, since the builders receive them and setPhysices
    // sizes the bodies from them. They are set even when the formation number is then rejected.
    coinCellWidth = 36;
    coinCellHeight = 36;
    coinLetterGap = 52;
    coinWordGap = 72;
    // Also guards the kBuilders lookup below against an index outside the table.
    if (formation < kFirstCoinFormation || formation > kLastCoinFormation) return;

    const engine::Size visible = VisibleRect::getVisibleRect().size;
    const float h = visible.height;
    float y0 = 0;
    // For a height of 720 this formation starts between 90 and 360.
    if (formation == 40)
        y0 = static_cast<float>(NGetRandomInteger(static_cast<int>(h / 8), static_cast<int>(h / 2)));
    else if (formation == 41)  // the lower bound is the larger: always the top row
        y0 = static_cast<float>(NGetRandomInteger(static_cast<int>(h - h / 8), static_cast<int>(h / 2)));
    else
        y0 = static_cast<float>(NGetRandomIntegerH());

    const double w = visible.width;
    int r = NGetRandomInteger(static_cast<int>(w * 3.5 / 4), static_cast<int>(w));
    // r / 4 is an integer division: for a width of 1280, r lies in 1120 to 1280, so the formation
    // starts 280 to 320 points right of origin.x.
    float x0 = origin.x + static_cast<float>(r / 4);

    const Builder builder = kBuilders[formation - kFirstCoinFormation];
    const std::vector<FormationCoin>& coins = formationCoins(formation);
    // The same i selects the position and the spin group, so the builder has to read the same coin
    // list as this loop.
    for (int i = 0; i < static_cast<int>(coins.size()); ++i) {
        engine::Vec2 position = builder(i, coinCellWidth, coinCellHeight, y0, x0,
                                        static_cast<float>(coinLetterGap), static_cast<float>(coinWordGap));
        setPhysices(kFormationFrame, position, kind, coins[i].spinGroup);
    }
}

// Each of these methods binds one formation number to formationPoint, giving the table entries a
// common signature.
engine::Vec2 GameMain::getjbposition_30(int index, int cellWidth, int cellHeight, float y0, float x0,
                                        float letterGap, float wordGap) {
    return formationPoint(30, index, cellWidth, cellHeight, y0, x0, letterGap, wordGap);
}

engine::Vec2 GameMain::getjbposition_31(int index, int cellWidth, int cellHeight, float y0, float x0,
                                        float letterGap, float wordGap) {
    return formationPoint(31, index, cellWidth, cellHeight, y0, x0, letterGap, wordGap);
}

engine::Vec2 GameMain::getjbposition_32(int index, int cellWidth, int cellHeight, float y0, float x0,
                                        float letterGap, float wordGap) {
    return formationPoint(32, index, cellWidth, cellHeight, y0, x0, letterGap, wordGap);
}

engine::Vec2 GameMain::getjbposition_33(int index, int cellWidth, int cellHeight, float y0, float x0,
                                        float letterGap, float wordGap) {
    return formationPoint(33, index, cellWidth, cellHeight, y0, x0, letterGap, wordGap);
}

engine::Vec2 GameMain::getjbposition_34(int index, int cellWidth, int cellHeight, float y0, float x0,
                                        float letterGap, float wordGap) {
    return formationPoint(34, index, cellWidth, cellHeight, y0, x0, letterGap, wordGap);
}

engine::Vec2 GameMain::getjbposition_35(int index, int cellWidth, int cellHeight, float y0, float x0,
                                        float letterGap, float wordGap) {
    return formationPoint(35, index, cellWidth, cellHeight, y0, x0, letterGap, wordGap);
}

engine::Vec2 GameMain::getjbposition_36(int index, int cellWidth, int cellHeight, float y0, float x0,
                                        float letterGap, float wordGap) {
    return formationPoint(36, index, cellWidth, cellHeight, y0, x0, letterGap, wordGap);
}

engine::Vec2 GameMain::getjbposition_37(int index, int cellWidth, int cellHeight, float y0, float x0,
                                        float letterGap, float wordGap) {
    return formationPoint(37, index, cellWidth, cellHeight, y0, x0, letterGap, wordGap);
}

engine::Vec2 GameMain::getjbposition_38(int index, int cellWidth, int cellHeight, float y0, float x0,
                                        float letterGap, float wordGap) {
    return formationPoint(38, index, cellWidth, cellHeight, y0, x0, letterGap, wordGap);
}

engine::Vec2 GameMain::getjbposition_39(int index, int cellWidth, int cellHeight, float y0, float x0,
                                        float letterGap, float wordGap) {
    return formationPoint(39, index, cellWidth, cellHeight, y0, x0, letterGap, wordGap);
}

engine::Vec2 GameMain::getjbposition_40(int index, int cellWidth, int cellHeight, float y0, float x0,
                                        float letterGap, float wordGap) {
    return formationPoint(40, index, cellWidth, cellHeight, y0, x0, letterGap, wordGap);
}

// From isWhichCoinAdd with a height of 720, y0 arrives as 630, so row 1 of 36-point cells lies at
// 666.
engine::Vec2 GameMain::getjbposition_41(int index, int cellWidth, int cellHeight, float y0, float x0,
                                        float letterGap, float wordGap) {
    return formationPoint(41, index, cellWidth, cellHeight, y0, x0, letterGap, wordGap);
}

// A further formation needs its own method like this one, a matching entry at the end of kBuilders
// and a higher kLastCoinFormation; the static_assert fails if the last two disagree.
engine::Vec2 GameMain::getjbposition_42(int index, int cellWidth, int cellHeight, float y0, float x0,
                                        float letterGap, float wordGap) {
    return formationPoint(42, index, cellWidth, cellHeight, y0, x0, letterGap, wordGap);
}
