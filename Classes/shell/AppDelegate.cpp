/*
 * Starts the game and follows it into and out of the background. Launch sets up the director
 * first, then runs the loading scene. The background handler stops the frames before it has
 * waiting rewards written, and the foreground handler reverses both in the same order. The
 * destructor starts with the same locked write that writeBeforeExit offers to the host, ahead of
 * the audio shutdown.
 */
#include "shell/AppDelegate.h"

#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/core/Director.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/MobClickCpp.h"
#include "shell/Globals.h"
#include "shell/JavaBridge.h"
#include "shell/LoadingScene.h"

#ifndef DOVRAKEL_ANALYTICS_KEY
#define DOVRAKEL_ANALYTICS_KEY "000000000000000000000000"
#endif

const char* analyticsAppKey() { return DOVRAKEL_ANALYTICS_KEY; }

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
    writeBeforeExit();
    engine::AudioEngine::instance().end();
}

AppDelegate* AppDelegate::shared() { return dynamic_cast<AppDelegate*>(engine::Application::sharedApplication()); }

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    director.setContentScaleFactor(720.0f / 720.0f);
    director.view().setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ExactFit);
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);
    director.setDepthTest(false);
    languageFlag = engine::Device::currentLanguage() == engine::LanguageType::Chinese ? 0 : 1;
    engine::HostBridge::callStaticVoidMethod(kHostClass, "CreateFile", "()V");
    director.purgeCachedData();
    director.runWithScene(LoadingScene::scene());
    MobClickCpp::startWithAppkey(analyticsAppKey(), nullptr);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
    engine::AudioEngine::instance().pauseBackgroundMusic();
    // Copies the flag instead of setting true: going to the background outside a run leaves
    // isBackComing false and clears an older true.
    isBackComing = ISrunding;
    setFramesStopped(true);
    MobClickCpp::applicationDidEnterBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::instance().startAnimation();
    if (musicOn) engine::AudioEngine::instance().resumeBackgroundMusic();
    if (effectsOn) engine::AudioEngine::instance().resumeAllEffects();
    setFramesStopped(false);
    MobClickCpp::applicationWillEnterForeground();
}

void AppDelegate::writeBeforeExit() {
    // Held until the function returns, so the write below runs entirely under the lock.
    engine::RenderQueue::GameStateLock gameState = engine::Director::instance().renderQueue().gameStateLock();
    writePendingRewardsAndSaves();
}
