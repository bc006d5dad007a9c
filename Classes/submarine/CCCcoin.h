// A coin of the run: a sprite of the coin batch drawn wherever its sensor body is, which it owns.
// The run scene marks it collected on the first touch and takes it away with its body.
#pragma once

#include <string>
#include <utility>

#include "engine/scene/Sprite.h"
#include "shell/RunTags.h"
#include "submarine/BodyFollower.h"

class b2Body;

/// The tag of a spinning coin's spin action.
inline constexpr int kTagCoinSpin = 1;

class CCCcoin : public BodyFollower<engine::Sprite> {
public:
    /// A new autoreleased coin showing the frame of that name from the shared frame cache, not yet
    /// collected. `kind` is the caller's coin kind; the coin keeps nothing of it. Null when the
    /// frame is unknown.
    static CCCcoin* initSefCoin(const std::string& frameName, int kind);

    /// The coin's body, set once right after creation; destroyed when the coin is removed with
    /// cleanup or destroyed.
    void setPhysicsBody(OwnedBody body) { setFollowedBody(std::move(body)); }
    b2Body* getPhysicesBody() const { return followedBody(); }

    /// Set by the run scene on the first touch of the submarine; later touches are ignored.
    bool isCollected = false;
};
