#include "DesktopHost.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "DataFolder.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/MessageBox.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "platform/ImageDecoder.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/sdl/SdlRenderer.h"

namespace fs = std::filesystem;

namespace host {

namespace {

// The game advances by this much per turn of the loop, however long the turn really took;
// waitForNextFrame only paces a window to match.
constexpr float kFrameSeconds = 1.0f / 60;
constexpr unsigned kNoticeFrames = 120;  // 2 s
constexpr int kNoticeZOrder = 1 << 20;   // over anything a scene adds
// Not in the package: the file utility falls back to the system CJK font.
constexpr const char* kNoticeFont = "fonts/notice.ttf";
// Headless, pictures decoded off the render thread arrive this many a frame, in request order, so
// no frame depends on the worker's speed.
constexpr unsigned kHeadlessTexturesPerFrame = 4;
// The second a headless run's game clock shows when --clock does not say: the game reseeds its
// draws from the clock, and the same arguments must give the same frames.
constexpr std::time_t kHeadlessClock = 1700000000;

// Video drivers that show nothing: SDL falls back to 'offscreen' when there is no display.
bool isInvisibleVideoDriver(const char* driver) {
    // A null driver name counts as visible here; only the two names below are refused.
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

engine::Director& director() {
    return engine::Director::instance();
}

}  // namespace

// Goes up two levels from the resolved link, so /opt/game/bin/dovrakel gives /opt/game/package
// whatever the working directory is. An unreadable link gives an empty string, which setUp reports
// as a missing package.
std::string packageRootNextToExecutable() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    return (exe.parent_path().parent_path() / "package").string();
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/dovrakel";
    // An empty HOME is treated like an unset one: the path then starts at the current directory,
    // as ./.local/share/dovrakel, instead of at the file system root.
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : ".") + "/.local/share/dovrakel";
}

DesktopHost::DesktopHost(HostOptions options) : options_(std::move(options)) {}

// Covers a host that never ran. After run it is a second tearDown, which finds the window, context
// and renderers already null.
DesktopHost::~DesktopHost() {
    tearDown();
}

bool DesktopHost::setUp(std::string& error) {
    if (!options_.inputScript.empty() && !loadInputScript(options_.inputScript, script_, error)) return false;

    const std::string package = packageRootNextToExecutable();
    if (package.empty() || !fs::is_directory(package)) {
        error = "no package at '" + package + "' (the build generates it next to bin/)";
        return false;
    }
    const std::string given = options_.dataDir.empty() ? defaultWritablePath() : options_.dataDir;
    std::error_code ec;
    fs::path writable = fs::absolute(given, ec);
    // "data/" and "data" are one folder: no trailing separator for the game to double.
    writable = writable.lexically_normal();
    if (writable.filename().empty() && writable.has_relative_path()) writable = writable.parent_path();
    // Checked here, before any window: the game would only wait for a folder it can use.
    if (std::string why; ec || !prepareDataFolder(writable.string(), why)) {
        error = "cannot use the data folder " + (ec ? given : writable.string()) + ": " +
                (ec ? ec.message() : why);
        return false;
    }
    // Before the game starts: its start removes the temporaries a killed save left, which in a
    // folder another host uses could be that host's save in flight.
    if (std::string why; !dataFolderLock_.take(writable.string(), why)) {
        error = "cannot use the data folder " + writable.string() + ": " + why;
        return false;
    }
    engine::FileUtils::instance().setPackageRoot(package);
    engine::FileUtils::instance().setWritablePath(writable.string());
    engine::Device::setLanguage(options_.language.value_or(localeLanguage()));
    if (options_.clock) engine::pinClock(*options_.clock);

    if (options_.headless) {
        if (!options_.clock) engine::pinClock(kHeadlessClock);
        engine::TextureCache::instance().setResultsPerFrame(kHeadlessTexturesPerFrame);
        // No window and no sound device: the offscreen renderer needs neither a display nor SDL_Init.
        sdlRenderer_ = std::make_unique<engine::SdlRenderer>();
    } else {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot open a window (") + SDL_GetError() + "); --headless runs without one";
            return false;
        }
        sdlVideo_ = true;
        if (const char* driver = SDL_GetCurrentVideoDriver(); isInvisibleVideoDriver(driver)) {
            error = std::string("cannot open a window (no display; SDL has only its '") + driver +
                    "' video driver); --headless runs without one";
            return false;
        }
        if (std::string why; !openGlesWindow(why)) {
            if (!openSdlWindow(error)) return false;
            std::fprintf(stderr, "dovrakel: no OpenGL ES 2 (%s): drawing with SDL's renderer\n", why.c_str());
        }
        engine::AudioEngine::instance().setBackend(std::make_unique<engine::SdlAudioBackend>(
            [](const std::string& name) { return engine::FileUtils::instance().fullPathForFilename(name); }));
        engine::setMessageBoxHook([this](const engine::ShownMessageBox& box) {
            showNotice(box.title.empty() ? box.message : box.title + "\n" + box.message);
        });
    }
    if (sdlRenderer_ && !sdlRenderer_->isReady()) {
        error = "cannot draw: SDL has no renderer for this output";
        return false;
    }
    director().setRenderer(glesRenderer_ ? static_cast<engine::Renderer*>(glesRenderer_.get())
                                         : sdlRenderer_.get());
    updateFrameSize();
    return true;
}

