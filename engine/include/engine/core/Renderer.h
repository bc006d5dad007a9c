// The interface a drawing backend implements; the director's visit hands it one command per
// textured quad, coloured shape or triangle strip, in drawing order.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

class Texture2D;

struct Vertex {
    Vec2 position;  ///< design points
    Vec2 uv;        ///< texture coordinates in [0, 1]
    Color4B color;
};

enum class BlendMode { Alpha, Additive };

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame() {}
    /// Triangles (three vertices each) with an optional texture (null draws the colour alone).
    virtual void drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                               BlendMode blend = BlendMode::Alpha) = 0;
    /// Restricts later draws to the rectangle (design points) until the matching popClip.
    virtual void pushClip(const Rect& rect) { (void)rect; }
    virtual void popClip() {}
    virtual void endFrame() {}
};

/// Counts draws; the renderer used when no backend is attached.
class CountingRenderer : public Renderer {
public:
    void drawTriangles(const Texture2D*, const std::vector<Vertex>& vertices, BlendMode) override {
        ++drawCalls;
        triangles += vertices.size() / 3;
    }
    void beginFrame() override { drawCalls = 0, triangles = 0; }
    unsigned drawCalls = 0;
    std::size_t triangles = 0;
};

}  // namespace engine
