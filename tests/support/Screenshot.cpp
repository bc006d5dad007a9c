/*
 * Captures what the director draws and turns it into pixels a test can sample. ScreenCapture lends
 * its renderer to the director; save writes a PNG and loads that same file, so tests check the
 * picture as stored.
 */
#include "support/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/Director.h"
#include "platform/sdl/SdlRenderer.h"

namespace testing_support {

std::vector<int> Screenshot::rgb(int x, int y) const {
    // Four bytes a pixel, row after row: at width 1280, (10, 2) starts at byte (2 * 1280 + 10) * 4
    // = 10280. The point must lie inside the picture, as nothing checks it.
    const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2]};
}

std::optional<Screenshot> loadScreenshot(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!converted) return std::nullopt;
    Screenshot shot;
    shot.width = converted->w;
    shot.height = converted->h;
    shot.rgba.resize(static_cast<std::size_t>(shot.width) * shot.height * 4);
    // Copied row by row because a surface's pitch may exceed width * 4, while rgba has no padding.
    for (int y = 0; y < shot.height; ++y)
        std::memcpy(shot.rgba.data() + static_cast<std::size_t>(y) * shot.width * 4,
                    static_cast<const std::uint8_t*>(converted->pixels) + y * converted->pitch,
                    static_cast<std::size_t>(shot.width) * 4);
    SDL_FreeSurface(converted);
    return shot;
}

ScreenCapture::ScreenCapture() : renderer_(std::make_unique<engine::SdlRenderer>()) {
    engine::Director::instance().setRenderer(renderer_.get());
}

ScreenCapture::~ScreenCapture() {
    // Runs before renderer_ is destroyed, so the director never holds a dangling pointer.
    engine::Director::instance().setRenderer(nullptr);
}

bool ScreenCapture::isReady() const {
    return renderer_->isReady();
}

std::optional<Screenshot> ScreenCapture::save(const std::string& path) {
    if (!renderer_->saveScreenshot(path)) return std::nullopt;
    return loadScreenshot(path);
}

}  // namespace testing_support
