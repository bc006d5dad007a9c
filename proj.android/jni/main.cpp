// The natives of the host's renderer class com.varnesk.dovrakel.GameRenderer, and the library's
// load hook. The renderer calls them on its GL thread, which becomes the render thread at
// nativeInit; input and lifecycle calls may also come from the UI thread. All of them go through
// the host lifecycle (engine/core/HostLifecycle.h): input is queued for the render thread (also
// when it arrives before nativeInit), a pause or resume has reached the game when the call returns,
// and once the game has quit the process ends.
#include <jni.h>

#include <functional>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/HostLifecycle.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/HostBridge.h"
#include "engine/resources/FileUtils.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/jni/JavaVm.h"
#include "platform/silent/SilentAudioBackend.h"
#include "shell/AppDelegate.h"

namespace {

// Live as long as the process: the host never unloads the library.
AppDelegate* gApp = nullptr;                // render thread only
engine::GlesRenderer* gRenderer = nullptr;  // render thread only

engine::Director& director() {
    return engine::Director::instance();
}

// The quit dialog ended the director (the analytics session ended just before): a phone app that
// quits leaves no frozen process behind.
void endProcess() {
    if (gApp) gApp->writeBeforeExit();  // what the player earned is on disk first
    engine::HostBridge::callStaticVoidMethod("java/lang/System", "exit", "(I)V", 0);
}

engine::HostLifecycle& lifecycle() {
    static engine::HostLifecycle lifecycle(endProcess);
    return lifecycle;
}

// Pixels from the top-left corner of the surface, converted with the view on the render thread.
void touch(engine::TouchPhase phase, jint id, jfloat x, jfloat y) {
    lifecycle().post([phase, id, x, y] {
        director().handleTouch(phase, static_cast<int>(id), director().view().pixelsToDesign({x, y}));
    });
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::jni::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

/// Where the host keeps the package's assets (on a phone the engine reads them from the APK).
JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_GameRenderer_nativeSetPackagePath(JNIEnv* env, jobject,
                                                                                   jstring path) {
    if (!env || !path) return;
    const char* chars = env->GetStringUTFChars(path, nullptr);
    if (!chars) return;
    engine::FileUtils::instance().setPackageRoot(chars);
    env->ReleaseStringUTFChars(path, chars);
}

/// The surface was created or changed, with the GL context current on this thread: the first
/// time the game starts and draws into it; later calls bring a new size (split screen, a fold,
/// the surface first made portrait) in the same context, or a new context after the old one was
/// lost. Either way the size becomes the view's frame and the renderer's viewport.
JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_GameRenderer_nativeInit(JNIEnv*, jobject, jint width,
                                                                         jint height) {
    const bool first = !gApp;
    if (first) {
        // Still the only thread that touches the engine: the game has not started.
        gRenderer = new engine::GlesRenderer(width, height);
        director().setRenderer(gRenderer);
        engine::AudioEngine::instance().setBackend(std::make_unique<engine::SilentAudioBackend>());
        gApp = new AppDelegate();
        lifecycle().start(*gApp);
    }
    // On the render thread from here on, so this runs at once, before the next frame draws.
    lifecycle().post([first, width, height] {
        engine::Director& d = director();
        d.view().setFrameSize(static_cast<float>(width), static_cast<float>(height));
        if (first) return;
        // In the context the renderer's objects live in, only the size is new: nothing is freed or
        // uploaded again. In a new one the renderer uploads every texture again from the pixels
        // it keeps, before anything can free a texture's name of the dead context in the new one;
        // then the game hears that the renderer is in front again. No second application, no
        // second start.
        if (gRenderer->attachToCurrentContext(width, height))
            d.notificationCenter().post("event_come_to_foreground");
    });
}

/// One display refresh: steps the game frames due by real time and draws; the call after the game
/// quit ends the process.
JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_GameRenderer_nativeRender(JNIEnv*, jobject) {
    lifecycle().render();
}

JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_GameRenderer_nativeTouchesBegin(JNIEnv*, jobject, jint id,
                                                                                 jfloat x, jfloat y) {
    touch(engine::TouchPhase::Began, id, x, y);
}

JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_GameRenderer_nativeTouchesMove(JNIEnv*, jobject, jint id,
                                                                                jfloat x, jfloat y) {
    touch(engine::TouchPhase::Moved, id, x, y);
}

JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_GameRenderer_nativeTouchesEnd(JNIEnv*, jobject, jint id,
                                                                               jfloat x, jfloat y) {
    touch(engine::TouchPhase::Ended, id, x, y);
}

JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_GameRenderer_nativeTouchesCancel(JNIEnv*, jobject, jint id,
                                                                                  jfloat x, jfloat y) {
    touch(engine::TouchPhase::Cancelled, id, x, y);
}

JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_GameRenderer_nativeOnBackPressed(JNIEnv*, jobject) {
    lifecycle().post([] { director().handleBackKey(); });
}

JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_GameRenderer_nativeOnPause(JNIEnv*, jobject) {
    lifecycle().enterBackground();
}

JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_GameRenderer_nativeOnResume(JNIEnv*, jobject) {
    lifecycle().enterForeground();
}

}  // extern "C"
