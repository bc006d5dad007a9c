// The SDL2 drawing backend: the director's triangles go through SDL_RenderGeometry (quads showing a
// rectangle of a picture as copies, which SDL's software renderer draws exactly and faster), either
// into the host's window or into an offscreen 1280 x 720 software surface (headless runs, screenshots).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Renderer.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Window;

namespace engine {

class SdlRenderer : public Renderer {
public:
    /// The design area (points, origin bottom-left); it is stretched over the whole output.
    static constexpr int kDesignWidth = 1280;
    static constexpr int kDesignHeight = 720;

    /// Offscreen: draws into a 1280 x 720 software surface; needs no display and no SDL_Init.
    SdlRenderer();
    /// Draws into the window the host made (which stays the host's), with an accelerated renderer
    /// or, when `software` is set or no accelerated one exists, SDL's software renderer.
    explicit SdlRenderer(SDL_Window* window, bool software = false);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// False when SDL could not make the renderer (logged): every call is then a no-op.
    bool isReady() const { return renderer_ != nullptr; }
    bool isOffscreen() const { return offscreen_; }
    /// The pixels drawn into (the window's drawable size, or 1280 x 720 offscreen).
    int outputWidth() const { return outputW_; }
    int outputHeight() const { return outputH_; }

    /// Clears to black and starts a frame with no clip.
    void beginFrame() override;
    void drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                       BlendMode blend = BlendMode::Alpha) override;
    /// Nested clips intersect; an empty intersection draws nothing until it is popped.
    void pushClip(const Rect& rect) override;
    void popClip() override;
    /// Finishes the frame; in a window, shows it.
    void endFrame() override;

    /// Writes the last drawn frame as a 1280 x 720 PNG (scaled when the output is another size).
    bool saveScreenshot(const std::string& path);
    /// A pixel of the last drawn frame in screenshot pixels (1280 x 720, origin top-left);
    /// transparent black when out of range or not ready.
    Color4B readPixel(int x, int y);

    /// GPU copies currently held, one per texture drawn since it was last changed.
    std::size_t uploadedTextureCount() const { return uploads_.size(); }

private:
    struct Upload {
        SDL_Texture* sdl = nullptr;
        bool linear = true;
        bool opaque = false;               // every pixel's alpha is 255
        int blend = 1;                     // the SDL_BlendMode set on it (SDL_BLENDMODE_BLEND)
        Color4B tint{255, 255, 255, 255};  // the colour and alpha mod, for rectangle copies
    };

    /// Scales the design area over w x h output pixels (and, in a window, remakes the frame target).
    void setOutputSize(int w, int h);
    void applyClip();
    /// Copies the six vertices as one (possibly turned or mirrored) rectangle when they are a
    /// one-colour quad showing whole texels; false leaves them to the triangles.
    bool drawQuadAsCopy(const Texture2D* texture, Upload* upload, BlendMode blend, const Vertex* quad);
    /// Draws the triangles gathered so far.
    void flushTriangles(Upload* upload, BlendMode blend);
    void setDrawBlend(int mode);
    void setTextureBlend(Upload& upload, int mode);
    /// The texture's GPU copy, uploaded on first use and re-used while its pixels do not change.
    Upload* gpuTexture(const Texture2D* texture);
    /// Reads output pixels of the last frame (ARGB8888); null area reads all.
    bool readFrame(const SDL_Rect* area, void* pixels, int pitch);

    bool offscreen_ = false;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen target
    SDL_Texture* frame_ = nullptr;    // window mode: the frame is kept here so it can be read back
    int outputW_ = 0;
    int outputH_ = 0;
    float scaleX_ = 1;
    float scaleY_ = 1;
    std::vector<Rect> clips_;  // design points, already intersected with the one below
    bool clipEmpty_ = false;
    std::unordered_map<const Texture2D*, Upload> uploads_;
    std::vector<SDL_Vertex> vertices_;  // the current draw in output pixels
    int drawBlend_ = 1;  // the renderer's SDL_BlendMode for untextured draws (SDL_BLENDMODE_BLEND)
};

}  // namespace engine
