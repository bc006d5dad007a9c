/*
 * Builds, moves and fires the deadly objects of the obstacle field. A look index picks matching
 * rows of two tables, one for the animated picture and one for the body's polygon; formation poles
 * take it from barrierType, the others from their kind. Entering the scene runs the steps in a
 * fixed order: picture, body, polygon, fixture, motion. A warning sign later runs a timed fuse
 * that asks the parent field for a torpedo and then removes the sign.
 */
#include "hazards/Sprite.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/actions/Animation.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "hazards/Background.h"
#include "shell/ObstacleSupport.h"
#include "shell/VisibleRect.h"

namespace {

// The five looks, picture and polygon: the three pole lengths (indexed by barrierType; a single
// pole is a middle one), the warning sign and the torpedo.
enum Look { kLookShort, kLookMiddle, kLookLong, kLookWarning, kLookTorpedo };

// Each picture starts on frame prefix + "1.png", then cycles frames first to last for ever.
struct Picture {
    const char* prefix;
    int firstFrame, lastFrame;
    float frameSeconds;
    int z;  // in the object
};
// Rows are in Look order, and the first three must also stay in barrierType order, since a
// formation pole uses barrierType directly as the index. A pole shows frame 1 until its cycle
// starts, then loops frames 2 to 6: five frames of 0.2 s, one second a round.
constexpr Picture kPictures[] = {
    {"barrierD", 2, 6, 0.2f, 0},   // short pole
    {"barrierZ", 2, 6, 0.2f, 1},   // middle pole
    {"barrierC", 2, 6, 0.2f, 2},   // long pole
    {"gantanhao", 1, 2, 0.1f, 2},  // warning sign
    {"yulei", 1, 4, 0.1f, 3},      // torpedo
};

// Metres in the body's frame, counter-clockwise.
struct Polygon {
    int count;
    struct {
        float x, y;
    } vertices[5];
};
// Same row order as kPictures. Rows with a count of 4 leave the fifth vertex zeroed; count keeps
// it out of the polygon.
constexpr Polygon kPolygons[] = {
    {4, {{0.40625f, 1.8125f}, {-0.375f, 1.84375f}, {-0.40625f, -1.78125f}, {0.40625f, -1.75f}}},
    {4, {{0.3125f, 3.296875f}, {-0.4375f, 3.328125f}, {-0.5f, -2.984375f}, {0.4375f, -2.984375f}}},
    {4, {{0.353125f, 4.971875f}, {-0.396875f, 5.015625f}, {-0.396875f, -4.840625f}, {0.353125f, -4.928125f}}},
    {4, {{0.21875f, 0.875f}, {-0.21875f, 0.88125f}, {-0.203125f, -0.865625f}, {0.178125f, -0.865625f}}},
    {5,
     {{0.65625f, 0.65625f},
      {-2.6875f, 0.59375f},
      {-2.75f, -0.65625f},
      {0.65625f, -0.59375f},
      {1.0f, 0.125f}}},
};
// Catches a row added to one table only; it can't notice rows in a different order.
static_assert(std::size(kPictures) == std::size(kPolygons));

// The look of each kind that is not a formation pole (index kind - 1).
constexpr Look kKindLooks[] = {kLookMiddle, kLookWarning, kLookTorpedo};

void checkLook(int look) {
    assert(look >= 0 && look < static_cast<int>(std::size(kPictures)));
    (void)look;
}

// Kinds start at 1, so kind 3 reads index 2, the torpedo look. Formation poles don't come through
// here.
Look kindLook(int kind) {
    assert(kind >= kKindPole && kind <= kKindTorpedo);
    return kKindLooks[kind - kKindPole];
}

constexpr float kAngularDamping = 0.05f;
constexpr float kDensity = 0.2f;
constexpr float kFriction = 1.0f;

constexpr float kSpinSpeed = 2.0f;  // radians per second, counter-clockwise
constexpr float kLyingAngle = 1.5707963f;
constexpr float kBlinkSeconds = 1.0f;
constexpr unsigned kBlinks = 5;
constexpr const char* kTorpedoFrame = "yulei1.png";

// A random-orientation single pole: one draw of five picks one of these.
struct RandomTurn {
    bool spins;   // from upright, else fixed at the angle
    float angle;  // radians
};
// The draw is uniform, so a random pole spins one time in five and otherwise stands still at +45,
// -45, 90 or 0 degrees.
constexpr RandomTurn kRandomTurns[] = {
    {true, 0}, {false, 0.7853981f}, {false, -0.7853981f}, {false, kLyingAngle}, {false, 0},
};

}  // namespace

