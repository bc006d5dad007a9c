// What the GLES renderer's tests share: an offscreen ES 2 context with a renderer in it (the test
// skips when the machine has no EGL driver), pictures made in code, and frames read back as RGBA.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Renderer.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Node.h"
#include "platform/gles/EglOffscreen.h"
#include "platform/gles/GlesRenderer.h"
#include "support/Headless.h"

namespace gles_testing {

inline constexpr engine::Color4B kRed{255, 0, 0, 255};
inline constexpr engine::Color4B kGreen{0, 255, 0, 255};
inline constexpr engine::Color4B kBlue{0, 0, 255, 255};
inline constexpr engine::Color4B kWhite{255, 255, 255, 255};
inline constexpr engine::Color4B kBlack{0, 0, 0, 255};

/// RGBA8, 1280 x 720, rows from the top.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    engine::Color4B at(int x, int y) const {
        const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

/// A w x h texture whose pixel (x, y) is `paint(x, y)`; autoreleased.
template <typename Paint>
engine::Texture2D* paintTexture(int w, int h, Paint&& paint) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            engine::Color4B c = paint(x, y);
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    engine::Image image;
    image.initWithRawData(std::move(rgba), w, h);
    return engine::Texture2D::createWithImage(std::move(image));
}

/// Two triangles covering the rectangle (design points) in one colour, with the whole texture.
inline std::vector<engine::Vertex> quad(const engine::Rect& r, engine::Color4B color) {
    engine::Vertex bl{{r.minX(), r.minY()}, {0, 1}, color}, br{{r.maxX(), r.minY()}, {1, 1}, color};
    engine::Vertex tl{{r.minX(), r.maxY()}, {0, 0}, color}, tr{{r.maxX(), r.maxY()}, {1, 0}, color};
    return {bl, br, tr, bl, tr, tl};
}

class GlesTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        context = std::make_unique<engine::EglOffscreen>();
        if (!context->isReady()) GTEST_SKIP() << "no OpenGL ES through EGL here: " << context->error();
        gles = std::make_unique<engine::GlesRenderer>();
        ASSERT_TRUE(gles->isReady());
    }

    void TearDown() override {
        gles.reset();  // hands its copies back while the context is still current
        context.reset();
        EngineTest::TearDown();
    }

    /// Draws the tree as the director's visit does, as one frame of `renderer`.
    static void draw(engine::Renderer& renderer, engine::Node* root) {
        renderer.beginFrame();
        root->visit(renderer, engine::AffineTransform::identity(), 1.0f);
        renderer.endFrame();
    }

    Frame drawGles(engine::Node* root) {
        draw(*gles, root);
        return readGles();
    }

    Frame readGles() {
        Frame frame;
        EXPECT_TRUE(gles->readFrame(frame.rgba));
        if (!frame.rgba.empty()) frame.width = gles->outputWidth(), frame.height = gles->outputHeight();
        return frame;
    }

    std::unique_ptr<engine::EglOffscreen> context;
    std::unique_ptr<engine::GlesRenderer> gles;
};

}  // namespace gles_testing
