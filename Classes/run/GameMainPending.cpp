// What other parts of the run fill in: the pause layer, the power-up effects, the skill's charge
// and the task evaluation. Each does nothing yet, except where noted.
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
void GameMain::dealTaskEveryTimes() {}
const tinyxml2::XMLElement* GameMain::runSaveRoot() const {
    return saveRoot;
}
