// The tags of the run layer's children, by which the world objects find one another through
// their common parent, and the tags of the nodes that own bodies, by which the contact dispatch
// tells what the submarine touched.
#pragma once

// ---- children of the run layer
inline constexpr int kTagBackdrop = 0;
inline constexpr int kTagObstacleField = 1;
inline constexpr int kTagFish = 2;
inline constexpr int kTagPickups = 3;
inline constexpr int kTagHero = 4;
inline constexpr int kTagPauseButton = 7;  // also the pause layer
inline constexpr int kTagReviveLayer = 8;
inline constexpr int kTagTaskBanner = 9;
inline constexpr int kTagLaserLayer = 10;
inline constexpr int kTagBubbleTrail = 11;
inline constexpr int kTagSand = 12;
inline constexpr int kTagLaunchBase = 13;
inline constexpr int kTagCrashFlash = 14;
inline constexpr int kTagSkillButton = 15;
inline constexpr int kTagCoinBatch = 16;
inline constexpr int kTagHint = 17;

// ---- nodes that own bodies (the submarine is kTagHero)
inline constexpr int kTagFishBody = 100;
inline constexpr int kTagShieldPickup = 200;
inline constexpr int kTagBoostPickup = 201;
inline constexpr int kTagMagnetPickup = 202;
inline constexpr int kTagChestPickup = 203;
inline constexpr int kTagGemPickup = 204;
inline constexpr int kTagCoin = 205;
inline constexpr int kTagPole = 301;
inline constexpr int kTagWarning = 302;
inline constexpr int kTagTorpedo = 303;
inline constexpr int kTagLaserBeam = 402;
inline constexpr int kTagLaserBeam2 = 403;
