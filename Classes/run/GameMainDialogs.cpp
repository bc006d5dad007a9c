// The layers the run opens over itself: the pause dialog, the revive offer and the task
// settlement that follow a crash, and the results layer. The run hands each what it shows: the
// current tasks, the documents and the run's distance and coins.
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "run/GameMain.h"
#include "run/PauseLayer.h"
#include "run/ResultsLayer.h"
#include "run/ReviveLayer.h"
#include "run/RunScreens.h"
#include "shell/CCBalance.h"
#include "shell/RunTags.h"

namespace {

constexpr int kPauseLayerZ = 9;
constexpr int kResultsLayerZ = 7;
constexpr int kReviveLayerZ = 7;
constexpr int kBalanceOverReviveZ = 2;

engine::Vec2 screenCentre() {
    const engine::Size visible = engine::Director::instance().visibleSize();
    return {visible.width / 2, visible.height / 2};
}

// What the pause dialog and the revive offer both show: the current tasks, the documents and the
// run's distance and coins.
template <class Dialog>
void handOverRun(const GameMain& run, Dialog& dialog) {
    dialog.setTask2(run.taskElements);
    dialog.setTask3(run.taskDoneThisRun);
    dialog.loadXMLrootelement(run.xmlDocs);
    dialog.getCurrentData(static_cast<unsigned>(run.runMetres), static_cast<unsigned>(run.runCoins));
}

}  // namespace

void GameMain::openPauseLayer() {
    PauseLayer* dialog = PauseLayer::create();
    if (!dialog) return;
    handOverRun(*this, *dialog);
    dialog->initDialog();
    dialog->setPosition(screenCentre());
    dialog->continueRun = [](GameMain& run, bool resumeLoops) {
        run.paused = false;
        if (!resumeLoops) return;
        engine::AudioEngine& audio = engine::AudioEngine::instance();
        audio.resumeEffect(run.engineSoundId);
        audio.resumeEffect(run.ambientSoundId);
    };
    dialog->openResults = [](GameMain& run, unsigned distance, unsigned coins) {
        run.openResultsLayer(distance, coins);
    };
    addChild(dialog, kPauseLayerZ, kTagPauseButton);
}

void GameMain::openResultsLayer(unsigned distance, unsigned coins) {
    OnceAginLayer* layer = OnceAginLayer::initOnceAginLayer();
    if (!layer) return;
    layer->getCurrentData(distance, coins);
    layer->initDialog();
    addChild(layer, kResultsLayerZ);
}

void GameMain::openReviveLayer() {
    ReviveLayer* dialog = ReviveLayer::create();
    if (!dialog) return;
    handOverRun(*this, *dialog);
    dialog->setCurrentLevel(tasksDoneAtStart);
    dialog->setTaskID(taskIds);
    dialog->setPosition(screenCentre());
    addChild(dialog, kReviveLayerZ, kTagReviveLayer);
    dialog->initDialog();
    // The dialog has charged and counted the revive; the run comes back to life.
    dialog->reviveRun = [](GameMain& run) { run.fhDoing(); };
    dialog->openBalance = [](ReviveLayer& offer) {
        CCBalance* balance = CCBalance::create();
        if (!balance) return;
        balance->setPosition(offer.convertToNodeSpace(screenCentre()));
        offer.addChild(balance, kBalanceOverReviveZ);
        const auto& texts = offer.balanceTexts;
        balance->setOutStringBack(texts[0], texts[1], texts[2], texts[3]);
        balance->initDialog();
    };
    // The offer ended without a revive: the run is over, and a skill still running ends with it,
    // so nothing of it plays or shows under the settlement or the results.
    dialog->openSettlement = [](GameMain& run, ReviveLayer& offer) {
        run.cutSkillShort();
        screens::openSettlement(run, offer);
    };
    dialog->openResults = [](GameMain& run, unsigned distance, unsigned coins) {
        run.cutSkillShort();
        run.openResultsLayer(distance, coins);
    };
}
