// The Android library loaded as the Java host loads it: its renderer natives are exported under
// the names the Java class declares, and lifecycle and key calls from the UI thread reach the
// game on the render thread, also while the game is stopped in the background.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <thread>

namespace {

constexpr const char* kPrefix = "Java_com_varnesk_dovrakel_GameRenderer_";

class AndroidLibrary : public testing::Test {
protected:
    void SetUp() override {
        // Local: the library's engine is its own, apart from the one linked into this test.
        handle_ = dlopen(DOVRAKEL_JNI_LIB, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    void TearDown() override {
        // Never unloaded: the host keeps the library for the life of the process too.
    }

    template <class Fn>
    Fn native(const std::string& name) {
        return reinterpret_cast<Fn>(dlsym(handle_, (kPrefix + name).c_str()));
    }

    void* handle_ = nullptr;
};

TEST_F(AndroidLibrary, ExportsTheLoadHookAndEveryRendererNative) {
    EXPECT_NE(dlsym(handle_, "JNI_OnLoad"), nullptr);
    for (const char* name :
         {"nativeInit", "nativeRender", "nativeTouchesBegin", "nativeTouchesMove", "nativeTouchesEnd",
          "nativeTouchesCancel", "nativeOnBackPressed", "nativeOnPause", "nativeOnResume"})
        EXPECT_NE(native<void*>(name), nullptr) << name;
}

TEST_F(AndroidLibrary, LifecycleAndBackKeyFromTheUiThreadReachTheGameOnTheRenderThread) {
    using Init = void (*)(JNIEnv*, jobject, jint, jint);
    using Call = void (*)(JNIEnv*, jobject);
    auto onLoad = reinterpret_cast<jint (*)(JavaVM*, void*)>(dlsym(handle_, "JNI_OnLoad"));
    auto init = native<Init>("nativeInit");
    auto render = native<Call>("nativeRender");
    auto pause = native<Call>("nativeOnPause");
    auto resume = native<Call>("nativeOnResume");
    auto back = native<Call>("nativeOnBackPressed");
    ASSERT_TRUE(onLoad && init && render && pause && resume && back);
    auto fromUiThread = [](Call call) { std::thread([call] { call(nullptr, nullptr); }).join(); };

    EXPECT_EQ(onLoad(nullptr, nullptr), JNI_VERSION_1_6);
    init(nullptr, nullptr, 1920, 1080);  // this thread becomes the render thread
    render(nullptr, nullptr);

    testing::internal::CaptureStdout();
    fromUiThread(pause);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing runs off the render thread";
    testing::internal::CaptureStdout();
    render(nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "demo: background\n");

    // Stopped in the background the game steps no frames, yet the resume must get through.
    testing::internal::CaptureStdout();
    fromUiThread(resume);
    render(nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "demo: foreground\n");

    // A second surface (after a lost GL context) does not start the game again: the running
    // one still answers, once.
    testing::internal::CaptureStdout();
    init(nullptr, nullptr, 1280, 720);
    fromUiThread(back);
    render(nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "demo: back\n");
}

}  // namespace