bool DesktopHost::openGlesWindow(std::string& why) {
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow("Dovrakel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               engine::GlesRenderer::kDesignWidth, engine::GlesRenderer::kDesignHeight,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // With no window the context stays null, so a failure of either call ends in the same else
    // branch.
    if (window_) glContext_ = SDL_GL_CreateContext(window_);
    if (glContext_) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        glesRenderer_ = std::make_unique<engine::GlesRenderer>(w, h);
        if (glesRenderer_->isReady()) {
            const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
            std::fprintf(stderr, "dovrakel: drawing with OpenGL ES 2 (%s)\n",
                         name ? name : "unknown GL renderer");
            return true;
        }
        why = "its shaders do not build";
        glesRenderer_.reset();
    } else {
        // Read before the clean-up below, whose SDL calls could replace the message.
        why = SDL_GetError();
    }
    // SDL's renderer gets a window of its own, without the GL one's attributes.
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    glContext_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    // The attributes are global to SDL and would otherwise still apply to a window created later.
    SDL_GL_ResetAttributes();
    return false;
}

bool DesktopHost::openSdlWindow(std::string& error) {
    window_ = SDL_CreateWindow("Dovrakel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               engine::SdlRenderer::kDesignWidth, engine::SdlRenderer::kDesignHeight,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    sdlRenderer_ = std::make_unique<engine::SdlRenderer>(window_);
    return true;
}

void DesktopHost::tearDown() {
    // The host holds its own reference to the notice, so it must detach and release it before the
    // director's scenes are reset.
    if (notice_) {
        notice_->removeFromParent();
        engine::safeRelease(notice_);
    }
    engine::setMessageBoxHook(nullptr);
    // Scenes first, then what they held in the caches, then the renderer those textures were
    // uploaded to, and SDL last.
    director().reset();
    engine::SpriteFrameCache::instance().reset();
    engine::TextureCache::instance().reset();
    engine::AudioEngine::instance().setBackend(nullptr);
    sdlRenderer_.reset();
    glesRenderer_.reset();  // its GL objects go while the context is still current
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    glContext_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlVideo_) SDL_Quit();
    sdlVideo_ = false;
}

int DesktopHost::run(engine::Application& app) {
    std::string error;
    if (!setUp(error)) {
        std::fprintf(stderr, "dovrakel: %s\n", error.c_str());
        tearDown();
        return 1;
    }
    if (!lifecycle_.start(app)) {
        std::fprintf(stderr, "dovrakel: the game did not start\n");
        tearDown();
        return 1;
    }
    unsigned frame = 0;
    std::size_t nextEvent = 0;
    while (!lifecycle_.hasQuit()) {
        if (options_.frames && frame >= *options_.frames) break;
        if (window_ && !pumpEvents()) break;
        for (; nextEvent < script_.size() && script_[nextEvent].frame <= frame; ++nextEvent)
            applyScripted(script_[nextEvent]);
        expireNotice();
        // Headless: one fixed frame a step, so a run does not depend on the machine's speed. In a
        // window: the frames real time made due, as on the phone.
        bool drew = false;
        if (window_) {
            drew = lifecycle_.render();
        } else {
            const unsigned steppedBefore = director().frameCount();
            lifecycle_.frame(kFrameSeconds);
            drew = director().frameCount() != steppedBefore;
        }
        // A frame the game did not draw (stopped in the background) would show a stale buffer.
        if (glesRenderer_ && drew) presentGlesFrame();
        ++frame;
        if (window_) waitForNextFrame();
    }
    int status = 0;
    if (!options_.screenshot.empty() && !saveScreenshot(options_.screenshot)) {
        std::fprintf(stderr, "dovrakel: cannot write the screenshot '%s'\n", options_.screenshot.c_str());
        status = 1;
    }
    tearDown();
    return status;
}

