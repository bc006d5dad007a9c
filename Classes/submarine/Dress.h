// The short effects of a run: shield rings, boost flames, magnet field, the fish and pickup
// flashes, the rising gem, the revive glow, the crash shock and the stars of a ship skill.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

/// The effect kinds; 4 and 8 are not used and build nothing.
enum DressKind {
    kDressShield = 0,     ///< two counter-rotating rings; the run scene removes it
    kDressBoost = 1,      ///< two flames taking turns; the run scene removes it
    kDressMagnet = 2,     ///< the animated field; the run scene removes it
    kDressTouch = 3,      ///< the fish-hit flash; removes itself
    kDressGemPickup = 5,  ///< the gem that rises and shrinks; removes itself
    kDressRevive = 6,     ///< the revive glow in reviveSprite; the run scene scales and removes it
    kDressShock = 7,      ///< the crash shock wave; removes itself
    kDressPropTouch = 9,  ///< the pickup flash; removes itself
    kDressStars = 10,     ///< twinkling stars around the node's origin; the run scene removes it
};

class Dress : public engine::Node {
public:
    /// A new autoreleased effect of the kind, built at `point` (in the effect's own space) and
    /// not yet added; `a` and `b` are not used. `repeat` is the number of cycles of each star of
    /// kDressStars. Null only when the allocation fails.
    static Dress* initdress(int kind, engine::Vec2 point, int a, int b, int repeat);

    /// Stores the kind and the repeat count; builds nothing.
    Dress(int kind, int repeat);
    /// Stops the effect's actions and removes its sprites with their actions.
    ~Dress() override;

    /// Builds the kind's sprites and actions at `point`; an unknown kind builds nothing.
    void initDialog(engine::Vec2 point, int a, int b);

    /// End of a self-removing effect: removes `node` (the sprite whose action ended), then the
    /// effect itself, both with cleanup.
    void xiaoshi(engine::Node* node);
    /// Same as xiaoshi; the end call of the two flashes.
    void xiaoshi1(engine::Node* node);
    /// End of one star cycle: moves the star to a new random offset from the effect's origin.
    void xiaoshiC(engine::Node* node);

    /// The glow of kDressRevive, which the run scene scales; null for the other kinds.
    engine::Sprite* reviveSprite = nullptr;

private:
    void buildStars();

    int kind;
    int repeatCount;
};
