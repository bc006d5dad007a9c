// The Android library drawing into a GL surface as a phone's GL thread gives it one (an offscreen
// EGL pbuffer): a later nativeInit in the same context frees and uploads nothing and takes the new
// size, for the drawing and for the touches; a new context gets every texture uploaded again.
#include <GLES2/gl2.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "platform/gles/EglOffscreen.h"
#include "support/JniStringEnv.h"
#include "support/TempDir.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Where the main menu's placeholder pictures show their plain colour on a 1280 x 720 surface, in
// pixels from the top-left corner: the background, the first button along the bottom, and the quit
// button in the top-left corner.
struct MenuPixel {
    int x, y;
    unsigned colour;
};
constexpr MenuPixel kMenuPixels[] = {{640, 250, 0x123a5e}, {140, 570, 0x2f8fcf}, {30, 30, 0xcf4f3f}};
// The quit dialog's OK button on that surface (design point 448,300).
constexpr float kOkX = 448, kOkY = kHeight - 300;

// Far beyond what the loading screen takes at a phone's pace; reaching it means the menu never came.
constexpr auto kMenuWait = std::chrono::seconds(60);

using StringEnv = testing_support::JniStringEnv;

struct GlObjects {
    int textures = 0, buffers = 0, programs = 0;
    bool operator==(const GlObjects&) const = default;
};
void PrintTo(const GlObjects& o, std::ostream* os) {
    *os << o.textures << " textures, " << o.buffers << " buffers, " << o.programs << " programs";
}

/// The objects alive in the current context, by name.
GlObjects liveObjects() {
    GlObjects o;
    for (GLuint name = 1; name < 20000; ++name) o.textures += glIsTexture(name) == GL_TRUE ? 1 : 0;
    for (GLuint name = 1; name < 2000; ++name) {
        o.buffers += glIsBuffer(name) == GL_TRUE ? 1 : 0;
        o.programs += glIsProgram(name) == GL_TRUE ? 1 : 0;
    }
    return o;
}

class PhoneSurface : public testing::Test {
protected:
    using Call = void (*)(JNIEnv*, jobject);
    using Init = void (*)(JNIEnv*, jobject, jint, jint);
    using Text = void (*)(JNIEnv*, jobject, jstring);
    using Touch = void (*)(JNIEnv*, jobject, jint, jfloat, jfloat);

    void SetUp() override {
        context_ = std::make_unique<engine::EglOffscreen>(kWidth, kHeight);
        if (!context_->isReady()) GTEST_SKIP() << "no OpenGL ES through EGL here: " << context_->error();
        // A copy of the library is a library of its own, whose game starts once: each test starts
        // one, whatever ran before it in this process.
        const std::string copy = dir_.file("libdovrakel.so");
        std::filesystem::copy_file(DOVRAKEL_JNI_LIB, copy);
        handle_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        auto onLoad = reinterpret_cast<jint (*)(JavaVM*, void*)>(dlsym(handle_, "JNI_OnLoad"));
        setPath_ = native<Text>("GameRenderer_nativeSetPackagePath");
        init_ = native<Init>("GameRenderer_nativeInit");
        render_ = native<Call>("GameRenderer_nativeRender");
        back_ = native<Call>("GameRenderer_nativeOnBackPressed");
        touchBegin_ = native<Touch>("GameRenderer_nativeTouchesBegin");
        touchEnd_ = native<Touch>("GameRenderer_nativeTouchesEnd");
        folder_ = native<Text>("jniHelper_SendVersionResource");
        ASSERT_TRUE(onLoad && setPath_ && init_ && render_ && back_ && touchBegin_ && touchEnd_ && folder_);
        onLoad(nullptr, nullptr);
    }
    void TearDown() override {
        // The library is never unloaded (the host keeps it for the life of the process too), and
        // its renderer's objects stay in the context, which goes with the test.
    }

    template <class Fn>
    Fn native(const std::string& name) {
        return reinterpret_cast<Fn>(dlsym(handle_, ("Java_com_varnesk_dovrakel_" + name).c_str()));
    }

    /// nativeInit's first call, on a surface the library is told is width x height, with the
    /// package and the writable folder the loading screen needs.
    void start(int width, int height) {
        const std::string package = DOVRAKEL_PACKAGE_DIR;
        setPath_(env_.env(), nullptr, StringEnv::string(package));
        init(width, height);
        folder_(env_.env(), nullptr, StringEnv::string(dir_.path()));
    }
    void init(int width, int height) { init_(nullptr, nullptr, width, height); }

