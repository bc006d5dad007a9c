/*
 * Rolls for power-up pickups on a timer, sends each one in with a motion streak and takes both
 * away again past the left edge. propPairs ties the steps together: a pickup sits at an even index
 * and its streak right behind it, and additions and removals keep to that pairing. A passed roll
 * in addPros_update leads to addPros, after which onUpdate moves the streaks to the pickups'
 * bodies. The per-frame update culls and answers the laser layer, which it finds through the
 * parent.
 */
#include "submarine/ProsLayer.h"

#include <box2d/box2d.h>

#include <cstdlib>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/scene/MotionStreak.h"
#include "submarine/LaserFlags.h"
#include "shell/ObstacleSupport.h"
#include "shell/RunTags.h"
#include "shell/SaveStore.h"
#include "shell/VisibleRect.h"
#include "submarine/BodyFollower.h"
#include "submarine/Props.h"

namespace {

constexpr int kPropZ = 2;
constexpr int kStreakZ = 1;
constexpr float kCullX = -6.25f;  // metres: 200 points beyond the left edge

struct StreakLook {
    float fadeSeconds;
    float minSegment;   // points
    float strokeWidth;  // points
    engine::Color3B color;
    const char* texture;
    float tintSeconds;  // each of the two tints of its endless flicker
    engine::Color3B tintA, tintB;
};
constexpr StreakLook kStreak = {
    0.5f, 1, 32, {0, 255, 0}, "backGround/streak.png", 0.2f, {255, 255, 255}, {225, 225, 225}};

// The chance in percent of the save file's current XYXLevel level; 0 when no level matches.
int readSpawnChance() {
    using namespace savestore;
    Document document;
    loadDocument(document, getXMLfilePath(kSaveFileName));
    const Element* attribute = child(document.RootElement(), "XYXLevel");
    const std::string current = attributeText(attribute, "sefLevel");
    // Ids are compared as text, so the two attributes must be spelled alike: with sefLevel "3" the
    // child whose id is "3" supplies its coin value. Without an XYXLevel element the loop has
    // nothing to walk and the chance is 0.
    for (const Element* level = attribute ? attribute->FirstChildElement() : nullptr; level;
         level = level->NextSiblingElement())
        if (attributeText(level, "id") == current) return readNumber(child(level, "coin"));
    return 0;
}

engine::MotionStreak* makeStreak() {
    const StreakLook& look = kStreak;
    engine::MotionStreak* streak = engine::MotionStreak::create(look.fadeSeconds, look.minSegment,
                                                                look.strokeWidth, look.color, look.texture);
    // One round of the two tints lasts 0.4 s and repeats until the action is stopped.
    streak->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::TintTo::create(look.tintSeconds, look.tintA.r, look.tintA.g, look.tintA.b),
         engine::TintTo::create(look.tintSeconds, look.tintB.r, look.tintB.g, look.tintB.b)})));
    return streak;
}

}  // namespace

ProsLayer::ProsLayer(BodyRegistry* bodies) : bodies(bodies) {}

ProsLayer::~ProsLayer() {
    unscheduleAllSelectors();
}

void ProsLayer::onEnter() {
    Node::onEnter();
    reseedWithCurrentSecond();
    propPairs.clear();
    propsClear = false;
    propsClearSent = false;
    spawnChance = readSpawnChance();
    schedule(&ProsLayer::addPros_update, kPropRollSeconds);
    scheduleUpdate();
}

void ProsLayer::onExit() {
    Node::onExit();
    propPairs.clear();
}

void ProsLayer::update(float dt) {
    (void)dt;
    const LaserFlags* laser = laserLayer();
    const bool pending = laser && laser->laserPending;
    if (pending) unschedule(&ProsLayer::addPros_update);
    // The cull comes before the empty test, so a wave can be answered in the same frame in which
    // the last pickup leaves.
    cullProps();
    // childrenCount covers streaks as well as pickups. propsClearSent limits the answer to one per
    // wave: the laser layer consumes propsClear, and without the second flag the next frame would
    // raise it again.
    if (pending && !propsClearSent && childrenCount() == 0) {
        propsClearSent = true;
        propsClear = true;
    }
}

