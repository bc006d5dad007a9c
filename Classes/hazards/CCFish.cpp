#include "hazards/CCFish.h"

#include <box2d/box2d.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "hazards/FishKinds.h"
#include "hazards/SpriteFish.h"
#include "shell/RunTags.h"
#include "submarine/BodyFollower.h"

namespace {

constexpr long kRollOutOf = 100;
constexpr long kRollBelow = 2;                // 2 in 100 frames without a fish call addsprite
constexpr float kCullX = -50.0f / kPtmRatio;  // metres: a fish this far left of the screen is gone
constexpr double kSpawnXOfWidth = 1.5;        // half a screen beyond the right edge
constexpr float kDrawRange = 2147483648.0f;   // lrand48 draws from 0 to 2^31 - 1

// 0 to 1 from one draw; 1.0 itself when the quotient rounds up.
float drawFraction() {
    return static_cast<float>(lrand48()) / kDrawRange;
}

}  // namespace

CCFish::CCFish(BodyRegistry* bodies) : bodies(bodies) {}

CCFish::~CCFish() {
    unscheduleAllSelectors();
    removeAllChildrenWithCleanup(true);
}

void CCFish::onEnter() {
    Node::onEnter();
    addsprite(1);
    scheduleUpdate();
}

void CCFish::update(float dt) {
    (void)dt;
    if (childrenCount() == 0) {
        if (lrand48() % kRollOutOf < kRollBelow) {
            float f = drawFraction();
            addsprite(static_cast<int>(f + f));
        }
        return;
    }
    // Chosen first and removed after: removing a fish changes the list being walked. The body
    // goes with its node.
    std::vector<SpriteFish*> gone;
    for (auto it = children().rbegin(); it != children().rend(); ++it) {
        auto* fish = dynamic_cast<SpriteFish*>(*it);
        if (!fish) continue;
        b2Body* body = fish->getPhysicsBody();
        if (body && body->GetPosition().x < kCullX) gone.push_back(fish);
    }
    for (SpriteFish* fish : gone) fish->removeFromParentAndCleanup(true);
}

void CCFish::addsprite(int n) {
    const engine::Size win = engine::Director::instance().winSize();
    srand48(static_cast<long>(static_cast<unsigned>(engine::currentTime())));
    for (int i = 0; i < n; ++i) {
        const int kind = static_cast<int>(lrand48() % kFishKindCount);
        auto* fish = new SpriteFish(bodies, spawnSpeed, kind);
        fish->autorelease();
        lastFish = fish;
        const int x = static_cast<int>(win.width * kSpawnXOfWidth);
        const float h = win.height;
        const float d = kFishKinds[kind].heightDivisor;
        const int y = GetRandomInteger(static_cast<int>(h / 2 + h / d), static_cast<int>(h / 2 - h / d));
        fish->setPosition(static_cast<float>(x), static_cast<float>(y));
        addChild(fish, kFishZ, kTagFishBody);
    }
}

int CCFish::GetRandomInteger(int a, int b) {
    if (a > b) std::swap(a, b);
    const float value = drawFraction() * static_cast<float>(b - a + 1) + static_cast<float>(a);
    // Truncated toward zero: the same as through an unsigned for every non-negative value, and
    // defined for a negative one.
    return static_cast<int>(value);
}

void CCFish::setsudu(float v) {
    spawnSpeed = v;
    for (engine::Node* child : children())
        if (child->tag() == kTagFishBody)
            if (auto* fish = dynamic_cast<SpriteFish*>(child)) fish->setsudu(v);
}

void CCFish::ChangeRoute() {
    spawnSpeed = -spawnSpeed;
    for (engine::Node* child : children())
        if (child->tag() == kTagFishBody)
            if (auto* fish = dynamic_cast<SpriteFish*>(child)) fish->ChangeRoute();
}