Sprite::Sprite(BodyRegistry* bodies, const SpriteOptions& options)
    : kind(options.kind),
      objectSpeed(static_cast<int>(options.speed)),
      fuseMode(options.fuseMode),
      orient(options.orient),
      isFormationPole(options.isFormationPole),
      startAngle(options.startAngle),
      barrierType(options.barrierType),
      isFixed(options.isFixed),
      bodies(bodies) {}

Sprite::~Sprite() {
    stopAllActions();
    removeAllChildrenWithCleanup(true);
}

void Sprite::onEnter() {
    BodyFollower::onEnter();
    // The picture doubles as the mark that the object is already built; without this return, a
    // second entry would add another picture and body.
    if (picture) return;

    reseedWithCurrentSecond();
    if (isFormationPole)
        setSpriteShape();
    else
        setSwitchSprite();

    b2BodyDef bodyDef = movingBodyDef(position(), kAngularDamping);
    setPhysicsBody(bodies->createBody(bodyDef, this));
    b2Body* body = getPhysicsBody();
    // The motion steps below use the body without a null check, so they must stay behind this
    // return.
    if (!body) return;  // the world has ended

    if (isFormationPole)
        setPolygonShape2();
    else
        setPolygonShape();
    // The polygon has to be set before this point: CreateFixture clones the shape, so later
    // changes to the member don't reach the fixture.
    const b2FixtureDef fixtureDef = worldSensorFixture(&shape, kDensity, kFriction);
    body->CreateFixture(&fixtureDef);

    if (isFormationPole)
        setWhatDointShape();
    else
        setWhatDoing();
}

void Sprite::showLook(int look) {
    checkLook(look);
    const Picture& data = kPictures[look];
    engine::SpriteFrameCache& frames = barrierFrames();
    const std::string prefix = data.prefix;
    picture = engine::Sprite::createWithSpriteFrame(frames.spriteFrameByName(prefix + "1.png"));
    // A missing frame still leaves a (blank) picture, so the object keeps its body.
    if (!picture) picture = engine::Sprite::create();

    std::vector<engine::SpriteFrame*> cycle;
    // Frames missing from the cache are skipped, which shortens the cycle; with none found, the
    // picture stays still.
    for (int n = data.firstFrame; n <= data.lastFrame; ++n)
        if (engine::SpriteFrame* frame = frames.spriteFrameByName(prefix + std::to_string(n) + ".png"))
            cycle.push_back(frame);
    if (!cycle.empty())
        if (engine::Animation* animation = engine::Animation::create(cycle, data.frameSeconds))
            picture->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    if (engine::Texture2D* texture = picture->texture()) texture->setAntiAliasTexParameters();
    addChild(picture, data.z);
    picture->setPosition(0, 0);
}

void Sprite::setSwitchSprite() {
    showLook(kindLook(kind));
}

void Sprite::setSpriteShape() {
    showLook(barrierType);
}

void Sprite::setPolygonShape() {
    setShapeOf(kindLook(kind));
}

void Sprite::setPolygonShape2() {
    setShapeOf(barrierType);
}

void Sprite::setShapeOf(int look) {
    checkLook(look);
    const Polygon& polygon = kPolygons[look];
    b2Vec2 vertices[std::size(polygon.vertices)];
    for (int i = 0; i < polygon.count; ++i) vertices[i].Set(polygon.vertices[i].x, polygon.vertices[i].y);
    shape.Set(vertices, polygon.count);
}

