#include "hazards/LaserLayer.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/actions/Animation.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "hazards/Background.h"
#include "shell/AppDelegate.h"
#include "shell/ObstacleSupport.h"
#include "shell/RandomUtils.h"
#include "shell/RunSeam.h"
#include "shell/RunTags.h"
#include "shell/VisibleRect.h"
#include "submarine/LaserPartners.h"

namespace {

constexpr int kEmitterZ = 2;
constexpr int kBeamZ = 1;
constexpr const char* kBeamPicture = "laser/laser9.png";
constexpr const char* kGlowPicture = "laser/laser10.png";
constexpr const char* kEmitterFrame = "laser1.png";
constexpr int kChargeFrames = 8;
constexpr const char* kLaserSound = "soundfx/15jg.ogg";

// The arming roll arms a wave on a draw of 0 to kArmUpTo out of 100.
constexpr long kArmUpTo = 20;
constexpr int kMostLanes = 4;

// The wave's timeline, in seconds.
struct WaveTimings {
    float slideIn = 2;
    float chargeFrame = 0.05f;
    float charge = 0.38f;  // from the charge to the first beam
    float laneStagger = 0.1f;
    float blinkHalf = 0.5f;
    unsigned blinks = 3;
    float slideOut = 1;
};
constexpr WaveTimings kWave;

// Where the emitters slide from and to, as shares of the width.
constexpr float kEmitterStartShare = 1.0f / 64;
constexpr double kEmitterInsetShare = 1.012 / 37;
constexpr float kEmitterOutBeyond = 100;  // points beyond either edge at the slide-out

// The rolls the end of a wave restarts, in seconds. The attack roll goes by the distance then:
// the first band that holds it.
constexpr float kLaserRollSeconds = 10;
constexpr float kPropsRollSeconds = 4;
struct AttackRollBand {
    int fromMetres, toMetres;
    float seconds;
};
constexpr AttackRollBand kAttackRollsAfterWave[] = {{501, 999, 15}, {INT_MIN, INT_MAX, 8}};
constexpr int kPolesAfterWave = 2;       // addYLsprite's n: three single poles
constexpr double kPolesFromShare = 1.1;  // of the width, from the left edge

// The lane patterns. A lane is at a share of the height in sixteenths, or drawn between two such
// shares (GetRanInteger, bounds as given even where reversed), or a number of beam heights from
// the lane before it. A lane count with several patterns draws one of them.
enum class LaneRule { Sixteenths, Drawn, Step };
struct Lane {
    LaneRule rule;
    double a;  // sixteenths, the drawn lane's lower bound in sixteenths, or beam heights
    double b;  // the drawn lane's upper bound in sixteenths
};
struct LanePattern {
    int lanes;
    Lane lane[kMostLanes];
};
constexpr LanePattern kLanePatterns[] = {
    {1, {{LaneRule::Sixteenths, 8, 0}}},
    {1, {{LaneRule::Sixteenths, 12, 0}}},
    {1, {{LaneRule::Sixteenths, 4, 0}}},
    {2, {{LaneRule::Drawn, 12, 8}, {LaneRule::Drawn, 4, 6}}},
    {3, {{LaneRule::Sixteenths, 13, 0}, {LaneRule::Step, -1, 0}, {LaneRule::Step, -1, 0}}},
    {3, {{LaneRule::Sixteenths, 3, 0}, {LaneRule::Step, 1, 0}, {LaneRule::Step, 1, 0}}},
    {4,
     {{LaneRule::Sixteenths, 11, 0},
      {LaneRule::Step, -0.9, 0},
      {LaneRule::Step, -0.9, 0},
      {LaneRule::Step, -0.9, 0}}},
    {4,
     {{LaneRule::Sixteenths, 14, 0},
      {LaneRule::Step, -0.9, 0},
      {LaneRule::Sixteenths, 2, 0},
      {LaneRule::Step, 0.9, 0}}},
};

// The beam's strip in metres, counter-clockwise: slightly lower and longer on the left.
const b2Vec2 kBeamStrip[] = {{16.5f, 0.5625f}, {-16.75f, 0.5f}, {-16.8125f, -0.375f}, {16.375f, -0.25f}};

float attackRollSeconds(int metres) {
    for (const AttackRollBand& band : kAttackRollsAfterWave)
        if (metres >= band.fromMetres && metres <= band.toMetres) return band.seconds;
    return kAttackRollsAfterWave[std::size(kAttackRollsAfterWave) - 1].seconds;
}

engine::Size visibleSize() {
    return VisibleRect::getVisibleRect().size;
}

float sixteenths(float h, double n) {
    return h * static_cast<float>(n) / 16;
}

std::vector<float> drawLanes(int lanes, float h, float beam) {
    std::vector<const LanePattern*> patterns;
    for (const LanePattern& pattern : kLanePatterns)
        if (pattern.lanes == lanes) patterns.push_back(&pattern);
    std::vector<float> ys;
    if (patterns.empty()) return ys;
    const LanePattern& pattern =
        patterns.size() == 1 ? *patterns.front() : *patterns[lrand48() % static_cast<long>(patterns.size())];
    for (int i = 0; i < pattern.lanes; ++i) {
        const Lane& lane = pattern.lane[i];
        switch (lane.rule) {
            case LaneRule::Sixteenths:
                ys.push_back(sixteenths(h, lane.a));
                break;
            case LaneRule::Drawn:
                ys.push_back(static_cast<float>(GetRanInteger(static_cast<int>(sixteenths(h, lane.a)),
                                                              static_cast<int>(sixteenths(h, lane.b)))));
                break;
            case LaneRule::Step:
                ys.push_back(static_cast<float>(ys.back() + lane.a * beam));
                break;
        }
    }
    return ys;
}

engine::SpriteFrame* chargeFrame(int n) {
    return barrierFrames().spriteFrameByName("laser" + std::to_string(n) + ".png");
}

// A picture loaded by name leaves the texture cache once its sprite holds it.
engine::Sprite* pictureSprite(const char* file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    engine::TextureCache::instance().removeTextureForKey(file);
    return sprite;
}

// The blinks of a beam (a fade in, then out) or of its glow (out, then in), 3 s in all.
engine::FiniteTimeAction* blinks(engine::ActionInterval* first, engine::ActionInterval* then) {
    return engine::Repeat::create(engine::Sequence::create({first, then}), kWave.blinks);
}

}  // namespace

