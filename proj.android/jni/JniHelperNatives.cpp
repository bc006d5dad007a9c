// The natives of the host class com.varnesk.dovrakel.jniHelper. The host may call them on any
// thread: each copies its arguments and runs its handler on the render thread (at once when it
// already is the render thread).
#include <jni.h>

#include <string>

#include "engine/core/Director.h"
#include "shell/JavaBridge.h"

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

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_jniHelper_SendVersionResource(JNIEnv* env, jobject, jstring path) {
    onRenderThread([path = copyJavaString(env, path)] { GetRource(path); });
}

JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_jniHelper_SendVersion(JNIEnv* env, jobject, jint code,
                                                                       jstring name) {
    onRenderThread([code, name = copyJavaString(env, name)] { SendVersion(code, name); });
}

JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_jniHelper_SendInfo(JNIEnv*, jobject) {
    onRenderThread([] { SendInformation(); });
}

JNIEXPORT void JNICALL Java_com_varnesk_dovrakel_jniHelper_SendInfoForintegral(JNIEnv*, jobject, jint points) {
    onRenderThread([points] { sendInfoxx(points); });
}

}  // extern "C"
