// The Android library loaded as the Java host loads it: its renderer natives are exported under
// the names the Java class declares; a pause or resume from the UI thread has reached the game when
// the call returns, also while the game is stopped in the background; key calls wait for the render
// thread, and whatever arrives before the surface exists waits for it; a second surface does not
// start the game again; a reported writable folder the game cannot use is logged.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <thread>

#include "support/JniStringEnv.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kPrefix = "Java_com_varnesk_dovrakel_GameRenderer_";
constexpr const char* kAnalyticsStart = "[analytics] startWithAppkey";

using StringEnv = testing_support::JniStringEnv;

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

std::size_t occurrences(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

TEST_F(AndroidLibrary, ExportsTheLoadHookAndEveryRendererNative) {
    EXPECT_NE(dlsym(handle_, "JNI_OnLoad"), nullptr);
    for (const char* name : {"nativeSetPackagePath", "nativeInit", "nativeRender", "nativeTouchesBegin",
                             "nativeTouchesMove", "nativeTouchesEnd", "nativeTouchesCancel",
                             "nativeOnBackPressed", "nativeOnPause", "nativeOnResume"})
        EXPECT_NE(native<void*>(name), nullptr) << name;
}

// The only test that starts the library's game: its application lives as long as the process.
TEST_F(AndroidLibrary, PauseAndResumeTakeEffectWhenReportedInputWaitsForTheRenderThreadAndItStartsOnce) {
    using SetPath = void (*)(JNIEnv*, jobject, jstring);
    using Init = void (*)(JNIEnv*, jobject, jint, jint);
    using Call = void (*)(JNIEnv*, jobject);
    auto onLoad = reinterpret_cast<jint (*)(JavaVM*, void*)>(dlsym(handle_, "JNI_OnLoad"));
    auto setPath = native<SetPath>("nativeSetPackagePath");
    auto init = native<Init>("nativeInit");
    auto render = native<Call>("nativeRender");
    auto pause = native<Call>("nativeOnPause");
    auto resume = native<Call>("nativeOnResume");
    auto back = native<Call>("nativeOnBackPressed");
    ASSERT_TRUE(onLoad && setPath && init && render && pause && resume && back);
    auto fromUiThread = [](Call call) { std::thread([call] { call(nullptr, nullptr); }).join(); };
    // Everything the game printed, for the count of starts at the end.
    std::string all;
    auto captured = [&all] {
        std::string out = testing::internal::GetCapturedStdout();
        all += out;
        return out;
    };
    const std::string background = "[analytics] applicationDidEnterBackground\n";
    const std::string foreground = "[analytics] applicationWillEnterForeground\n";

    EXPECT_EQ(onLoad(nullptr, nullptr), JNI_VERSION_1_4);
    StringEnv env;
    const std::string package = DOVRAKEL_PACKAGE_DIR;
    setPath(env.env(), nullptr, StringEnv::string(package));  // so the loading screen has its pictures

    // Before the surface exists there is no render thread: nothing runs on the caller's thread,
    // and nothing is lost either.
    testing::internal::CaptureStdout();
    fromUiThread(pause);
    fromUiThread(back);
    EXPECT_EQ(captured(), "");
    testing::internal::CaptureStdout();
    init(nullptr, nullptr, 1920, 1080);  // this thread becomes the render thread
    EXPECT_EQ(captured(), std::string(kAnalyticsStart) + " key(24 chars) channel none\n");
    testing::internal::CaptureStdout();
    render(nullptr, nullptr);
    EXPECT_EQ(captured(), background) << "the early pause reaches the game on its first frame";

    // A phone's GL thread stops drawing once paused: a report must not wait for a frame.
    testing::internal::CaptureStdout();
    fromUiThread(resume);
    EXPECT_EQ(captured(), foreground);
    render(nullptr, nullptr);
    testing::internal::CaptureStdout();
    fromUiThread(pause);
    EXPECT_EQ(captured(), background) << "the music must stop with the pause, not at the resume";
    // Stopped in the background the game steps no frames; the resume still gets through.
    testing::internal::CaptureStdout();
    render(nullptr, nullptr);
    fromUiThread(resume);
    fromUiThread(resume);  // the same state again is no change
    EXPECT_EQ(captured(), foreground);

    // A second surface (after a lost GL context) renews the renderer's GL objects but neither makes
    // a second application (which would throw) nor starts the game again.
    testing::internal::CaptureStdout();
    init(nullptr, nullptr, 1280, 720);
    render(nullptr, nullptr);
    EXPECT_EQ(captured(), "");

    // The loading screen does nothing with the back key; it still gets there without harm, and
    // the game keeps answering.
    testing::internal::CaptureStdout();
    fromUiThread(back);
    render(nullptr, nullptr);
    fromUiThread(pause);
    EXPECT_EQ(captured(), background);

    EXPECT_EQ(occurrences(all, kAnalyticsStart), 1u) << all;
}

// The game waits without a word for a reported folder it can use: the library says so, once for
// each such report, and keeps quiet about a good one.
TEST_F(AndroidLibrary, AReportedFolderTheGameCannotUseIsLoggedInOneLine) {
    using Report = void (*)(JNIEnv*, jobject, jstring);
    auto report =
        reinterpret_cast<Report>(dlsym(handle_, "Java_com_varnesk_dovrakel_jniHelper_SendVersionResource"));
    ASSERT_NE(report, nullptr);
    testing_support::TempDir dir;
    testing_support::writeFile(dir.file("a-file"), "");
    struct Case {
        const char* what;
        std::string folder;
        bool logged;
    };
    const Case cases[] = {
        {"usable", dir.path(), false},
        {"missing", dir.file("missing"), true},
        {"a regular file", dir.file("a-file"), true},
        {"empty", "", true},
    };
    StringEnv env;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        report(env.env(), nullptr, StringEnv::string(c.folder));
        const std::string logged = testing::internal::GetCapturedStderr();
        if (!c.logged) {
            EXPECT_EQ(logged, "");
            continue;
        }
        EXPECT_EQ(occurrences(logged, "\n"), 1u) << logged;
        EXPECT_NE(logged.find("'" + c.folder + "'"), std::string::npos) << logged;
    }
}

}  // namespace