LaserLayer::LaserLayer(BodyRegistry* bodies) : bodies(bodies) {
    laserPending = false;
    waveStarted = false;
}

LaserLayer::~LaserLayer() {
    laneYs.clear();
    beamBodies.clear();
    glowBodies.clear();
    unscheduleAllSelectors();
    removeAllChildrenWithCleanup(true);
}

LaserLayer* LaserLayer::initLayer(BodyRegistry* bodies) {
    auto* layer = new LaserLayer(bodies);
    layer->autorelease();
    layer->init();
    layer->initDialogLayer();
    return layer;
}

void LaserLayer::initDialogLayer() {
    application = AppDelegate::shared();
    if (!application) return;
    reseedWithCurrentSecond();
    scheduleUpdate();
}

void LaserLayer::onExit() {
    loops_.stopAll();
    laserSoundId = 0;
    Layer::onExit();
}

// ---------------------------------------------------------------- the handshake

void LaserLayer::update(float dt) {
    (void)dt;
    if (polesOwed_ && !laserPending && !crashHoldsRolls())
        if (Background* obstacles = field()) layPolesAfterWave(*obstacles);
    if (!laserPending) return;
    if (Background* obstacles = field(); obstacles && obstacles->fieldClear) {
        obstacles->fieldClear = false;
        fieldClearSeen = true;
    }
    if (PropsHandshake* spawner = props(); spawner && spawner->propsClear) {
        spawner->propsClear = false;
        propsClearSeen = true;
    }
    if (propsClearSeen && fieldClearSeen && !waveStarted) {
        waveStarted = true;
        addLaser(laneCount);
    }
}

void LaserLayer::addsprite(float elapsed) {
    (void)elapsed;
    // A wave armed over one in progress would change its lane count under it and clear the flags
    // it has consumed, so the wave would never end or never start.
    if (laserPending) return;
    if (lrand48() % 100 > kArmUpTo) return;
    laneCount = static_cast<int>(lrand48() % kMostLanes) + 1;
    laserPending = true;
    waveStarted = false;
    propsClearSeen = false;
    fieldClearSeen = false;
    reArmed = false;
    unschedule(&LaserLayer::addsprite);
}

void LaserLayer::removesprite(engine::Node* node) {
    node->removeFromParentAndCleanup(true);
    if (reArmed) return;
    reArmed = true;
    schedule(&LaserLayer::addsprite, kLaserRollSeconds);
    laserPending = false;
    restartRolls();
}