    /// Renderer calls at a phone's pace: the library steps its game frames by real time.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            render_(nullptr, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }

    /// What of the main menu the surface does not show; empty when it shows the menu.
    static std::string menuMismatch() {
        for (const MenuPixel& p : kMenuPixels) {
            unsigned char rgba[4] = {};
            glReadPixels(p.x, kHeight - 1 - p.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            const unsigned want[3] = {p.colour >> 16 & 0xff, p.colour >> 8 & 0xff, p.colour & 0xff};
            for (int i = 0; i < 3; ++i) {
                // GL may round a colour a step apart from the picture's.
                if (rgba[i] + 2u >= want[i] && rgba[i] <= want[i] + 2u) continue;
                char text[96];
                std::snprintf(text, sizeof text, "pixel %d,%d is #%02x%02x%02x, the menu's #%06x", p.x, p.y,
                              rgba[0], rgba[1], rgba[2], p.colour);
                return text;
            }
        }
        return {};
    }

    /// Renders until the surface shows the main menu, bounded in real time.
    void untilTheMenu() {
        const auto deadline = std::chrono::steady_clock::now() + kMenuWait;
        while (!menuMismatch().empty()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no main menu: " << menuMismatch();
            frames(1);
        }
    }

    void tap(float x, float y) {
        touchBegin_(nullptr, nullptr, 0, x, y);
        touchEnd_(nullptr, nullptr, 0, x, y);
    }

    std::unique_ptr<engine::EglOffscreen> context_;
    testing_support::TempDir dir_;
    StringEnv env_;
    void* handle_ = nullptr;
    Text setPath_ = nullptr, folder_ = nullptr;
    Init init_ = nullptr;
    Call render_ = nullptr, back_ = nullptr;
    Touch touchBegin_ = nullptr, touchEnd_ = nullptr;
};

// A host that reports every surface change through nativeInit, the one native that takes a size:
// the objects of the live context stay as they are however often it comes; a context made after
// the old one was lost gets every texture again at once.
TEST_F(PhoneSurface, LaterInitsInOneContextKeepItsObjectsAndANewContextGetsEveryTextureAgain) {
    start(kWidth, kHeight);
    ASSERT_NO_FATAL_FAILURE(untilTheMenu());
    frames(30);  // the menu's tip scrolls in from the right, its picture uploaded when first drawn
    const GlObjects menu = liveObjects();
    ASSERT_GT(menu.textures, 1);
    ASSERT_EQ(menu.programs, 1);

    const int sizes[][2] = {
        {kWidth, kHeight}, {1200, 720}, {kWidth, kHeight}, {720, 1280}, {kWidth, kHeight}};
    for (const auto& size : sizes) {
        init(size[0], size[1]);
        frames(5);
        EXPECT_EQ(liveObjects(), menu) << "after nativeInit(" << size[0] << ", " << size[1] << ")";
    }
    EXPECT_EQ(menuMismatch(), "");

    // The old context is lost with everything in it; the new one may come at its address.
    context_.reset();
    context_ = std::make_unique<engine::EglOffscreen>(kWidth, kHeight);
    ASSERT_TRUE(context_->isReady());
    init(kWidth, kHeight);
    EXPECT_EQ(liveObjects().textures, menu.textures) << "every texture uploaded again before the next frame";
    frames(1);
    EXPECT_EQ(liveObjects(), menu);
    EXPECT_EQ(menuMismatch(), "");
}

// A surface made portrait before the landscape lock applies, then 1280 x 720 in the same context:
// the menu is drawn where a landscape start draws it, and a touch lands where it does there.
TEST_F(PhoneSurface, APortraitSurfaceTurnedLandscapeDrawsAndTouchesAsALandscapeStart) {
    start(720, 1280);
    frames(3);
    init(kWidth, kHeight);
    ASSERT_NO_FATAL_FAILURE(untilTheMenu());

    testing::internal::CaptureStdout();
    back_(nullptr, nullptr);  // the main menu opens the quit dialog
    frames(3);
    tap(kOkX, kOkY);
    frames(3);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[analytics] end\n"), std::string::npos) << "the OK was not hit: " << out;
}

}  // namespace
