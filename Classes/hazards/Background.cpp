/*
 * Keeps the water ahead of the submarine filled with moving poles and decides when the next ones
 * come. Entering the scene lays the first three; after that update culls the poles that have left
 * on the left, and the cull that leaves a single pole lays the next wave behind it, one pole or a
 * formation, with a roll for coins. New poles take fieldSpeed, which getSudu and setSudu keep in
 * step with the live ones. A pending laser wave stops the laying, so the field drains until update
 * raises fieldClear. Distance, coin trails and the submarine are reached through the parent.
 */
#include "hazards/Background.h"

#include <box2d/box2d.h>

#include <climits>
#include <cstdlib>
#include <iterator>

#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "submarine/LaserFlags.h"
#include "shell/ObstacleSupport.h"
#include "hazards/PoleFormations.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/RandomUtils.h"
#include "shell/RunSeam.h"
#include "shell/RunTags.h"
#include "shell/VisibleRect.h"
#include "submarine/Hero.h"

namespace {

constexpr int kObstacleZ = 1;
constexpr float kPoleCullX = -12.5f;  // metres: the pole's centre 400 points beyond the left edge
constexpr int kCoinKind = 2;
// The trail number passed to the run is 31 plus a draw of 0 to 11, so 31 to 42.
constexpr int kFirstCoinTrail = 31;
constexpr int kCoinTrails = 12;
constexpr int kCoinBaseFrom = 13;
constexpr int kCoinBaseSpread = 11;

// What a wave laid on a cull may be, by distance. Below 500 m every wave is one single pole;
// from there a draw of rollModulus lays a formation when it comes out as formationOn.
struct WaveBand {
    int fromMetres;
    long rollModulus;  // 0: no draw, single poles only
    long formationOn;
    long formations;  // the formation is firstFormation + a draw of this many
    int firstFormation;
};
// The last row whose fromMetres is reached wins, so the rows must stay in rising order. At 700 m
// one draw in five lays one of the formations 0 to 7; from 1000 m one in two lays one of 8 to 20,
// the last index kShapes holds.
constexpr WaveBand kWaveBands[] = {
    {0, 0, 0, 0, 0},
    {500, 5, 0, 8, 0},
    {1000, 2, 1, 13, 8},
};

// The gap after a formation is stretched, by distance.
struct GapStretch {
    int fromMetres, toMetres;
    double factor;
};
// Both ends count and the ranges do not overlap, so at most one factor applies. A gap of 900
// points becomes 1620 at 500 m and 1530 at 5001 m; below 500 m it stays 900.
constexpr GapStretch kGapStretches[] = {{500, 5000, 1.8}, {5001, INT_MAX, 1.7}};

// Coin-trail chance above coinBase, up to and past 500 m.
constexpr int kCoinBonusUpTo = 500;
// With a coinBase of 13 a single pole rolls against 21 at 500 m and against 18 at 501 m.
constexpr int kPoleCoinBonus[] = {8, 5};
constexpr int kFormationCoinBonus[] = {10, 5};

constexpr const char* kStartBasePicture = "backGround/Scene1/dovrakeljidi.png";
constexpr double kStartBaseShare = 1.8;
constexpr float kFirstWaveCoinWidths = 22;

// Plain functions rather than member pointers: UBSan misreads an array of those.
using Shape = void (*)(Background&, int);
// The position in this table is the formation's number, so moving an entry changes what the wave
// bands lay. The lambdas capture nothing, which lets them convert to plain function pointers.
constexpr Shape kShapes[] = {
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

engine::Size visibleSize() {
    return VisibleRect::getVisibleRect().size;
}

// A wave's spacing or gap: from 3.5/4 of the width to the whole width.
int spacingDraw() {
    const double w = visibleSize().width;
    return Background::GetRandomInteger(static_cast<int>(w * 3.5 / 4), static_cast<int>(w));
}

}  // namespace

Background::Background(BodyRegistry* bodies) : bodies(bodies) {}

// Members are destroyed after this body has run, so the registry is still held while the children
// go.
Background::~Background() {
    unscheduleAllSelectors();
    removeAllChildrenWithCleanup(true);
}

// ---------------------------------------------------------------- lifecycle

void Background::onEnter() {
    Node::onEnter();
    application = AppDelegate::shared();

    // Seeding comes before the first draw, so coinBase and the places of the first poles follow
    // from this seed.
    reseedWithCurrentSecond();
    coinChance = static_cast<int>(lrand48() % kCoinBaseSpread) + kCoinBaseFrom;
    coinBase = coinChance;

    engine::SpriteFrameCache& frames = barrierFrames();
    // The lengths must be known before the call of addYLsprite below, which places its poles by
    // heightMiddle.
    heightMiddle = frameSize(frames, "barrierZ1.png").height;
    heightShort = frameSize(frames, "barrierD1.png").height;
    heightLong = frameSize(frames, "barrierC1.png").height;

    firstWaveCount = 2;
    // Created for its width alone and never added to the scene; a missing picture counts as width
    // 0.
    engine::RefPtr<engine::Sprite> startBase = engine::Sprite::create(kStartBasePicture);
    const auto base = static_cast<float>((startBase ? startBase->contentSize().width : 0) * kStartBaseShare);
    engine::SpriteFrameCache& coins = Jbframecache ? *Jbframecache : engine::SpriteFrameCache::instance();
    const float coin = frameSize(coins, "coinJ1.png").width;
    // Puts the first pole well past the start base: with a base 500 points wide and a coin of 40
    // it is laid at 22 * 40 + 1.8 * 500 = 1780.
    addYLsprite(firstWaveCount, static_cast<int>(kFirstWaveCoinWidths * coin + base));

    lastWasFormation = false;
    trackingOn = false;
    fieldClear = false;
    fieldClearSent = false;
    // Set although no timer is started here, so that the first pending laser wave makes update
    // call stopAttacks.
    warnScheduleOn = true;
    warnMode = 0;
    glideOn = false;
    signHalfWidth = frameSize(frames, "gantanhao1.png").width / 2;
    scheduleUpdate();
}

void Background::onExit() {
    Node::onExit();
    poleList.clear();
    warningList.clear();
    torpedoList.clear();
    flamePairs.clear();
}

void Background::update(float dt) {
    (void)dt;
    const std::size_t poles = cullPoles();
    // The flag drops in the first frame that sees the laser wave, which keeps stopAttacks from
    // being called again every frame.
    if (warnScheduleOn && laserPending()) {
        warnScheduleOn = false;
        stopAttacks();
    }
    const std::size_t signs = moveSigns();
    const std::size_t torpedoes = cullTorpedoes();
    // The counts are taken after this frame's culls, and the pole count includes a wave just laid.
    // The laser layer consumes fieldClear, so without fieldClearSent it would be raised again for
    // the same wave.
    if (!fieldClearSent && poles == 0 && signs == 0 && torpedoes == 0 && laserPending()) {
        fieldClearSent = true;
        fieldClear = true;
    }
}

// ---------------------------------------------------------------- speed

float Background::getSudu() {
    // The search runs from the back and stops at the first pole it meets. Reading also writes
    // fieldSpeed, cut to a whole number: a pole at -21.7 gives -21, and the next poles are laid
    // with that.
    const std::vector<engine::Node*>& all = children();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->tag() == kTagPole)
            if (auto* pole = dynamic_cast<Sprite*>(*it)) {
                fieldSpeed = static_cast<int>(pole->getsudu());
                break;
            }
    return static_cast<float>(fieldSpeed);
}