bool LaserLayer::crashHoldsRolls() const {
    // From the crash, which stops the pickup and attack rolls, to the revive, which starts them
    // again; once revived the run counts as crashed until its move back ends, but its rolls run.
    RunSeam* layer = run();
    return layer && layer->isCrashed() && !layer->isReviving();
}

void LaserLayer::restartRolls() {
    // A wave that ends while the crash holds the rolls only hands back the flags, and its pole
    // wave waits for the revive; the revive starts the rolls itself. After the revive a wave that
    // was pending meanwhile has stopped the revive's pickup roll: its end starts it again.
    RunSeam* layer = run();
    const bool held = crashHoldsRolls();
    if (Background* obstacles = field()) {
        obstacles->fieldClearSent = false;
        obstacles->warnScheduleOn = true;
        if (held) {
            polesOwed_ = true;
        } else {
            obstacles->schedule(&Background::sendJGfunction,
                                attackRollSeconds(layer ? layer->getCurrentSpace() : 0));
            layPolesAfterWave(*obstacles);
        }
    }
    if (PropsHandshake* spawner = props()) {
        spawner->propsClearSent = false;
        if (!held) spawner->schedule(&PropsHandshake::addPros_update, kPropsRollSeconds);
    }
}

void LaserLayer::layPolesAfterWave(Background& obstacles) {
    polesOwed_ = false;
    obstacles.addYLsprite(kPolesAfterWave, static_cast<int>(visibleSize().width * kPolesFromShare));
}

// ---------------------------------------------------------------- the wave

void LaserLayer::addLaser(int lanes) {
    if (engine::RefPtr<engine::Sprite> measure = pictureSprite(kBeamPicture))
        beamHeight = measure->boundingBox().size.height;
    reseedWithCurrentSecond();
    laneYs = drawLanes(lanes, visibleSize().height, beamHeight);
    sprite1(lanes, laneYs);
}

void LaserLayer::sprite1(int lanes, std::vector<float> ys) {
    const float w = visibleSize().width;
    const std::size_t count = std::min(ys.size(), static_cast<std::size_t>(std::max(lanes, 0)));
    for (std::size_t i = 0; i < count; ++i) {
        const float y = ys[i];
        for (const bool left : {true, false}) {
            engine::SpriteFrame* frame = barrierFrames().spriteFrameByName(kEmitterFrame);
            engine::Sprite* emitter = frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
            if (!emitter) emitter = engine::Sprite::create();
            emitter->setFlipX(left);
            const double inset = w * kEmitterInsetShare + emitter->contentSize().width / 2;
            const float from = left ? -w * kEmitterStartShare : w + w * kEmitterStartShare;
            const auto to = static_cast<float>(left ? inset : w - inset);
            emitter->setPosition(from, y);
            addChild(emitter, kEmitterZ, left ? kTagEmitterLeft : kTagEmitterRight);
            engine::ActionInterval* slide = engine::EaseExponentialOut::create(
                engine::MoveTo::create(kWave.slideIn, engine::Vec2(to, y)));
            if (left)
                emitter->runAction(engine::Sequence::create(
                    {slide, engine::CallFuncN::create(this, &LaserLayer::bg1change)}));
            else
                emitter->runAction(slide);
        }
    }
}

void LaserLayer::bg1change(engine::Node* node) {
    (void)node;
    std::vector<engine::SpriteFrame*> cycle;
    for (int n = 1; n <= kChargeFrames; ++n)
        if (engine::SpriteFrame* frame = chargeFrame(n)) cycle.push_back(frame);
    engine::RefPtr<engine::Animation> animation =
        cycle.empty() ? nullptr : engine::Animation::create(cycle, kWave.chargeFrame);
    const std::vector<engine::Node*> all = children();
    for (engine::Node* child : all) {
        child->stopAllActions();
        if (animation) child->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
            if (engine::Texture2D* texture = sprite->texture()) texture->setAliasTexParameters();
    }
    scheduleOnce(&LaserLayer::addCenterLaser, kWave.charge);
}

void LaserLayer::addCenterLaser(float elapsed) {
    (void)elapsed;
    if (application && application->effectsOn) {
        laserSoundId = loops_.play(kLaserSound);
    }
    unschedule(&LaserLayer::addCenterLaser);
    engine::SpriteFrame* charged = chargeFrame(kChargeFrames);
    const std::vector<engine::Node*> all = children();
    for (engine::Node* child : all) {
        child->stopAllActions();
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && charged)
            sprite->setDisplayFrame(charged);
    }
    retractStarted = false;
    laneIndex = -1;
    schedule(&LaserLayer::addCenter2, 0);
}

