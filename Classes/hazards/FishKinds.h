// The three kinds of fish and what tells them apart: their frames, their share of the scroll
// speed, whether they bob, and how far from the middle of the corridor they may appear.
#pragma once

#include <array>

enum FishKind {
    kFishSwordfish = 0,
    kFishShark = 1,
    kFishJellyfish = 2,
};

inline constexpr int kFishKindCount = 3;

struct FishKindInfo {
    const char* framePrefix;  ///< frame n is the prefix, n in decimal and ".png"
    int frameCount;           ///< frames 1 to frameCount
    float frameDelay;         ///< seconds per frame
    float speedDivisor;       ///< horizontal velocity = the fish's speed / this
    bool bobs;                ///< the jellyfish route (the bob) instead of the straight one
    float heightDivisor;      ///< appears from H/2 - H/d to H/2 + H/d
};

inline constexpr std::array<FishKindInfo, kFishKindCount> kFishKinds = {{
    {"jianyu", 6, 0.1f, 2.0f, false, 5.0f},
    {"shayu", 6, 0.1f, 2.0f, false, 5.0f},
    {"shuimu", 3, 0.1f, 3.0f, true, 200.0f},
}};