// A failed read empties lastGlesFrame_, so that saveScreenshot reports failure instead of writing
// an older frame.
void DesktopHost::presentGlesFrame() {
    // The back buffer is undefined once shown, so the screenshot's frame is read before.
    if (!options_.screenshot.empty() && !glesRenderer_->readFrame(lastGlesFrame_)) lastGlesFrame_.clear();
    SDL_GL_SwapWindow(window_);
}

bool DesktopHost::saveScreenshot(const std::string& path) {
    if (sdlRenderer_) return sdlRenderer_->saveScreenshot(path);
    const int w = glesRenderer_->outputWidth(), h = glesRenderer_->outputHeight();
    // Four bytes a pixel: a 1280 x 720 output needs 3,686,400. The sizes differ when no frame was
    // kept, or when the output was resized after the last one, and the buffer could not be read as
    // w by h then.
    if (lastGlesFrame_.size() != static_cast<std::size_t>(w) * h * 4) return false;
    // As SDL's renderer writes them: the design size, opaque.
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormatFrom(lastGlesFrame_.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, engine::GlesRenderer::kDesignWidth,
                                       engine::GlesRenderer::kDesignHeight, 24, SDL_PIXELFORMAT_RGB24);
    bool ok = frame && shot;
    if (ok) {
        // Without this the blit would blend by the frame's alpha into the new surface; a plain
        // copy keeps the colours as drawn.
        SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
        ok = (w == shot->w && h == shot->h ? SDL_BlitSurface(frame, nullptr, shot, nullptr)
                                           : SDL_BlitScaled(frame, nullptr, shot, nullptr)) == 0;
    }
    // The short circuit matters: shot may be null when ok is already false.
    ok = ok && engine::platform::writePng(path, shot->w, shot->h,
                                          static_cast<const std::uint8_t*>(shot->pixels), shot->pitch);
    // The frame surface only borrows the pixels of lastGlesFrame_, so freeing it leaves the vector
    // alone. SDL_FreeSurface accepts null, so no check is needed after a failed creation.
    SDL_FreeSurface(shot);
    SDL_FreeSurface(frame);
    return ok;
}

bool DesktopHost::pumpEvents() {
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event, quit);
    return !quit;
}