void ProsLayer::addPros_update(float dt) {
    (void)dt;
    if (lrand48() % 100 > spawnChance) return;
    // lrand48 returns no negative number, so the remainder is a valid kind from 0 to 4.
    const int kind = static_cast<int>(lrand48() % kPropKinds);
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    addPros(1, kind, engine::Vec2(visible.width / 2, visible.height / 2));
}

void ProsLayer::addPros(int count, int kind, engine::Vec2 point) {
    (void)point;
    const int tag = propTag(kind);
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    for (int i = 0; i < count; ++i) {
        auto* prop = new Props(bodies, kind);
        prop->autorelease();
        // The position must be set before addChild, because the pickup makes its body where it
        // stands on entering. On a view 800 points wide it starts at x 1200.
        prop->setPosition(visible.width * 1.5f, visible.height / 2);
        addChild(prop, kPropZ, tag);
        propPairs.emplace_back(prop);
        // Not placed here: the streak starts where onUpdate first puts it.
        engine::MotionStreak* streak = makeStreak();
        addChild(streak, kStreakZ, kTagStreak);
        propPairs.emplace_back(streak);
    }
    schedule(&ProsLayer::onUpdate);
}

void ProsLayer::onUpdate(float dt) {
    (void)dt;
    // Writing i + 1 < size, not i < size - 1, keeps an empty list from wrapping the unsigned size.
    // Bodies are in metres, hence the factor kPtmRatio; without a body the streak stays where it
    // is.
    for (std::size_t i = 0; i + 1 < propPairs.size(); i += 2) {
        const auto* prop = static_cast<const Props*>(propPairs[i].get());
        if (const b2Body* body = prop->getPhysicsBody())
            propPairs[i + 1]->setPosition(kPtmRatio * body->GetPosition().x,
                                          kPtmRatio * body->GetPosition().y);
    }
}

void ProsLayer::cullProps() {
    // Over a copy: each removal shortens propPairs, and no pickup past the line may be skipped.
    const std::vector<engine::RefPtr<engine::Node>> walk = propPairs;
    for (std::size_t i = 0; i < walk.size(); i += 2) {
        auto* prop = static_cast<Props*>(walk[i].get());
        const b2Body* body = prop->getPhysicsBody();
        if (body && body->GetPosition().x < kCullX) removeProp(prop);
    }
}

void ProsLayer::RemoveAllProps() {
    // Let go of the list first: nothing below may walk it while it shrinks.
    const std::vector<engine::RefPtr<engine::Node>> all = std::move(propPairs);
    // A moved-from vector has no guaranteed content, so clear makes it surely empty.
    propPairs.clear();
    for (const engine::RefPtr<engine::Node>& node : all) node->removeFromParentAndCleanup(true);
}

void ProsLayer::removeProp(Props* prop) {
    // A pickup that is not in the list changes nothing, so a second call for the same one is
    // harmless. Removing the pickup at index 2 erases entries 2 and 3, and the pair from 4 slides
    // down to 2, still on an even index.
    for (std::size_t i = 0; i < propPairs.size(); i += 2) {
        if (propPairs[i].get() != prop) continue;
        // Kept alive until both are out of the tree.
        const engine::RefPtr<engine::Node> pickup = propPairs[i];
        const engine::RefPtr<engine::Node> streak = propPairs[i + 1];
        const auto at = propPairs.begin() + static_cast<std::ptrdiff_t>(i);
        propPairs.erase(at, at + 2);
        streak->removeFromParentAndCleanup(true);
        pickup->removeFromParentAndCleanup(true);  // its body goes with it
        return;
    }
}

const LaserFlags* ProsLayer::laserLayer() const {
    // LaserFlags is no Node, so this is a cast across to the layer's other base, which needs
    // dynamic_cast. A missing layer gives null, which update treats as nothing pending.
    return parent() ? dynamic_cast<const LaserFlags*>(parent()->childByTag(kTagLaserLayer)) : nullptr;
}