void LaserLayer::addCenter2(float elapsed) {
    (void)elapsed;
    unschedule(&LaserLayer::addCenter2);
    ++laneIndex;
    const int lanes = std::min(laneCount, static_cast<int>(laneYs.size()));
    if (laneIndex >= lanes) return;
    const int k = laneIndex;
    const float x = visibleSize().width / 2;
    const float y = laneYs[static_cast<std::size_t>(k)];

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set(x / kPtmRatio, y / kPtmRatio);
    bodyDef.angle = 0;
    bodyDef.fixedRotation = true;
    bodyDef.angularDamping = 0.05f;
    bodyDef.allowSleep = true;

    auto place = [&](const char* picture, int tag, b2PolygonShape& shape) {
        auto* node = new LaserBeam();
        node->autorelease();
        if (!node->initWithFile(picture)) node->init();
        engine::TextureCache::instance().removeTextureForKey(picture);
        node->setPosition(x, y);
        addChild(node, kBeamZ, tag);
        OwnedBody body = bodies->createBody(bodyDef, node);
        if (body) {
            setPolygonShape();
            b2FixtureDef fixtureDef;
            fixtureDef.shape = &shape;
            fixtureDef.density = 0.2f;
            fixtureDef.friction = 1.0f;
            fixtureDef.restitution = 0;
            fixtureDef.isSensor = true;
            fixtureDef.filter.categoryBits = 1;
            fixtureDef.filter.maskBits = 2;
            fixtureDef.filter.groupIndex = -2;
            body.get()->CreateFixture(&fixtureDef);
            node->setFollowedBody(std::move(body));
        }
        return engine::RefPtr<LaserBeam>(node);
    };
    engine::RefPtr<LaserBeam> beam = place(kBeamPicture, kTagBeam, beamShape);
    beamBodies.push_back(beam);
    engine::RefPtr<LaserBeam> glow = place(kGlowPicture, kTagBeamGlow, glowShape);
    glowBodies.push_back(glow);

    beam->runAction(
        blinks(engine::FadeIn::create(kWave.blinkHalf), engine::FadeOut::create(kWave.blinkHalf)));
    engine::FiniteTimeAction* glowBlinks =
        blinks(engine::FadeOut::create(kWave.blinkHalf), engine::FadeIn::create(kWave.blinkHalf));
    if (k == lanes - 1)
        glow->runAction(
            engine::Sequence::create({glowBlinks, engine::CallFuncN::create(this, &LaserLayer::bg2change)}));
    else
        glow->runAction(glowBlinks);

    schedule(&LaserLayer::addCenter2, static_cast<float>(k) * kWave.laneStagger);
}

void LaserLayer::setPolygonShape() {
    beamShape.Set(kBeamStrip, 4);
    glowShape.Set(kBeamStrip, 4);
}

void LaserLayer::bg2change(engine::Node* node) {
    (void)node;
    if (retractStarted) return;
    retractStarted = true;
    const float w = visibleSize().width;
    // Over a copy: the emitters stay, but the walk must not depend on what the beams' removal does.
    const std::vector<engine::Node*> all = children();
    for (engine::Node* child : all) {
        const bool left = child->tag() == kTagEmitterLeft;
        if (!left && child->tag() != kTagEmitterRight) continue;
        const engine::Vec2 out(left ? -kEmitterOutBeyond : w + kEmitterOutBeyond, child->position().y);
        child->runAction(
            engine::Sequence::create({engine::MoveTo::create(kWave.slideOut, out),
                                      engine::CallFuncN::create(this, &LaserLayer::removesprite)}));
    }
    // The beams' own lists: each picture goes with its body.
    for (const engine::RefPtr<LaserBeam>& beam : beamBodies) beam->removeFromParentAndCleanup(true);
    for (const engine::RefPtr<LaserBeam>& glow : glowBodies) glow->removeFromParentAndCleanup(true);
    beamBodies.clear();
    glowBodies.clear();
    loops_.stop(laserSoundId);
    laserSoundId = 0;
}

// ---------------------------------------------------------------- partners

RunSeam* LaserLayer::run() const {
    return asRun(parent());
}

Background* LaserLayer::field() const {
    return parent() ? dynamic_cast<Background*>(parent()->childByTag(kTagObstacleField)) : nullptr;
}

PropsHandshake* LaserLayer::props() const {
    return parent() ? dynamic_cast<PropsHandshake*>(parent()->childByTag(kTagPickups)) : nullptr;
}
