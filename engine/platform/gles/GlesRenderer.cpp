#include "platform/gles/GlesRenderer.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "engine/resources/Texture2D.h"

namespace engine {

namespace {

// The director's vertices go to GL as they are: design points, uv, and colour bytes.
static_assert(std::is_standard_layout_v<Vertex> && sizeof(Vertex) == 20);
enum Attribute : GLuint { kPosition = 0, kUv = 1, kColor = 2 };

// Design points (origin bottom-left) map straight to clip space; the viewport stretches them over
// the output.
const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position * vec2(2.0 / 1280.0, 2.0 / 720.0) - 1.0, 0.0, 1.0);
}
)";

// High precision where the device has it: medium precision cannot address every texel of a big sheet.
const char* const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec2 v_uv;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

void* handleOf(GLuint name) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(name));
}

Rect intersection(const Rect& a, const Rect& b) {
    float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

/// Whether the shader compiled or the program linked; when not, the driver's log is printed.
bool built(GLuint object, GLenum status, decltype(&glGetShaderiv) getStatus,
           decltype(&glGetShaderInfoLog) getLog, const char* failure) {
    GLint ok = GL_FALSE;
    getStatus(object, status, &ok);
    if (ok) return true;
    char log[512] = {};
    getLog(object, sizeof log, nullptr, log);
    std::fprintf(stderr, "[render] %s: %s\n", failure, log);
    return false;
}

GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    if (!shader) return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    if (built(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, "a shader does not compile"))
        return shader;
    glDeleteShader(shader);
    return 0;
}

void setFiltering(bool linear) {
    GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

/// A new texture of the pixels (RGBA8, rows top to bottom: v = 0 is row 0, as GL reads them).
GLuint makeTexture(int w, int h, const std::uint8_t* rgba, bool linear) {
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name) return 0;
    glBindTexture(GL_TEXTURE_2D, name);
    setFiltering(linear);
    // Pictures of any size, without mipmaps: ES 2 allows that only when clamped.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return name;
}

}  // namespace

GlesRenderer::GlesRenderer(int outputWidth, int outputHeight) {
    setOutputSize(outputWidth, outputHeight);
    makeObjects();
}

GlesRenderer::~GlesRenderer() {
    // Hand every GL copy back through its texture, so no texture keeps a handle to a dead renderer.
    while (!uploads_.empty()) {
        const Texture2D* texture = uploads_.begin()->first;
        const_cast<Texture2D*>(texture)->setBackendHandle(nullptr, nullptr);
        uploads_.erase(texture);  // the hook has normally done it already
    }
    deleteOrphans();
    if (white_) glDeleteTextures(1, &white_);
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (program_) glDeleteProgram(program_);
}

void GlesRenderer::setOutputSize(int w, int h) {
    outputW_ = std::max(w, 1);
    outputH_ = std::max(h, 1);
}

bool GlesRenderer::makeObjects() {
    GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, kFragmentShader) : 0;
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (!vertex) std::fprintf(stderr, "[render] no current OpenGL ES context to draw into\n");
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kUv, "a_uv");
    glBindAttribLocation(program, kColor, "a_color");
    glLinkProgram(program);
    glDeleteShader(vertex);  // freed with the program
    glDeleteShader(fragment);
    if (!built(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "the shaders do not link")) {
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    context_ = eglGetCurrentContext();
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
    glGenBuffers(1, &buffer_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, white, false);
    return true;
}

bool GlesRenderer::ownsCurrentContext() const {
    // A context made after the old one died may come at the old one's address: its program must
    // still be there too.
    return isReady() && eglGetCurrentContext() == context_ && glIsProgram(program_) == GL_TRUE &&
           glIsTexture(white_) == GL_TRUE;
}

bool GlesRenderer::attachToCurrentContext(int outputWidth, int outputHeight) {
    if (ownsCurrentContext()) {
        setOutputSize(outputWidth, outputHeight);
        return false;
    }
    contextRecreated(outputWidth, outputHeight);
    return true;
}

