// The obstacle field's warning-then-torpedo attacks: the roll, the signs that follow the
// submarine and glide, the torpedoes with their flames and sound, and their culling.
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/platform/AudioEngine.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "hazards/Background.h"
#include "shell/ObstacleSupport.h"
#include "shell/AppDelegate.h"
#include "shell/RunTags.h"
#include "shell/VisibleRect.h"

namespace {

constexpr int kObstacleZ = 1;
constexpr int kFlameZ = 2;
constexpr float kRollSeconds = 8;   // the roll restarted by stopAllJGupdate(false)
constexpr float kTrackSeconds = 1;  // a new sign follows the submarine this long
constexpr float kSecondSignSeconds = 3;
constexpr float kThirdSignSeconds = 6;
constexpr float kGlideSeconds = 0.5f;
constexpr float kSignOffset = 2;  // metres below the submarine (above it near the bottom)
constexpr unsigned kFlameParticles = 50;
constexpr float kFlameLife = 0.00001f;
constexpr const char* kFlameTexture = "backGround/Barrier/fire.png";
constexpr const char* kLaunchSound = "soundfx/16YuLei.ogg";

engine::Size visibleSize() {
    return VisibleRect::getVisibleRect().size;
}

}  // namespace

// ---------------------------------------------------------------- the roll

void Background::sendJGfunction(float ignored) {
    (void)ignored;
    // Draws of 50 to 99 end the roll, and so does mode 0 below, so three rolls in eight attack.
    // The mode is the number of signs: 3 places one now, one after 3 s and one after 6 s.
    if (lrand48() % 100 > 49) return;
    warnMode = static_cast<int>(lrand48() % 4);
    if (warnMode == 0) return;
    placeSign();
    if (warnMode >= 2) schedule(&Background::delay2, kSecondSignSeconds);
    if (warnMode >= 3) schedule(&Background::delay3, kThirdSignSeconds);
}

void Background::stopAllJGupdate(bool stop) {
    if (stop)
        stopAttacks();
    else
        schedule(&Background::sendJGfunction, kRollSeconds);
}

// Cancels only what is still to come: gzongFunction and update2 stay scheduled, so a sign being
// tracked still ends its tracking and flames keep following their torpedoes.
void Background::stopAttacks() {
    // Both signs still to come, whatever warnMode says now: a later roll may have overwritten the
    // mode of the attack whose signs are pending.
    unschedule(&Background::sendJGfunction);
    unschedule(&Background::delay2);
    unschedule(&Background::delay3);
}

void Background::delay2(float ignored) {
    (void)ignored;
    // A scheduled callback repeats, so it takes itself off to place a single sign.
    unschedule(&Background::delay2);
    placeSign();
}

void Background::delay3(float ignored) {
    (void)ignored;
    unschedule(&Background::delay3);
    placeSign();
}

// Both flags are shared by the whole warningList, not kept per sign: a new sign puts an older one
// still listed back into tracking.
void Background::placeSign() {
    trackingOn = true;
    glideOn = false;
    schedule(&Background::gzongFunction, kTrackSeconds);
    addJGsprite(1, static_cast<int>(visibleSize().width - signHalfWidth));
}

void Background::gzongFunction(float ignored) {
    (void)ignored;
    unschedule(&Background::gzongFunction);
    trackingOn = false;
}

// ---------------------------------------------------------------- signs

void Background::addJGsprite(int unused, int x) {
    (void)unused;
    // Cut to whole metres and never below 0: a submarine at 7.8 gives 7, a missing body 0. This is
    // only a starting height, as moveSigns sets the exact one while tracking is on.
    int y0 = 0;
    if (const b2Body* hero = heroBody()) y0 = std::max(0, static_cast<int>(hero->GetPosition().y));
    auto* sign = new Sprite(bodies, {.kind = kKindWarning, .fuseMode = 0});
    sign->autorelease();
    sign->setPosition(static_cast<float>(x), kPtmRatio * static_cast<float>(y0));
    addChild(sign, kObstacleZ, kTagWarning);
    warningList.emplace_back(sign);
}