// Sets quit but never clears it, so a close request survives the other events drained in the same
// pump.
void DesktopHost::handleEvent(const SDL_Event& event, bool& quit) {
    switch (event.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    setBackground(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    setBackground(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    updateFrameSize();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                // Remembers that a touch is open. Motion and release are passed on only while it
                // is, so moving the mouse with no button held sends nothing.
                mouseDown_ = true;
                touchAtWindowPoint(engine::TouchPhase::Began, event.button.x, event.button.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_) touchAtWindowPoint(engine::TouchPhase::Moved, event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                touchAtWindowPoint(engine::TouchPhase::Ended, event.button.x, event.button.y);
            }
            break;
        case SDL_KEYDOWN:
            // Key repeats are dropped, so holding the key down counts as one press of back.
            if (!event.key.repeat &&
                (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_BACKSPACE ||
                 event.key.keysym.sym == SDLK_AC_BACK))
                director().handleBackKey();
            break;
        default:
            break;
    }
}

// Script points are already design points and go to the director unconverted, which lets scripts
// work without a window. Touches use id 0, the same as the mouse.
void DesktopHost::applyScripted(const InputEvent& event) {
    switch (event.kind) {
        case InputKind::Down:
            director().handleTouch(engine::TouchPhase::Began, 0, event.point);
            break;
        case InputKind::Move:
            director().handleTouch(engine::TouchPhase::Moved, 0, event.point);
            break;
        case InputKind::Up:
            director().handleTouch(engine::TouchPhase::Ended, 0, event.point);
            break;
        case InputKind::Back:
            director().handleBackKey();
            break;
        case InputKind::Background:
            setBackground(true);
            break;
        case InputKind::Foreground:
            setBackground(false);
            break;
    }
}

void DesktopHost::setBackground(bool background) {
    // Focus changes and the script both report here; a report that changes nothing is dropped, so
    // the lifecycle sees only real transitions.
    if (background == lifecycle_.isInBackground()) return;
    if (background) {
        if (mouseDown_) {
            // The button is released elsewhere: the touch must not stay held.
            mouseDown_ = false;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            // Sent before enterBackground, so the game gets the cancel while it is still in the
            // foreground.
            touchAtWindowPoint(engine::TouchPhase::Cancelled, x, y);
        }
        lifecycle_.enterBackground();
    } else {
        lifecycle_.enterForeground();
    }
}

void DesktopHost::touchAtWindowPoint(engine::TouchPhase phase, int x, int y) {
    // SDL reports the mouse in window units, which are not pixels on a high-density screen.
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    engine::Size frame = director().view().frameSize();
    // Scales window units to frame pixels: in a 1280 wide window with a 2560 pixel frame, x = 640
    // becomes 1280. The max keeps a zero window size from dividing by zero.
    engine::Vec2 pixels(x * frame.width / std::max(windowW, 1), y * frame.height / std::max(windowH, 1));
    director().handleTouch(static_cast<engine::TouchPhase>(phase), 0,
                           director().view().pixelsToDesign(pixels));
}

// Keeps the renderer's output and the director's view at one size, since touches are converted
// through that view. Headless there is no window to ask, so the design size stands.
void DesktopHost::updateFrameSize() {
    int w = engine::SdlRenderer::kDesignWidth, h = engine::SdlRenderer::kDesignHeight;
    if (window_) SDL_GetWindowSizeInPixels(window_, &w, &h);
    if (glesRenderer_) glesRenderer_->setOutputSize(w, h);
    director().view().setFrameSize(static_cast<float>(w), static_cast<float>(h));
}

void DesktopHost::showNotice(const std::string& text) {
    // A pending scene is about to replace the running one, and a notice added to the old scene
    // would vanish with it. With no scene at all the notice is dropped.
    engine::Scene* scene = director().pendingScene() ? director().pendingScene() : director().runningScene();
    if (!scene) return;
    if (notice_) {
        notice_->removeFromParent();
        engine::safeRelease(notice_);
    }
    engine::Size win = director().winSize();
    auto* label = engine::Label::create(text, kNoticeFont, 28);
    // Long text wraps at four fifths of the screen; short text keeps its own width.
    if (label->contentSize().width > win.width * 0.8f)
        label->setDimensions(engine::Size(win.width * 0.8f, 0));
    // Leaves 20 units at each side and 12 above and below: a 200 x 30 label gets a 240 x 54 panel,
    // centred on the screen by the position below.
    engine::Size box(label->contentSize().width + 40, label->contentSize().height + 24);
    auto* panel = engine::LayerColor::create({0, 0, 0, 190}, box.width, box.height);
    panel->setPosition((win.width - box.width) / 2, (win.height - box.height) / 2);
    label->setPosition(box.width / 2, box.height / 2);
    panel->addChild(label);
    scene->addChild(panel, kNoticeZOrder);
    notice_ = panel;
    // The scene may go away while the notice is up; this reference keeps the pointer valid until
    // expireNotice, showNotice or tearDown releases it.
    notice_->retain();
    noticeFramesLeft_ = kNoticeFrames;
}

void DesktopHost::expireNotice() {
    // Counts down once per turn of the loop, so a count of 120 reaches zero on the 120th call, and
    // the panel is removed before that turn's frame is drawn.
    if (!notice_ || --noticeFramesLeft_ > 0) return;
    notice_->removeFromParent();
    engine::safeRelease(notice_);
}

// Paces frames against a running deadline rather than sleeping a fixed time, so rounding and short
// delays do not add up. At a billion ticks a second, step is 16,666,666 and a full wait rounds
// down to 16 ms; the next wait makes up the rest. A frame that is late by up to four steps skips
// its sleep until the deadline is ahead again.
void DesktopHost::waitForNextFrame() {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 step = frequency / 60;
    Uint64 now = SDL_GetPerformanceCounter();
    // After a stall (a dragged window, a debugger) start afresh rather than rush to catch up.
    if (nextFrameAt_ == 0 || now > nextFrameAt_ + 4 * step) nextFrameAt_ = now;
    nextFrameAt_ += step;
    if (now < nextFrameAt_) SDL_Delay(static_cast<Uint32>((nextFrameAt_ - now) * 1000 / frequency));
}

}  // namespace host