void GlesRenderer::deleteOrphans() {
    if (orphans_.empty() || eglGetCurrentContext() != context_) return;
    glDeleteTextures(static_cast<GLsizei>(orphans_.size()), orphans_.data());
    orphans_.clear();
}

void GlesRenderer::beginFrame() {
    drawCalls_ = 0;
    batch_.clear();
    clips_.clear();
    if (!isReady()) return;
    deleteOrphans();
    // The state every draw relies on, set again each frame in case someone else drew in between.
    glUseProgram(program_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kUv);
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // mirrored sprites wind the other way
    glBlending_ = glBlendFunction_ = -1;
    glViewport(0, 0, outputW_, outputH_);
    applyClip();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlesRenderer::endFrame() {
    flush();
    // A push without its pop must not leak into the next frame.
    clips_.clear();
    if (isReady()) applyClip();
}

void GlesRenderer::drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                                 BlendMode blend) {
    std::size_t count = vertices.size() - vertices.size() % 3;
    if (!isReady() || count == 0) return;
    const Upload* copy = texture ? gpuTexture(texture) : nullptr;
    GLuint name = copy ? copy->name : white_;  // no texture, or it could not be uploaded: the colour alone
    bool opaque = blend == BlendMode::Alpha && (!copy || copy->opaque);
    for (std::size_t i = 0; i < count && opaque; ++i) opaque = vertices[i].color.a == 255;
    if (!batch_.empty() && (name != batchTexture_ || blend != batchBlend_)) flush();
    batchOpaque_ = batch_.empty() ? opaque : batchOpaque_ && opaque;
    batchTexture_ = name;
    batchBlend_ = blend;
    batch_.insert(batch_.end(), vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(count));
}

void GlesRenderer::flush() {
    if (batch_.empty() || !isReady()) return;
    applyBlend(batchBlend_, batchOpaque_);
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    ++drawCalls_;
    batch_.clear();
}

