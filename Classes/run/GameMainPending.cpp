// What other parts of the run fill in: the crash and the task evaluation. Each does nothing yet.
#include "run/GameMain.h"
#include "run/RunTags.h"

void GameMain::setQPhzdoing() {}
void GameMain::crashStart() {}
void GameMain::brakeStep() {}
void GameMain::dealTaskEveryTimes() {}
const tinyxml2::XMLElement* GameMain::runSaveRoot() const {
    return saveRoot;
}
