// A package and a writable folder in a fresh temporary directory for each test, pictures and
// text files written into it, and a renderer that keeps what it is asked to draw.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/resources/FileUtils.h"
#include "engine/core/Renderer.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "support/Headless.h"

namespace asset_fixture {

struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

/// RGBA8 pixels, rows top to bottom, from a colour per (column, row).
inline std::vector<std::uint8_t> makePixels(int w, int h, const std::function<Rgba(int, int)>& colour) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = colour(x, y);
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    return px;
}

class AssetTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        char pattern[] = "/tmp/engine-assets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        root_ = dir_ + "/package";
        writable_ = dir_ + "/writable";
        std::filesystem::create_directories(root_);
        std::filesystem::create_directories(writable_);
        engine::FileUtils::instance().setPackageRoot(root_);
        engine::FileUtils::instance().setWritablePath(writable_);
    }

    void TearDown() override {
        EngineTest::TearDown();
        std::filesystem::remove_all(dir_);
    }

    /// Writes a PNG into the package; the colour of each pixel comes from (column, row).
    void writePng(const std::string& name, int w, int h, const std::function<Rgba(int, int)>& colour) {
        std::vector<std::uint8_t> px = makePixels(w, h, colour);
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr) << SDL_GetError();
        std::filesystem::create_directories(std::filesystem::path(root_ + "/" + name).parent_path());
        int saved = IMG_SavePNG(s, (root_ + "/" + name).c_str());
        SDL_FreeSurface(s);
        ASSERT_EQ(saved, 0) << IMG_GetError();
    }
    void writePng(const std::string& name, int w, int h, Rgba colour) {
        writePng(name, w, h, [colour](int, int) { return colour; });
    }

    /// Writes a file under `folder` (the package root unless given).
    void writeFile(const std::string& name, const std::string& text, const std::string& folder = "") {
        std::string path = (folder.empty() ? root_ : folder) + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    std::string dir_;
    std::string root_;
    std::string writable_;
};

/// Keeps every draw call.
class RecordingRenderer : public engine::Renderer {
public:
    struct Draw {
        const engine::Texture2D* texture;
        std::vector<engine::Vertex> vertices;
    };
    void drawTriangles(const engine::Texture2D* texture, const std::vector<engine::Vertex>& vertices,
                       engine::BlendMode) override {
        draws.push_back({texture, vertices});
    }
    void beginFrame() override { draws.clear(); }
    std::vector<Draw> draws;
};

}  // namespace asset_fixture
