/*
 * Defines the shared values with their defaults and the function that restores them. Each default
 * stands both in its definition and in resetGlobals, so a change has to be made twice.
 */
#include "shell/Globals.h"

std::string XMLRources;
std::string versionName;
int VersionCode = 1;
std::string IsYoumi;
bool IsintegralComing = false;
int ISintegralCoin = 0;
int ISintegralSMKS = 0;
bool ISrunding = false;
bool isBackComing = false;

engine::SpriteFrameCache* Barrierframecache = nullptr;
engine::SpriteFrameCache* Fishframecache = nullptr;
engine::SpriteFrameCache* Jbframecache = nullptr;
engine::SpriteFrameCache* Djframecache = nullptr;
engine::SpriteFrameCache* MainSceneframecache = nullptr;

void resetGlobals() {
    XMLRources.clear();
    versionName.clear();
    VersionCode = 1;
    IsYoumi.clear();
    IsintegralComing = false;
    ISintegralCoin = 0;
    ISintegralSMKS = 0;
    ISrunding = false;
    isBackComing = false;
    // Only the handles are dropped; the frames in the cache stay.
    Barrierframecache = Fishframecache = Jbframecache = Djframecache = MainSceneframecache = nullptr;
}
