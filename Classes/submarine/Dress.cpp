#include "submarine/Dress.h"

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/actions/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/resources/SpriteFrameCache.h"
#include "shell/Globals.h"
#include "shell/VisibleRect.h"

namespace {

constexpr int kSpriteZ = 1;
constexpr const char* kStarSheet = "prop/MainS.png";  // the sheet that holds "StarA.png"
constexpr const char* kStarFrame = "StarA.png";

// A sprite of the frame at the point, added to the parent; null (nothing added) when the frame
// is not in the cache.
engine::Sprite* addFrameSprite(engine::Node* parent, const std::string& frame, engine::Vec2 point) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setPosition(point);
    parent->addChild(sprite, kSpriteZ);
    return sprite;
}

// Crisp edges for the effect. The texture is the whole sheet's, so every sprite drawn from that
// sheet turns crisp with it.
void aliasSheet(engine::Sprite* sprite) {
    if (sprite && sprite->texture()) sprite->texture()->setAliasTexParameters();
}

// One axis of a star's offset from the effect's origin, in [-50, 49] points.
float starOffset() {
    return static_cast<float>(lrand48() % 100 - 50);
}

}  // namespace

Dress* Dress::initdress(int kind, engine::Vec2 point, int a, int b, int repeat) {
    Dress* dress = new (std::nothrow) Dress(kind, repeat);
    if (!dress) return nullptr;
    dress->autorelease();
    dress->initDialog(point, a, b);
    return dress;
}

Dress::Dress(int kind, int repeat) : kind(kind), repeatCount(repeat) {}

Dress::~Dress() {
    stopAllActions();
    removeAllChildrenWithCleanup(true);
}

void Dress::initDialog(engine::Vec2 point, int a, int b) {
    (void)a, (void)b;
    // The end calls capture the effect without retaining it: the actions live on its own
    // sprites, which its destructor stops, so they never outlive it and make no cycle.
    auto endCall = [this](void (Dress::*end)(engine::Node*)) {
        return engine::CallFuncN::create([this, end](engine::Node* node) { (this->*end)(node); });
    };

    switch (kind) {
        case kDressShield: {
            if (engine::Sprite* ring = addFrameSprite(this, "shield1.png", point))
                ring->runAction(engine::RepeatForever::create(engine::RotateBy::create(3, -360)));
            if (engine::Sprite* ring = addFrameSprite(this, "shield2.png", point))
                ring->runAction(engine::RepeatForever::create(engine::RotateBy::create(3, 360)));
            break;
        }
        case kDressBoost: {
            // Opposite fades, so one flame is fully shown whenever the other is gone.
            if (engine::Sprite* flame = addFrameSprite(this, "fling1.png", point)) {
                engine::FadeIn* fade = engine::FadeIn::create(0.1f);
                flame->runAction(
                    engine::RepeatForever::create(engine::Sequence::create({fade, fade->reverse()})));
            }
            if (engine::Sprite* flame = addFrameSprite(this, "fling2.png", point)) {
                engine::FadeOut* fade = engine::FadeOut::create(0.1f);
                flame->runAction(
                    engine::RepeatForever::create(engine::Sequence::create({fade, fade->reverse()})));
            }
            break;
        }
        case kDressMagnet: {
            engine::Sprite* field = addFrameSprite(this, "magnetic1.png", point);
            if (!field) break;
            aliasSheet(field);
            engine::SpriteFrameCache& frames =
                MainSceneframecache ? *MainSceneframecache : engine::SpriteFrameCache::instance();
            std::vector<engine::SpriteFrame*> cycle;
            for (int n = 2; n <= 5; ++n)
                if (engine::SpriteFrame* frame =
                        frames.spriteFrameByName("magnetic" + std::to_string(n) + ".png"))
                    cycle.push_back(frame);
            if (!cycle.empty())
                field->runAction(engine::RepeatForever::create(
                    engine::Animate::create(engine::Animation::create(cycle, 0.1f))));
            break;
        }
        case kDressTouch:
        case kDressPropTouch: {
            engine::Sprite* flash =
                engine::Sprite::createWithSpriteFrameName(kind == kDressTouch ? "Touch.png" : "DJtouch.png");
            if (!flash) break;
            flash->setAnchorPoint({0, 0});  // its lower-left corner at the point
            flash->setPosition(point);
            addChild(flash, kSpriteZ);
            aliasSheet(flash);
            flash->runAction(engine::Sequence::create(
                {engine::Spawn::create({engine::Blink::create(0.1f, 2), engine::FadeOut::create(0.1f)}),
                 endCall(&Dress::xiaoshi1)}));
            break;
        }
        case kDressGemPickup: {
            engine::Sprite* gem = addFrameSprite(this, "MBX.png", point);
            if (!gem) break;
            const float height = VisibleRect::getVisibleRect().size.height;
            gem->runAction(engine::Sequence::create(
                {engine::Spawn::create({engine::MoveTo::create(0.5f, {point.x, point.y + height / 8}),
                                        engine::ScaleBy::create(0.5f, 0.05f)}),
                 endCall(&Dress::xiaoshi)}));
            break;
        }
        case kDressRevive: {
            reviveSprite = addFrameSprite(this, "revive.png", point);
            aliasSheet(reviveSprite);
            break;
        }
        case kDressShock: {
            engine::Sprite* shock = addFrameSprite(this, "shock.png", point);
            if (!shock) break;
            aliasSheet(shock);
            shock->runAction(
                engine::Sequence::create({engine::ScaleTo::create(2.5f, 200), endCall(&Dress::xiaoshi)}));
            break;
        }
        case kDressStars:
            buildStars();
            break;
        default:
            break;
    }
}

void Dress::buildStars() {
    // Seed 0, not the time: every stars effect looks the same, and the draws after it continue
    // that one sequence.
    srand48(0);
    const long count = lrand48() % 5 + 2;

    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(kStarSheet);
    if (!batch) return;
    batch->setPosition(0, 0);
    addChild(batch);

    for (long i = 0; i < count; ++i) {
        const float x = starOffset();
        const float y = starOffset();
        engine::Sprite* star = engine::Sprite::createWithSpriteFrameName(kStarFrame);
        if (!star) continue;
        star->setPosition(x, y);
        batch->addChild(star, kSpriteZ);
        aliasSheet(star);
        // A cycle: fade out and shrink within 1 s, wait out the star's own delay, regrow while
        // invisible, then jump elsewhere. Repeat refuses a count of 0: such stars just stand.
        if (repeatCount <= 0) continue;
        engine::Sequence* cycle = engine::Sequence::create(
            {engine::Spawn::create({engine::DelayTime::create(static_cast<float>(i)),
                                    engine::FadeOut::create(1), engine::ScaleTo::create(1, 0.2f)}),
             engine::ScaleTo::create(0.1f, 1.0f),
             engine::CallFuncN::create([this](engine::Node* node) { xiaoshiC(node); })});
        star->runAction(engine::Repeat::create(cycle, static_cast<unsigned>(repeatCount)));
    }
}

void Dress::xiaoshi(engine::Node* node) {
    // The parent may hold the effect's last reference; keep it until this call is done.
    engine::RefGuard keep(this);
    if (node) node->removeFromParentAndCleanup(true);
    removeFromParentAndCleanup(true);
}

void Dress::xiaoshi1(engine::Node* node) {
    xiaoshi(node);
}

void Dress::xiaoshiC(engine::Node* node) {
    const float x = starOffset();  // x is drawn first
    const float y = starOffset();
    node->setPosition(x, y);
}
