/*
 * Pairs each body with the one handle that owns it, through a map the handles update whenever they
 * move. A handle that lets go queues its body, and the queue is emptied at once if the world is
 * idle, otherwise after the step. Ending the world clears the handles first, so a late reset finds
 * nothing to destroy.
 */
#include "submarine/BodyRegistry.h"

#include <box2d/box2d.h>

#include <utility>

#include "submarine/BodyFollower.h"

// ---------------------------------------------------------------- OwnedBody

OwnedBody::OwnedBody(BodyRegistry* registry, b2Body* body) : registry_(registry), body_(body) {
    if (body_) registry_->track(body_, this);
}

OwnedBody::OwnedBody(OwnedBody&& other) noexcept
    : registry_(std::exchange(other.registry_, nullptr)), body_(std::exchange(other.body_, nullptr)) {
    // The map holds the handle's address, so a move must point it at the new handle, or endWorld
    // would write into a dead one.
    if (body_) registry_->track(body_, this);
}

OwnedBody& OwnedBody::operator=(OwnedBody&& other) noexcept {
    if (this == &other) return *this;
    reset();
    registry_ = std::exchange(other.registry_, nullptr);
    body_ = std::exchange(other.body_, nullptr);
    if (body_) registry_->track(body_, this);
    return *this;
}

void OwnedBody::reset() {
    b2Body* body = std::exchange(body_, nullptr);
    BodyRegistry* registry = std::exchange(registry_, nullptr);
    if (body && registry) registry->letGo(body);
}

// ---------------------------------------------------------------- BodyRegistry

BodyRegistry* BodyRegistry::create(b2Vec2 gravity) {
    auto* registry = new BodyRegistry(gravity);
    registry->autorelease();
    return registry;
}

BodyRegistry::BodyRegistry(b2Vec2 gravity) : world_(std::make_unique<b2World>(gravity)) {}

BodyRegistry::~BodyRegistry() {
    endWorld();
}

OwnedBody BodyRegistry::createBody(const b2BodyDef& def, engine::Node* owner) {
    if (!world_ || world_->IsLocked()) return {};
    flush();
    b2BodyDef named = def;
    named.userData.pointer = bodyOwnerData(owner);
    return OwnedBody(this, world_->CreateBody(&named));
}

void BodyRegistry::step(float dt, int velocityIterations, int positionIterations) {
    if (!world_) return;
    world_->Step(dt, velocityIterations, positionIterations);
    flush();
}

void BodyRegistry::letGo(b2Body* body) {
    owned_.erase(body);
    // From now on nothing reaches the node through the body, not even a later contact of this
    // step: the node may be freed as soon as its owner lets go.
    body->GetUserData().pointer = 0;
    doomed_.push_back(body);
    flush();
}

void BodyRegistry::flush() {
    if (!world_ || world_->IsLocked() || destroying_) return;
    destroying_ = true;
    // DestroyBody may call a contact listener that lets go of another body. That nested call only
    // queues it, as destroying_ is set, and this loop picks it up.
    while (!doomed_.empty()) {
        b2Body* body = doomed_.back();
        doomed_.pop_back();
        world_->DestroyBody(body);
    }
    destroying_ = false;
}

void BodyRegistry::endWorld() {
    if (!world_) return;
    for (auto& [body, handle] : owned_) {
        body->GetUserData().pointer = 0;
        handle->registry_ = nullptr;
        handle->body_ = nullptr;
    }
    owned_.clear();
    // Queued bodies need no DestroyBody here: deleting the world frees them.
    doomed_.clear();
    world_.reset();
}
