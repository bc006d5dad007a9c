// A laser beam as the contact dispatch sees it (a plain node with a sensor body, tag 402) held on
// the submarine: the one hazard that still kills under the boost skill.
#pragma once

#include <box2d/box2d.h>

#include "run/GameMain.h"
#include "shell/RunTags.h"
#include "submarine/BodyFollower.h"
#include "submarine/Hero.h"
#include "support/Headless.h"

namespace run_testing {

class Beam : public BodyFollower<engine::Node> {};

/// A new beam on the run layer with a sensor body at the world's origin, tagged `tag` (a beam or a
/// glow); the run layer holds it.
inline Beam* addBeam(GameMain* run, int tag = kTagLaserBeam) {
    auto* beam = new Beam();
    beam->autorelease();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    beam->setFollowedBody(run->bodies->createBody(def, beam));
    b2PolygonShape box;
    box.SetAsBox(1, 0.2f);
    const b2FixtureDef fixture = worldSensorFixture(&box, 1, 0);
    beam->followedBody()->CreateFixture(&fixture);
    run->addChild(beam, 3, tag);
    return beam;
}

/// Holds a beam on the submarine for up to five frames, until the contact has been dispatched;
/// true when the run crashed. The beam is taken away again.
inline bool hitByLaser(GameMain* run) {
    Beam* beam = addBeam(run);
    const bool shielded = run->shieldOn;
    for (int i = 0; i < 5 && !run->crashed && run->shieldOn == shielded; ++i) {
        beam->followedBody()->SetTransform(run->hero->getPhysicsBody()->GetPosition(), 0);
        testing_support::stepFrames(1);
    }
    beam->removeFromParentAndCleanup(true);
    return run->crashed;
}

}  // namespace run_testing
