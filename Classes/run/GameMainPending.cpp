// What other parts of the run fill in: the task evaluation. It does nothing yet.
#include "run/GameMain.h"
#include "run/RunTags.h"

void GameMain::dealTaskEveryTimes() {}
const tinyxml2::XMLElement* GameMain::runSaveRoot() const {
    return saveRoot;
}
