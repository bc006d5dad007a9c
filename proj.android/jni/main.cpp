// The natives of the host's renderer class com.varnesk.dovrakel.GameRenderer, and the library's
// load hook. The renderer calls them on its GL thread, which is the render thread; input and
// lifecycle calls may also come from the UI thread, so they go through the render queue.
#include <jni.h>

#include <functional>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/resources/FileUtils.h"
#include "engine/platform/HostBridge.h"
#include "platform/jni/JavaVm.h"
#include "engine/resources/TextureCache.h"
#include "shell/AppDelegate.h"

namespace {

// Lives as long as the process: the host never unloads the library.
AppDelegate* gApp = nullptr;

engine::Director& director() {
    return engine::Director::instance();
}

void onRenderThread(std::function<void()> task) {
    director().renderQueue().runOnRenderThread(std::move(task));
}

// Pixels from the top-left corner of the surface, converted with the view on the render thread.
void touch(engine::TouchPhase phase, jint id, jfloat x, jfloat y) {
    onRenderThread([phase, id, x, y] {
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

/// The surface was created: the first time the game starts; after a lost GL context the surface
/// comes back, maybe with another size, and only the size is taken.
JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_GameRenderer_nativeInit(JNIEnv*, jobject, jint width,
                                                                         jint height) {
    engine::Director& d = director();
    if (!gApp) d.renderQueue().markRenderThread();
    d.view().setFrameSize(static_cast<float>(width), static_cast<float>(height));
    if (gApp) {
        // The GL context was re-created: textures come back from their files, and the game hears
        // that the renderer is in front again. No second application, no second start.
        engine::TextureCache::instance().reloadAllTextures();
        d.notificationCenter().post("event_come_to_foreground");
        return;
    }
    gApp = new AppDelegate();
    gApp->run();
}

/// One frame, stepped by the animation interval.
JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_GameRenderer_nativeRender(JNIEnv*, jobject) {
    engine::Director& d = director();
    if (d.isAnimating()) {
        d.mainLoop(static_cast<float>(d.animationInterval()));
    } else {
        // Stopped in the background: still run what was handed over, the resume among it.
        d.renderQueue().drain();
    }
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
    onRenderThread([] { director().handleBackKey(); });
}

JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_GameRenderer_nativeOnPause(JNIEnv*, jobject) {
    onRenderThread([] {
        if (!gApp) return;
        gApp->applicationDidEnterBackground();
        director().stopAnimation();
    });
}

JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_GameRenderer_nativeOnResume(JNIEnv*, jobject) {
    onRenderThread([] {
        if (!gApp) return;
        director().startAnimation();
        gApp->applicationWillEnterForeground();
    });
}

}  // extern "C"
