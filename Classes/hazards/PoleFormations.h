// The 21 pole formations as pure layouts: where each formation pole stands, how it is turned, its
// length class and whether it spins. The obstacle field creates the poles from these.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"

struct PoleLengths {
    float shortPole, middlePole, longPole;  // S, M, L: heightShort/heightMiddle/heightLong
};

struct FormationPole {
    engine::Vec2 position;
    float startAngle;
    int barrierType;
    bool isFixed;
};

/// The poles of formation `index` (0 to 20) laid from x0, in laying order; empty for other indices.
std::vector<FormationPole> formationPoles(int index, int x0, float visibleWidth, float visibleHeight,
                                          const PoleLengths& lengths);
