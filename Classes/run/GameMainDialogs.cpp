// The layers the run opens over itself: the pause dialog and, from it, the results layer. The
// run hands each what it shows: the current tasks, the documents and the run's distance and coins.
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "run/GameMain.h"
#include "run/PauseLayer.h"
#include "run/ResultsLayer.h"
#include "run/RunTags.h"

namespace {

constexpr int kPauseLayerZ = 9;
constexpr int kResultsLayerZ = 7;

}  // namespace

void GameMain::openPauseLayer() {
    PauseLayer* dialog = PauseLayer::create();
    if (!dialog) return;
    dialog->setTask2(taskElements);
    dialog->setTask3(taskDoneThisRun);
    dialog->loadXMLrootelement(xmlDocs);
    dialog->getCurrentData(static_cast<unsigned>(runMetres), static_cast<unsigned>(runCoins));
    dialog->initDialog();
    const engine::Size visible = engine::Director::instance().visibleSize();
    dialog->setPosition(visible.width / 2, visible.height / 2);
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