void GlesRenderer::applyBlend(BlendMode blend, bool opaque) {
    // Covering pixels need not read what is below them: the largest saving of a fill-bound frame
    // (full-screen backgrounds).
    const int on = opaque ? 0 : 1;
    if (glBlending_ != on) {
        glBlending_ = on;
        if (on)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
    }
    if (opaque || glBlendFunction_ == static_cast<int>(blend)) return;
    glBlendFunction_ = static_cast<int>(blend);
    // Straight (not premultiplied) alpha, as the pictures are stored. The frame's alpha stays what
    // the software renderer keeps: covered by alpha blending, left alone by adding.
    if (blend == BlendMode::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

const GlesRenderer::Upload* GlesRenderer::gpuTexture(const Texture2D* texture) {
    auto it = uploads_.find(texture);
    if (it == uploads_.end()) return upload(texture);
    Upload& copy = it->second;
    if (copy.linear != texture->isLinearFiltering()) {
        // Gathered draws of this texture were meant with the old filtering.
        if (!batch_.empty() && batchTexture_ == copy.name) flush();
        copy.linear = texture->isLinearFiltering();
        glBindTexture(GL_TEXTURE_2D, copy.name);
        setFiltering(copy.linear);
    }
    return &copy;
}

const GlesRenderer::Upload* GlesRenderer::upload(const Texture2D* texture) {
    int w = texture->pixelsWide(), h = texture->pixelsHigh();
    const auto& pixels = texture->pixels();
    if (w <= 0 || h <= 0 || pixels.size() < static_cast<std::size_t>(w) * h * 4) return nullptr;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (w > maxSize || h > maxSize) {
        std::fprintf(stderr, "[render] a %dx%d texture is larger than the GPU takes (%d)\n", w, h, maxSize);
        return nullptr;
    }
    Upload copy;
    copy.linear = texture->isLinearFiltering();
    copy.name = makeTexture(w, h, pixels.data(), copy.linear);
    if (!copy.name) return nullptr;
    copy.opaque = true;
    for (std::size_t i = 3; i < pixels.size() && copy.opaque; i += 4) copy.opaque = pixels[i] == 255;
    copy.generation = generation_;
    const GLuint name = copy.name;
    // The texture owns the copy from now on: it frees it through this hook when it dies or its
    // pixels change (the copy is then made again on the next draw). Parking it frees a copy
    // another renderer may have left there.
    const unsigned generation = generation_;
    const_cast<Texture2D*>(texture)->setBackendHandle(
        handleOf(name), [this, texture, name, generation](void*) {
            if (generation != generation_) return;  // its context is gone, and the name with it
            auto it = uploads_.find(texture);
            if (it != uploads_.end() && it->second.name == name) uploads_.erase(it);
            if (!batch_.empty() && batchTexture_ == name) flush();  // draws gathered with it still show it
            if (eglGetCurrentContext() == context_)
                glDeleteTextures(1, &name);
            else
                orphans_.push_back(name);  // not this thread's to delete in
        });
    return &(uploads_[texture] = copy);
}

void GlesRenderer::contextRecreated(int outputWidth, int outputHeight) {
    // Every name held belongs to the lost context: forget them without deleting anything, since
    // the same numbers may already mean other objects in the new one.
    ++generation_;
    program_ = buffer_ = white_ = 0;
    context_ = nullptr;
    orphans_.clear();
    batch_.clear();
    clips_.clear();
    setOutputSize(outputWidth, outputHeight);
    std::vector<const Texture2D*> textures;
    for (const auto& [texture, copy] : uploads_) textures.push_back(texture);
    uploads_.clear();
    if (!makeObjects()) return;
    for (const Texture2D* texture : textures) upload(texture);
}

void GlesRenderer::pushClip(const Rect& rect) {
    flush();
    clips_.push_back(clips_.empty() ? rect : intersection(clips_.back(), rect));
    if (isReady()) applyClip();
}

void GlesRenderer::popClip() {
    if (clips_.empty()) return;
    flush();
    clips_.pop_back();
    if (isReady()) applyClip();
}

void GlesRenderer::applyClip() {
    if (clips_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Rounded to output pixels as the software renderer does, counted from the top, then turned
    // into GL's rows counted from the bottom.
    const Rect& r = clips_.back();
    const float scaleX = static_cast<float>(outputW_) / kDesignWidth;
    const float scaleY = static_cast<float>(outputH_) / kDesignHeight;
    const float height = static_cast<float>(kDesignHeight);
    int left = std::clamp(static_cast<int>(std::lround(r.minX() * scaleX)), 0, outputW_);
    int right = std::clamp(static_cast<int>(std::lround(r.maxX() * scaleX)), 0, outputW_);
    int top = std::clamp(static_cast<int>(std::lround((height - r.maxY()) * scaleY)), 0, outputH_);
    int bottom = std::clamp(static_cast<int>(std::lround((height - r.minY()) * scaleY)), 0, outputH_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, outputH_ - bottom, std::max(0, right - left), std::max(0, bottom - top));
}

bool GlesRenderer::readFrame(std::vector<std::uint8_t>& rgba) {
    if (!isReady()) return false;
    flush();
    const std::size_t row = static_cast<std::size_t>(outputW_) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(outputH_));
    while (glGetError() != GL_NO_ERROR) {
    }  // so that only the read's own error counts below
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, outputW_, outputH_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) return false;
    rgba.resize(bottomUp.size());
    for (int y = 0; y < outputH_; ++y)
        std::memcpy(rgba.data() + row * static_cast<std::size_t>(y),
                    bottomUp.data() + row * static_cast<std::size_t>(outputH_ - 1 - y), row);
    return true;
}

}  // namespace engine