void Background::setSudu(float v) {
    const std::vector<engine::Node*>& all = children();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->tag() == kTagPole)
            if (auto* pole = dynamic_cast<Sprite*>(*it)) pole->setsudu(v);
    // Live poles move at exactly v, later ones at its whole part: after -25.6 new poles start at
    // -25.
    fieldSpeed = static_cast<int>(v);
}

// ---------------------------------------------------------------- waves

int Background::GetRandomInteger(int lo, int hi) {
    return GetRanInteger(lo, hi);
}

// A wave follows the cull that leaves exactly one pole. Of the first three poles, the first cull
// leaves two and lays nothing; the second leaves one and lays a wave behind it. A field that has
// run empty, as it does for a laser wave, is not refilled from here.
std::size_t Background::cullPoles() {
    // Over a copy: a cull shortens the list and a new wave lengthens it, and neither may make the
    // walk skip or overrun a pole.
    const std::vector<engine::RefPtr<Sprite>> walk = poleList;
    for (const engine::RefPtr<Sprite>& pole : walk) {
        const b2Body* body = pole->getPhysicsBody();
        // A pole without a body is not spared by this test: it is culled at once, wherever it
        // stands.
        if (body && body->GetPosition().x >= kPoleCullX) continue;
        // The copy still holds a reference, so the pole outlives its place in poleList and can be
        // detached on the next line.
        std::erase(poleList, pole);
        pole->removeFromParentAndCleanup(true);  // its body goes with it
        // Tested inside the loop, because several poles may go in one frame and a test after it
        // could miss the moment when one is left.
        if (poleList.size() == 1 && !laserPending()) layNextWave();
    }
    return poleList.size();
}

