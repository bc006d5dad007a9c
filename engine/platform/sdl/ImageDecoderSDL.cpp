#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/ImageDecoder.h"

namespace engine::sdl {

namespace {

// SDL2_image sets its codecs up lazily and keeps unguarded flags for it, and the render thread and
// the texture worker both use it: the PNG codec is set up when the library loads, before any worker
// runs, and the calls here go one at a time.
[[maybe_unused]] const bool pngReady = IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG;
std::mutex codecMutex;

}  // namespace

bool decodeImage(const unsigned char* data, std::size_t size, int& width, int& height,
                 std::vector<std::uint8_t>& rgba) {
    if (!data || size == 0) return false;
    std::lock_guard lock(codecMutex);
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return false;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) {
        std::fprintf(stderr, "engine: cannot decode picture: %s\n", IMG_GetError());
        return false;
    }
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!surface) {
        std::fprintf(stderr, "engine: cannot convert picture: %s\n", SDL_GetError());
        return false;
    }
    width = surface->w;
    height = surface->h;
    std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    rgba.resize(rowBytes * static_cast<std::size_t>(height));
    SDL_LockSurface(surface);
    const auto* src = static_cast<const std::uint8_t*>(surface->pixels);
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + rowBytes * static_cast<std::size_t>(y), src + surface->pitch * y, rowBytes);
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return true;
}

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgb, int pitch) {
    // SDL only reads the pixels through the surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgb), width, height,
                                                              24, pitch, SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        std::fprintf(stderr, "[render] cannot write %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    std::lock_guard lock(codecMutex);
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "[render] cannot write %s: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine::sdl
