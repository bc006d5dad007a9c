// A picture in memory, shared by reference count between the texture cache and the sprites that
// draw it. Pixels stay on the CPU; the renderer uploads them and parks its GPU object here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/resources/Image.h"
#include "engine/core/Ref.h"

namespace engine {

// Texture coordinates: u runs left to right and v top to bottom of the picture (v = 0 is pixel
// row 0). Rectangles on a texture are in points from its top-left corner, as sheet tools write them.
class Texture2D : public Ref {
public:
    /// Frees the renderer's object for a texture (called with the handle it parked).
    using BackendDestroyHook = std::function<void(void* handle)>;

    /// An autoreleased texture over the image's pixels; null when the image is empty.
    static Texture2D* createWithImage(Image image, const std::string& key = "");
    bool initWithImage(Image image, const std::string& key);
    ~Texture2D() override;

    /// The name it was loaded from (the texture cache's key); empty for pictures made in code.
    const std::string& key() const { return key_; }
    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    /// RGBA8, rows top to bottom.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    /// In points; the content scale is 1, so points are pixels.
    Size contentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

    /// Replaces the pixels (a reload); the renderer's object is freed so it uploads again.
    bool updateWithImage(Image image);

    /// Nearest-neighbour sampling, for pixel art that must stay crisp.
    void setAliasTexParameters() { linear_ = false; }
    /// Linear sampling (the default).
    void setAntiAliasTexParameters() { linear_ = true; }
    bool isLinearFiltering() const { return linear_; }

    /// The renderer's own object for this texture; null until it uploads.
    void* backendHandle() const { return backendHandle_; }
    /// Parks the renderer's object; the hook runs when the texture dies or its pixels change.
    /// A handle already parked is freed first.
    void setBackendHandle(void* handle, BackendDestroyHook destroy);

private:
    void releaseBackendHandle();

    std::string key_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    bool linear_ = true;
    void* backendHandle_ = nullptr;
    BackendDestroyHook destroyHook_;
};

}  // namespace engine
