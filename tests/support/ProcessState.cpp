/*
 * Puts process-wide state back by calling each owner's own reset or setter in turn. The engine
 * half and the game half are separate calls, so a test of the engine alone need not touch the
 * game. State added to either side has to be added here too, or it leaks from one test into the
 * next.
 */
#include "support/ProcessState.h"

#include <optional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/MobClickCpp.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "platform/jni/JavaVm.h"
#include "shell/Globals.h"
#include "shell/JavaBridge.h"
#include "shell/LoadingScene.h"
#include "shell/SaveStore.h"
#include "shell/VisibleRect.h"
#include "upgrades/UpLevel.h"

namespace testing_support {

namespace {
void setServiceLogs(bool on) {
    engine::AudioEngine::instance().keepCommandLog(on);
    MobClickCpp::keepRecords(on);
    engine::keepShownMessageBoxes(on);
}

// Read at load, before any test can replace it.
const std::string kBuildSettingsUrl = remoteSettingsUrl();
}  // namespace

void resetEngine() {
    // The running scene goes first, while the folders it may save into are still set.
    engine::Director::instance().reset();
    engine::HttpClient::destroyInstance();
    engine::SpriteFrameCache::instance().reset();
    engine::TextureCache::instance().reset();
    engine::AudioEngine::instance().reset();
    engine::FileUtils::instance().reset();
    engine::pinClock(std::nullopt);
    engine::setMonotonicClock({});
    // Reseeding with the same constant gives each test the same random sequence, whatever ran
    // before it.
    engine::seedEngineRandom(engine::kEngineRandomSeed);
    engine::Device::setLanguage(engine::LanguageType::Other);
    engine::setMessageBoxHook(nullptr);
    engine::jni::setJavaVM(nullptr);
    setServiceLogs(false);
}

void resetGame() {
    resetGlobals();
    resetJavaBridge();
    savestore::resetSaveWrites();
    VisibleRect::resetForTests();
    savestore::documentTraffic() = {};
    // Puts back the copy taken at load, so an address set by one test does not reach the next.
    setRemoteSettingsUrl(kBuildSettingsUrl);
    UpLevel::lastTouchedRow = 0;
}

// Call it after EngineTest::SetUp, whose reset switches the logs off.
void keepServiceLogs() {
    setServiceLogs(true);
}

}  // namespace testing_support
