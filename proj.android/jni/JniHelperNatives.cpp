// The natives of the host class com.varnesk.dovrakel.jniHelper. The host may call them on any
// thread: each copies its arguments and runs its handler on the render thread (at once when it
// already is the render thread). A reward is handed to the bridge at once, under the game-state
// lock: in the foreground the bridge queues its write for the next frame, and in the background,
// when that frame may never come, writes it before the native returns.
#include <jni.h>

#include <cstdio>
#include <string>

#include "engine/core/Director.h"
#include "shell/JavaBridge.h"
#include "shell/SaveInstall.h"

namespace {

std::string copyJavaString(JNIEnv* env, jstring text) {
    if (!env || !text) return "";
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return "";
    std::string copy(chars);
    env->ReleaseStringUTFChars(text, chars);
    return copy;
}

void onRenderThread(std::function<void()> handler) {
    engine::Director::instance().renderQueue().runOnRenderThread(std::move(handler));
}

void underGameStateLock(void (*handler)(int), int argument) {
    engine::RenderQueue::GameStateLock gameState = engine::Director::instance().renderQueue().gameStateLock();
    handler(argument);
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_jniHelper_SendVersionResource(JNIEnv* env, jobject,
                                                                               jstring path) {
    std::string folder = copyJavaString(env, path);
    // The game waits for a usable folder without a word; this says why it waits.
    if (!savestore::isUsableFolder(folder))
        std::fprintf(stderr,
                     "bridge: the reported writable folder '%s' is missing, not a folder or not writable; "
                     "the save documents and rewards wait for a usable one\n",
                     folder.c_str());
    onRenderThread([folder = std::move(folder)] { GetRource(folder); });
}

JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_jniHelper_SendVersion(JNIEnv* env, jobject, jint code,
                                                                       jstring name) {
    onRenderThread([code, name = copyJavaString(env, name)] { SendVersion(code, name); });
}

JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_jniHelper_SendInfo(JNIEnv*, jobject) {
    underGameStateLock([](int) { SendInformation(); }, 0);
}

JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_jniHelper_SendInfoForintegral(JNIEnv*, jobject,
                                                                               jint points) {
    underGameStateLock(sendInfoxx, points);
}

}  // extern "C"