void Sprite::setWhatDoing() {
    b2Body* body = getPhysicsBody();
    switch (kind) {
        case kKindPole: {
            // This default is the upright, fixed pole, so orient 0 needs no branch. Values other
            // than 0 and 1 take the random draw.
            RandomTurn turn{false, 0};
            if (orient == 1)
                turn.angle = kLyingAngle;
            else if (orient != 0)
                turn = kRandomTurns[lrand48() % static_cast<long>(std::size(kRandomTurns))];
            if (turn.spins) {
                body->SetAngularVelocity(kSpinSpeed);
            } else {
                // Fixed rotation only stops the simulation from turning the body; SetTransform can
                // still set the angle.
                body->SetFixedRotation(true);
                body->SetTransform(body->GetPosition(), turn.angle);
            }
            body->SetLinearVelocity(b2Vec2(static_cast<float>(objectSpeed), 0));
            break;
        }
        case kKindWarning:
            // With another fuseMode the sign gets neither speed nor fuse here, until setsudu or
            // setRoute is called.
            if (fuseMode == 0) setRoute(0);
            break;
        case kKindTorpedo:
            body->SetLinearVelocity(b2Vec2(kTorpedoSpeed, 0));
            break;
        default:
            break;
    }
}

void Sprite::setWhatDointShape() {
    b2Body* body = getPhysicsBody();
    if (isFixed)
        body->SetFixedRotation(true);
    else
        body->SetAngularVelocity(kSpinSpeed);
    // Degrees become radians, 90 giving about 1.5708. A spinning pole starts its turn from this
    // angle too.
    body->SetTransform(body->GetPosition(), static_cast<float>(startAngle * 3.1415926 / 180));
    body->SetLinearVelocity(b2Vec2(static_cast<float>(objectSpeed), 0));
}

// The body gets v in full while objectSpeed loses the fraction: after -21.9 the body moves at
// -21.9 and getsudu gives -21. Before the object enters there is no body, and the stored value
// becomes the starting speed of a pole. The kind isn't checked, so a call on a torpedo would
// replace kTorpedoSpeed.
void Sprite::setsudu(float v) {
    if (b2Body* body = getPhysicsBody()) body->SetLinearVelocity(b2Vec2(v, 0));
    objectSpeed = static_cast<int>(v);
}

void Sprite::setRoute(float ignored) {
    (void)ignored;
    if (b2Body* body = getPhysicsBody()) body->SetLinearVelocity(b2Vec2(0, 0));
    if (picture) picture->runAction(engine::Blink::create(kBlinkSeconds, kBlinks));
    // The blinking takes 1.0 s of the 1.5 s fuse, so the sign shows steadily for the last half
    // second.
    schedule(&Sprite::shot, kFuseSeconds);
}

void Sprite::shot(float elapsed) {
    (void)elapsed;
    // A scheduled selector repeats, so this makes the fuse fire once.
    unschedule(&Sprite::shot);
    // Must precede the removal, because it reads the sign's parent and the height of its body.
    addjiguang();
    if (auto* field = dynamic_cast<Background*>(parent()))
        std::erase_if(field->warningList,
                      [this](const engine::RefPtr<Sprite>& sign) { return sign == this; });
    // The scheduler holds the sign until this call returns; nothing of it is read after this.
    removeFromParentAndCleanup(true);
}

void Sprite::addjiguang() {
    auto* field = dynamic_cast<Background*>(parent());
    b2Body* body = getPhysicsBody();
    // Without a field or a body no torpedo is requested, yet shot still removes the sign.
    if (!field || !body) return;
    const float w = frameSize(barrierFrames(), kTorpedoFrame).width;
    // Points are summed first, then turned into metres: a visible width of 960 and a frame width
    // of 100 give 1160 / kPtmRatio.
    const float x = (VisibleRect::getVisibleRect().size.width + 2 * w) / kPtmRatio;
    field->addZDsprite(1, b2Vec2(x, body->GetPosition().y));
}
