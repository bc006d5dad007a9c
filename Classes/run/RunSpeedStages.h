// The speed stages of a run, in one table: from which whole metres each fires, the attack rolls
// it sets, the scroll speed and the steering it brings.
#pragma once

struct SpeedStage {
    int fromMetres;
    int toMetres;
    float laserEvery;    ///< seconds between laser rolls; 0 leaves them as they are
    float warningEvery;  ///< seconds between warning rolls; 0 leaves them as they are
    float speed;         ///< m/s
    float steerAccel;    ///< change of vertical speed a frame while steering
};

inline constexpr SpeedStage kSpeedStages[] = {
    {500, 999, 10, 15, -24, 0.66f}, {1000, 1999, 6, 8, -28, 0.72f},       {2000, 2999, 5, 6, -32, 0.78f},
    {3000, 4999, 0, 0, -35, 0.86f}, {5000, 2147483647, 0, 0, -38, 0.95f},
};