void Background::layNextWave() {
    // Needs a non-empty poleList; cullPoles calls this with one pole left.
    const Sprite& last = *poleList.back();
    const b2Body* body = last.getPhysicsBody();
    const float from = body ? kPtmRatio * body->GetPosition().x : last.position().x;
    const int d = currentSpace();

    const WaveBand* band = &kWaveBands[0];
    for (const WaveBand& b : kWaveBands)
        if (d >= b.fromMetres) band = &b;
    // -1 means that no draw was made, as happens below 500 m.
    const long roll = band->rollModulus ? lrand48() % band->rollModulus : -1;
    int gap = spacingDraw();
    // lastWasFormation still describes the previous wave here and is updated at the end of the
    // method, so the stretch falls behind a formation and not in front of it.
    if (lastWasFormation)
        for (const GapStretch& stretch : kGapStretches)
            if (d >= stretch.fromMetres && d <= stretch.toMetres)
                gap = static_cast<int>(gap * stretch.factor);
    const bool formation = band->rollModulus && roll == band->formationOn;
    const int formationIndex =
        formation ? static_cast<int>(lrand48() % band->formations) + band->firstFormation : 0;

    // Counted from where the last pole is now: with that pole at 300 and a gap of 900 the wave
    // starts at 1200.
    const int x = static_cast<int>(static_cast<float>(gap) + from);
    if (formation)
        addYLsprite2(formationIndex, x);
    else
        addYLsprite(0, x);
    lastWasFormation = formation;
}

void Background::addYLsprite(int n, int x) {
    const engine::Size visible = visibleSize();
    const float h = visible.height;
    const float m = heightMiddle;
    const int spacing = spacingDraw();
    for (int i = 0; i <= n; ++i) {
        const int px = x + i * spacing;
        const long place = lrand48() % 20;
        float y = 0;
        int orient = -1;
        // Ten of the twenty draws put the pole near an edge, five at the bottom and five at the
        // top. The other ten place it freely in between and leave orient at -1.
        if (place < 10) {
            const bool lower = place < 5;
            orient = static_cast<int>(lrand48() % 2);  // 0 upright, 1 lying
            // A ninth of the height is the margin at both edges. With h 720 and m 200 an upright
            // pole is centred at 180 or 540, so that its end meets the margin, and a lying one at
            // 96 or about 627.
            if (orient == 0)
                y = lower ? h / 9 + m / 2 : h - h / 9 - m / 2;
            else
                y = lower ? static_cast<float>(1.2 * h / 9) : static_cast<float>(0.98 * (h - h / 9));
        } else {
            // With the same numbers the draw runs from 213 to 506.
            y = static_cast<float>(GetRandomInteger(static_cast<int>(h / 9 + 2 * m / 3),
                                                    static_cast<int>(h - h / 9 - 2 * m / 3)));
        }
        auto* pole = new Sprite(bodies, {.speed = static_cast<float>(fieldSpeed), .orient = orient});
        pole->autorelease();
        pole->setPosition(static_cast<float>(px), y);
        addChild(pole, kObstacleZ, kTagPole);
        poleList.emplace_back(pole);
        // The parent lays the coin trails, so without one the method ends here, after its first
        // pole.
        if (!parent()) return;
        rollCoinTrail(static_cast<float>(px), kPoleCoinBonus[0], kPoleCoinBonus[1]);
    }
}

void Background::addYLsprite2(int index, int x) {
    // Cleared first, so that an index which lays no poles does not reuse the x of the previous
    // formation.
    coinTrailX = 0;
    if (index >= 0 && index < static_cast<int>(std::size(kShapes))) kShapes[index](*this, x);
    rollCoinTrail(coinTrailX, kFormationCoinBonus[0], kFormationCoinBonus[1]);
}

