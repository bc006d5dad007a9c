// Wires the screens together: the only file that includes a screen of every folder. Everything
// else opens a screen through shell/Screens.h (and the run its dialogs through run/RunScreens.h).
#include "shell/Screens.h"

#include "engine/core/Director.h"
#include "run/GameMain.h"
#include "run/ReviveLayer.h"
#include "run/RunScreens.h"
#include "shell/MainScene.h"
#include "tasks/CConvertTask.h"
#include "tasks/TaskAchieveLayer.h"
#include "upgrades/CoinShops.h"
#include "upgrades/UpLevel.h"

namespace screens {

engine::Scene* mainMenu() {
    return MainScene::scene();
}
engine::Scene* run() {
    return GameMain::scene();
}
engine::Scene* upgrades() {
    return UpLevel::scene();
}
engine::Scene* tasks() {
    return TaskAchieveLayer::scene();
}
engine::Scene* coinShop() {
    return CoinShops::scene();
}

void openSettlement(GameMain& run, ReviveLayer& offer) {
    constexpr int kSettlementZ = 7;
    CConvertTask* settlement = CConvertTask::create();
    if (!settlement) return;
    settlement->setTask2(offer.taskElements);
    settlement->setTask3(offer.taskDoneThisRun);
    settlement->loadXMLrootelement(offer.documents);
    settlement->setCurrentLevel(offer.tasksDoneAtStart);
    settlement->setTaskID(offer.taskIds);
    settlement->getCurrentData(offer.distance, offer.coins);
    settlement->initDialog();
    const engine::Size visible = engine::Director::instance().visibleSize();
    settlement->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    run.addChild(settlement, kSettlementZ);
}

}  // namespace screens
