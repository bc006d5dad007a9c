/*
 * Builds an OpenGL ES 2 context on a pbuffer in one pass and tears it down again. The constructor
 * runs open(), which stops at the first failing step and returns its description; fail() then
 * turns that into error_ and drops the surface. context_ is set last, so a non-null value means
 * that every step succeeded, and the other methods test it.
 */
#include "platform/gles/EglOffscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>

namespace engine {

EglOffscreen::EglOffscreen(int width, int height) : width_(width), height_(height) {
    if (const char* problem = open()) fail(problem);
}

const char* EglOffscreen::open() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // The function belongs to an EGL extension, so it is looked up at run time and may be absent.
    if (!getPlatformDisplay) return "no eglGetPlatformDisplayEXT";
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return "no surfaceless EGL display (is Mesa's EGL installed?)";
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) return "eglInitialize failed";
    // Stored only once initialised, since fail() and the destructor use display_ to decide whether
    // there is anything to destroy.
    display_ = display;

    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // EGL can succeed with no match at all, hence the test of count as well.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
        return "no RGBA8 pbuffer config for OpenGL ES 2";
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width_, EGL_HEIGHT, height_, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) return "cannot make the pbuffer";
    surface_ = surface;
    // eglCreateContext makes a context for the API bound at that moment, so this has to come
    // first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return "no OpenGL ES API";
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) return "cannot make an OpenGL ES 2 context";
    if (!eglMakeCurrent(display, surface, surface, context)) {
        // context_ is not set yet, so neither fail() nor the destructor would destroy this
        // context.
        eglDestroyContext(display, context);
        return "cannot make the context current";
    }
    context_ = context;
    return nullptr;
}

EglOffscreen::~EglOffscreen() {
    if (!display_) return;
    // Released only when it is this thread's: another context may have been made current since.
    if (context_ && eglGetCurrentContext() == context_)
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // Both handles may be null after a failed open(), while display_ is still set.
    if (context_) eglDestroyContext(display_, context_);
    if (surface_) eglDestroySurface(display_, surface_);
    // The display is shared by every EglOffscreen of the process (EGL hands out one per platform),
    // so it stays initialised: terminating it would pull the context from under another.
}

void EglOffscreen::fail(const char* what) {
    char code[32];
    // Read before eglDestroySurface below, which would replace the error code. Code 0x3003 gives
    // "cannot make the pbuffer (EGL error 0x3003)".
    std::snprintf(code, sizeof code, " (EGL error 0x%x)", static_cast<unsigned>(eglGetError()));
    error_ = std::string(what) + code;
    if (display_ && surface_) eglDestroySurface(display_, surface_);
    // Cleared so that the destructor does not destroy the surface a second time.
    surface_ = nullptr;
    std::fprintf(stderr, "[render] no offscreen GL: %s\n", error_.c_str());
}

bool EglOffscreen::makeCurrent() {
    return context_ && eglMakeCurrent(display_, surface_, surface_, context_);
}

// glGetString answers for whichever context is current on the calling thread, so call
// makeCurrent() first if another may have taken its place.
std::string EglOffscreen::rendererName() const {
    if (!context_) return {};
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

}  // namespace engine
