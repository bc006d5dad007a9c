// Turns encoded picture bytes into RGBA8 pixels through SDL2_image. Safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::sdl {

/// False when the bytes are not a picture SDL2_image can read.
bool decodeImage(const unsigned char* data, std::size_t size, int& width, int& height,
                 std::vector<std::uint8_t>& rgba);

}  // namespace engine::sdl
