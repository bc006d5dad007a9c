// The run world's contact listener: the fixture pairs that touch now, in the order they began,
// which the run layer walks once a frame after the step.
#pragma once

#include <box2d/b2_world_callbacks.h>

#include <vector>

class b2Fixture;

/// One touching pair, in the order the world reported it.
struct Mycontact {
    b2Fixture* fixtureA = nullptr;
    b2Fixture* fixtureB = nullptr;
    bool operator==(const Mycontact&) const = default;
};

class MyContactListener : public b2ContactListener {
public:
    /// Appends the pair.
    void BeginContact(b2Contact* contact) override;
    /// Erases the first record of the pair, if any.
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact*, const b2Manifold*) override {}
    void PostSolve(b2Contact*, const b2ContactImpulse*) override {}

    std::vector<Mycontact> contacts;
};
