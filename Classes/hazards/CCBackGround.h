// The seabed behind a run: still water, two light-ray pictures taking turns, and three rows of
// sections drifting left (far, middle, sand). Sections that leave the screen are recycled at the
// right end of their row; the first recycling of the middle row also takes the launch base away.
#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "submarine/BodyRegistry.h"

class BgSigle;

/// Tags of the backdrop's sections: the middle and sand rows, and the far row.
inline constexpr int kTagSection = 600;
inline constexpr int kTagFarSection = 601;

class CCBackGround : public engine::Node {
public:
    /// A new autoreleased backdrop with every section built and its per-frame work on; it stands
    /// still until the first setsudu. The texts and the number go on the start base's board.
    static CCBackGround* initBackGround(BodyRegistry* bodies, const std::string& bestDistanceText,
                                        int bestCoins, const std::string& titleText);

    explicit CCBackGround(BodyRegistry* bodies);
    /// Stops its callbacks and removes its children; their bodies go with them.
    ~CCBackGround() override;

    /// The set-up: the still children, the eleven sections, then the per-frame callback.
    void initBackground(const std::string& bestDistanceText, int bestCoins, const std::string& titleText);
    /// The water and the two light-ray pictures.
    void initGDground();
    /// A new random middle section at `point`, moving at layerSpeed, added at z 2.
    BgSigle* randomSprite(engine::Vec2 point);

    /// The scroll speed in m/s: the middle and sand rows move at it, the far row at min(v + 5, 0).
    void setsudu(float v);

    /// Recycles the sections that have left the screen on the left, at most one per row.
    void update(float dt) override;

    float layerSpeed = 0;
    BgSigle* middleSections[3] = {};
    float middleWidths[2] = {};
    BgSigle* farSections[2] = {};
    BgSigle* sandSections[4] = {};
    float sandWidth = 0;
    float farWidths[2] = {};
    engine::RefPtr<BodyRegistry> bodies;  ///< the run's world
    bool launchBaseRemoved = false;

private:
    void stepMiddleRow();
    void stepFarRow();
    void stepSandRow();
};