void Background::rollCoinTrail(float x, int bonusNear, int bonusFar) {
    const int d = currentSpace();
    const long r = lrand48() % 100;
    // Computed from coinBase each time, so the bonuses do not add up from roll to roll. A draw
    // equal to coinChance still passes: at 21, the 22 values 0 to 21 out of 100 lay a trail.
    coinChance = coinBase + (d <= kCoinBonusUpTo ? bonusNear : bonusFar);
    if (r > coinChance) return;
    const int formation = static_cast<int>(lrand48() % kCoinTrails) + kFirstCoinTrail;
    if (RunSeam* layer = run()) layer->addNewJbWay(kCoinKind, formation, engine::Vec2(x, 0));
}

void Background::layFormation(int index, int x0) {
    const engine::Size visible = visibleSize();
    const std::vector<FormationPole> poles =
        formationPoles(index, x0, visible.width, visible.height, {heightShort, heightMiddle, heightLong});
    if (poles.empty()) return;
    for (const FormationPole& laid : poles) {
        auto* pole = new Sprite(bodies, {.speed = static_cast<float>(fieldSpeed),
                                         .isFormationPole = true,
                                         .startAngle = laid.startAngle,
                                         .barrierType = laid.barrierType,
                                         .isFixed = laid.isFixed});
        pole->autorelease();
        pole->setPosition(laid.position);
        addChild(pole, kObstacleZ, kTagPole);
        poleList.emplace_back(pole);
    }
    const int r = spacingDraw();
    // The trail starts a fifth of a spacing beyond the last entry of the list, wherever that pole
    // stands: a draw of 900 puts it 180 points further right.
    coinTrailX = poles.back().position.x + static_cast<float>(r / 5);
}

// Like the twenty methods after it, this passes on its own number, which must match its place in
// kShapes.
void Background::addShape0(int x0) {
    layFormation(0, x0);
}
void Background::addShape1(int x0) {
    layFormation(1, x0);
}
void Background::addShape2(int x0) {
    layFormation(2, x0);
}
void Background::addShape3(int x0) {
    layFormation(3, x0);
}
void Background::addShape4(int x0) {
    layFormation(4, x0);
}
void Background::addShape5(int x0) {
    layFormation(5, x0);
}
void Background::addShape6(int x0) {
    layFormation(6, x0);
}
void Background::addShape7(int x0) {
    layFormation(7, x0);
}
void Background::addShape8(int x0) {
    layFormation(8, x0);
}
void Background::addShape9(int x0) {
    layFormation(9, x0);
}
void Background::addShape10(int x0) {
    layFormation(10, x0);
}
void Background::addShape11(int x0) {
    layFormation(11, x0);
}
void Background::addShape12(int x0) {
    layFormation(12, x0);
}
void Background::addShape13(int x0) {
    layFormation(13, x0);
}
void Background::addShape14(int x0) {
    layFormation(14, x0);
}
void Background::addShape15(int x0) {
    layFormation(15, x0);
}
void Background::addShape16(int x0) {
    layFormation(16, x0);
}
void Background::addShape17(int x0) {
    layFormation(17, x0);
}
void Background::addShape18(int x0) {
    layFormation(18, x0);
}
void Background::addShape19(int x0) {
    layFormation(19, x0);
}
void Background::addShape20(int x0) {
    layFormation(20, x0);
}

// ---------------------------------------------------------------- the run layer and its children

RunSeam* Background::run() const {
    return asRun(parent());
}

// Looked up on each call and not kept, so the laser layer may come and go during the run.
bool Background::laserPending() const {
    // No laser layer (yet): no wave is pending.
    const auto* flags =
        parent() ? dynamic_cast<const LaserFlags*>(parent()->childByTag(kTagLaserLayer)) : nullptr;
    return flags && flags->laserPending;
}

// Null without a parent, without a hero under its tag, or while the hero has no body; callers must
// test for it.
b2Body* Background::heroBody() const {
    auto* hero = parent() ? dynamic_cast<Hero*>(parent()->childByTag(kTagHero)) : nullptr;
    return hero ? hero->getPhysicsBody() : nullptr;
}

// Without a run the distance is 0, which selects single poles, an unstretched gap and the larger
// coin bonus.
int Background::currentSpace() const {
    const RunSeam* layer = run();
    return layer ? layer->getCurrentSpace() : 0;
}
