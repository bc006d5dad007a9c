// The 21 pole formations as pure layout: where each pole of a formation stands, how it is turned
// and whether it spins, so the obstacle field only has to create the poles.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"

/// S, M, L: the field's heightShort/heightMiddle/heightLong.
struct PoleLengths {
    float shortPole, middlePole, longPole;
};

/// One pole of a formation: its centre in points, its start angle in degrees (positive
/// counter-clockwise), its length class (0 short, 1 middle, 2 long) and whether it keeps its angle
/// (true) or spins.
struct FormationPole {
    engine::Vec2 position;
    float startAngle;
    int barrierType;
    bool isFixed;
};

/// The poles of formation `index` (0 to 20) laid from x0, in laying order; empty for other indices.
std::vector<FormationPole> formationPoles(int index, int x0, float visibleWidth, float visibleHeight,
                                          const PoleLengths& lengths);
