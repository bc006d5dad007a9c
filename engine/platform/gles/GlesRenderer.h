// The OpenGL ES 2.0 drawing backend. Consecutive draws of one texture and blend mode are merged into
// one GL draw call, so a batch node, or sprites of one sheet that follow each other anywhere in the
// tree, cost one call. It draws into the context current on the calling thread when it is made (the
// host's GL thread, a test's EGL pbuffer), remembers which one that is, and owns only GL objects in
// it, never the context.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Renderer.h"

namespace engine {

class GlesRenderer : public Renderer {
public:
    /// The design area (points, origin bottom-left); it is stretched over the whole output.
    static constexpr int kDesignWidth = 1280;
    static constexpr int kDesignHeight = 720;

    /// Needs a current OpenGL ES 2 context whose surface is outputWidth x outputHeight pixels.
    explicit GlesRenderer(int outputWidth = kDesignWidth, int outputHeight = kDesignHeight);
    /// Frees its GL objects and hands every texture's copy back; the context must still be current.
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    /// False when the shaders could not be built (logged), e.g. with no current context: every
    /// call is then a no-op.
    bool isReady() const { return program_ != 0; }
    int outputWidth() const { return outputW_; }
    int outputHeight() const { return outputH_; }
    /// The surface is now w x h pixels, in the same context (a resized window); from the next frame.
    void setOutputSize(int w, int h);

    // A frame as the software renderer draws it: cleared to black, clips intersecting, an empty
    // clip drawing nothing, no clip left over at the end. endFrame draws what is still gathered;
    // the caller presents (swaps) the surface.
    void beginFrame() override;
    void drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                       BlendMode blend = BlendMode::Alpha) override;
    void pushClip(const Rect& rect) override;
    void popClip() override;
    void endFrame() override;

    /// The GL context was lost and a new one, with a surface of outputWidth x outputHeight, is now
    /// current: the names of the old one are dead, so the renderer makes its own objects again and
    /// uploads every texture it had a copy of from the texture's pixels. Call it before anything
    /// else touches the textures (their hooks would otherwise free names of the old context in the
    /// new one).
    void contextRecreated(int outputWidth, int outputHeight);

    /// The host's surface is current on this thread, outputWidth x outputHeight pixels (made anew,
    /// or changed size). In the live context the renderer's objects belong to, it only takes the
    /// size: nothing is released or uploaded. In any other (the old one was lost) it makes them
    /// again as contextRecreated does. True when it made them again.
    bool attachToCurrentContext(int outputWidth, int outputHeight);
    /// Whether the context current on this thread is the live one the renderer's objects belong to.
    bool ownsCurrentContext() const;

    /// GL draw calls made since the frame began.
    unsigned drawCalls() const { return drawCalls_; }
    /// GL copies currently held, one per texture drawn since it was last changed.
    std::size_t uploadedTextureCount() const { return uploads_.size(); }
    /// The frame drawn so far as RGBA8, outputWidth x outputHeight, rows top to bottom; false
    /// when not ready.
    bool readFrame(std::vector<std::uint8_t>& rgba);

private:
    struct Upload {
        unsigned name = 0;  // GL texture
        bool linear = true;
        bool opaque = false;      // every pixel's alpha is 255
        unsigned generation = 0;  // the context it was made in
    };

    /// Builds the program, the vertex buffer and the white texture in the current context, and
    /// remembers the context.
    bool makeObjects();
    /// Frees the texture copies whose textures let go of them while the context was not current.
    void deleteOrphans();
    /// Draws what is gathered in one call.
    void flush();
    void applyClip();
    /// Sets GL's blending for a batch; opaque batches draw without it.
    void applyBlend(BlendMode blend, bool opaque);
    /// The texture's GL copy, uploaded on first use and re-used while its pixels do not change;
    /// null when it cannot be uploaded.
    const Upload* gpuTexture(const Texture2D* texture);
    /// Uploads the texture's pixels into a new GL texture and parks it in the texture.
    const Upload* upload(const Texture2D* texture);

    int outputW_ = kDesignWidth;
    int outputH_ = kDesignHeight;
    unsigned program_ = 0;
    unsigned buffer_ = 0;
    unsigned white_ = 0;  // 1 x 1, for colour-only draws, so they share the one program
    int positionAttribute_ = -1;
    int uvAttribute_ = -1;
    int colorAttribute_ = -1;
    unsigned generation_ = 0;
    void* context_ = nullptr;  // the EGL context of the objects; null also where GL is not EGL's
    // Copies a texture let go of on a thread without the context (a host thread ending the game):
    // deleted at the next frame in the context, forgotten with it.
    std::vector<unsigned> orphans_;

    std::unordered_map<const Texture2D*, Upload> uploads_;
    std::vector<Vertex> batch_;  // gathered for one draw call
    unsigned batchTexture_ = 0;
    BlendMode batchBlend_ = BlendMode::Alpha;
    bool batchOpaque_ = false;  // covers what is below: opaque texels, full alpha, alpha blending
    // GL's blend state as last set, -1 when not known (a new frame or context): GL_BLEND on (1)
    // or off (0), and the BlendMode whose function is set.
    int glBlending_ = -1;
    int glBlendFunction_ = -1;
    std::vector<Rect> clips_;  // design points, already intersected with the one below
    unsigned drawCalls_ = 0;
};

}  // namespace engine
