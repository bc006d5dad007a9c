// The z-orders of the run layer's children, in one table; their tags are in RunTags.h.
#pragma once

struct RunZOrders {
    int backdrop = 0;
    int pickups = 1;  // the coin batch shares it (kCoinBatchZ)
    int fish = 2;
    int bubbleTrail = 2;
    int obstacleField = 3;
    int laserLayer = 3;
    int effects = 3;  // pickup and fish-hit flashes
    int hero = 4;
    int launchBase = 5;
    int pauseButton = 5;
    int hint = 5;
    int hud = 5;  // coin icon, coin and distance labels
    int boostFlames = 5;
    int skillIcon = 6;
    int pauseLayer = 9;
};

inline constexpr RunZOrders kRunZ;
