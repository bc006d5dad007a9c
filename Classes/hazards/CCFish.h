// The fish spawner, a child of the run layer: one fish at a time swims in from the right, passes
// the run's scroll speed on to its fish and turns them round when the run scene asks.
#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "submarine/BodyRegistry.h"

class SpriteFish;

/// The spawner's z-order among the run layer's children (its tag is kTagFish).
inline constexpr int kFishLayerZ = 2;
/// A fish's z-order among the spawner's children (its tag is kTagFishBody).
inline constexpr int kFishZ = 1;

class CCFish : public engine::Node {
public:
    /// `bodies` is the run's: every fish makes its body there. The speed is 0 until the run gives one.
    explicit CCFish(BodyRegistry* bodies);
    /// Stops its timers and removes its fish (their bodies go with them).
    ~CCFish() override;

    /// With no fish: a new one on 2 in 100 frames, half the time (the roll then draws again).
    /// With fish: those whose body is left of -50 points are removed, bodies with them.
    void update(float dt) override;
    /// Makes the first fish at once, then turns the per-frame step on.
    void onEnter() override;

    /// Reseeds with the current second (also for n = 0), then makes n fish half a screen past
    /// the right edge, at a random height about the middle, moving at the stored speed.
    void addsprite(int n);
    /// A whole number from a to b, either order, by scaling one draw (not a remainder).
    static int GetRandomInteger(int a, int b);
    /// Stores the scroll speed (m/s) for new fish and gives it to every fish.
    void setsudu(float v);
    /// Negates the stored speed and turns every fish round.
    void ChangeRoute();

    /// The speed every new fish starts with.
    float getSpawnSpeed() const { return spawnSpeed; }

    /// The fish addsprite is making; not to be used after it returns (the fish may be gone).
    SpriteFish* lastFish = nullptr;

private:
    engine::RefPtr<BodyRegistry> bodies;
    float spawnSpeed = 0;  // m/s; every new fish starts with it
};