// Works in two phases. While tracking, the submarine's height drives the sign's body; afterwards
// an action drives the node and the body is copied from it. The count returned includes signs
// without a body.
std::size_t Background::moveSigns() {
    const float lowest = visibleSize().height / 9 / kPtmRatio;
    // Nothing in the walk adds or removes a sign.
    for (std::size_t i = 0; i < warningList.size(); ++i) {
        Sprite* sign = warningList[i];
        // Read once per walk, so the signs share one height. The last value read outlives the
        // tracking and becomes the glide's target.
        if (i == 0 && trackingOn)
            if (const b2Body* hero = heroBody()) trackedHeroY = hero->GetPosition().y;
        b2Body* body = sign->getPhysicsBody();
        if (!body) continue;
        if (trackingOn) {
            float y = trackedHeroY - kSignOffset;
            // Too near the bottom, the sign goes above instead. With lowest at 2.5, a submarine at
            // 5 puts the sign at 3, while one at 4 would give 2 and so gets 6.
            if (lowest > y) y = trackedHeroY + kSignOffset;
            body->SetTransform(b2Vec2(body->GetPosition().x, y), 0);
            signY = kPtmRatio * y;
            continue;
        }
        if (!glideOn) {
            glideOn = true;
            // MoveTo starts from the node's own position, so the node is first put at the last
            // tracked height.
            sign->setPosition(sign->position().x, signY);
            const engine::Vec2 to(kPtmRatio * body->GetPosition().x, kPtmRatio * trackedHeroY);
            sign->runAction(engine::Sequence::create({engine::MoveTo::create(kGlideSeconds, to),
                                                      engine::CallFuncN::create(this, &Background::over)}));
        }
        // The action moves only the node, so each walk has to carry the body along.
        body->SetTransform(b2Vec2(sign->position().x / kPtmRatio, sign->position().y / kPtmRatio), 0);
    }
    return warningList.size();
}

void Background::over(engine::Node* sign) {
    (void)sign;
    glideOn = false;
}

// ---------------------------------------------------------------- torpedoes

void Background::addZDsprite(int unused, b2Vec2 start) {
    (void)unused;
    if (application && application->effectsOn) engine::AudioEngine::instance().playEffect(kLaunchSound);
    torpedoWidth = frameSize(barrierFrames(), "yulei1.png").width;
    const engine::Vec2 at(kPtmRatio * start.x, kPtmRatio * start.y);

    auto* torpedo = new Sprite(bodies, {.kind = kKindTorpedo});
    torpedo->autorelease();
    torpedo->setPosition(at);
    addChild(torpedo, kObstacleZ, kTagTorpedo);

    engine::ParticleSun* flame = engine::ParticleSun::create();
    flame->setTotalParticles(kFlameParticles);
    flame->setLife(kFlameLife);
    flame->setTexture(engine::TextureCache::instance().addImage(kFlameTexture));
    flame->setPosition(at.x + 3.0f / 5 * torpedoWidth, at.y);
    addChild(flame, kFlameZ);
    // The flame is a child of the field, not of the torpedo, so update2 and cullTorpedoes need
    // this pair to find it.
    flamePairs.push_back({torpedo, flame});
    torpedoList.emplace_back(torpedo);
    schedule(&Background::update2, 0);
}

void Background::update2(float ignored) {
    (void)ignored;
    for (const FlamePair& pair : flamePairs)
        if (const b2Body* body = pair.torpedo->getPhysicsBody())
            pair.flame->setPosition(kPtmRatio * body->GetPosition().x + 2.0f / 5 * torpedoWidth,
                                    kPtmRatio * body->GetPosition().y);
}

std::size_t Background::cullTorpedoes() {
    // Half a screen beyond the left edge, in metres: a width of 960 points gives -480 before the
    // division.
    const double line = -(static_cast<double>(visibleSize().width) / 2) / kPtmRatio;
    // Over a copy: two culls in one frame must neither skip a torpedo nor index past the list.
    const std::vector<engine::RefPtr<Sprite>> walk = torpedoList;
    for (const engine::RefPtr<Sprite>& torpedo : walk) {
        const b2Body* body = torpedo->getPhysicsBody();
        // A torpedo without a body has no position to test and is culled too.
        if (body && static_cast<double>(body->GetPosition().x) >= line) continue;
        auto pair = std::find_if(flamePairs.begin(), flamePairs.end(),
                                 [&](const FlamePair& p) { return p.torpedo == torpedo; });
        if (pair != flamePairs.end()) {
            // Copied out first, since erase destroys the pair while the flame is still needed.
            const engine::RefPtr<engine::ParticleSystem> flame = pair->flame;
            flamePairs.erase(pair);
            flame->removeFromParentAndCleanup(true);
        }
        // The reference in walk keeps the torpedo alive until it has left the field.
        std::erase(torpedoList, torpedo);
        torpedo->removeFromParentAndCleanup(true);  // its body goes with it
    }
    return torpedoList.size();
}
