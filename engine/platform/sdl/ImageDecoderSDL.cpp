#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/sdl/ImageDecoder.h"

namespace engine::sdl {

namespace {
// SDL2_image initialises its codecs lazily and keeps unguarded flags for it, and the render
// thread and the texture worker both decode: one decode at a time.
std::mutex decodeMutex;
}  // namespace

bool decodeImage(const unsigned char* data, std::size_t size, int& width, int& height,
                 std::vector<std::uint8_t>& rgba) {
    if (!data || size == 0) return false;
    std::lock_guard lock(decodeMutex);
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

}  // namespace engine::sdl
