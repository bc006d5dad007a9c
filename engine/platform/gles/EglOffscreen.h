// An OpenGL ES 2 context on an offscreen pbuffer through EGL, needing no display (Mesa's
// surfaceless platform): what tests, the benchmark and headless hosts draw the GLES renderer into.
#pragma once

#include <string>

namespace engine {

class EglOffscreen {
public:
    /// Makes the context and its width x height pbuffer, and makes them current on this thread.
    /// When EGL or the driver is missing, isReady() is false and error() says why.
    explicit EglOffscreen(int width = 1280, int height = 720);
    /// Releases the context from the thread and destroys it.
    ~EglOffscreen();
    EglOffscreen(const EglOffscreen&) = delete;
    EglOffscreen& operator=(const EglOffscreen&) = delete;

    bool isReady() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Makes the context current on the calling thread again; false when it is not ready.
    bool makeCurrent();
    /// GL_RENDERER of the context ("llvmpipe ..." on Mesa's software rasteriser); empty when not ready.
    std::string rendererName() const;

private:
    /// Null when the context is made and current, else what went wrong.
    const char* open();
    void fail(const char* what);

    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::string error_;
};

}  // namespace engine
