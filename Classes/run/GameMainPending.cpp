// What other parts of the run fill in: the pause layer, the power-up effects and the skill's
// charge, the crash, the task evaluation, the laser layer, and (until they land) the run's
// counters and saving. Each does nothing yet, except where noted.
#include "run/GameMain.h"
#include "run/RunTags.h"

void GameMain::openPauseLayer() {}
void GameMain::addJNLQSprite2(engine::Vec2 point) {
    (void)point;
}

void GameMain::pickupEffect(int tag, engine::Vec2 point) {
    // The boost belongs to the speed: it is built already.
    if (tag == kTagBoostPickup && !boostOn && !(skillOn && shipUsed == 2)) startPickupBoost(point);
}

void GameMain::fhzDeal() {}
void GameMain::chargeStep(float dt) {
    (void)dt;
}
void GameMain::setQPhzdoing() {}
void GameMain::crashStart() {}
void GameMain::brakeStep() {}
void GameMain::dealTaskEveryTimes() {}
const tinyxml2::XMLElement* GameMain::runSaveRoot() const {
    return nullptr;
}

void GameMain::addLaserLayer() {}
void GameMain::setLaserSchedule(float seconds) {
    (void)seconds;
}

// ---- counters and saving: stand-ins until the run's counters land (drop these then)
void GameMain::loadXML() {}
void GameMain::initPaseData() {}
void GameMain::saveFile() {}
void GameMain::removeXML() {}
void GameMain::setXMLspace(int value) {
    (void)value;
}
void GameMain::setXMLjb(int unused) {
    (void)unused;
}
void GameMain::setXMLship(int unused) {
    (void)unused;
}
void GameMain::setXMLprops(int tag) {
    (void)tag;
}
void GameMain::setXMLzsw() {}
