// Turns encoded picture bytes into RGBA8 pixels, and writes frames out as PNG files. The build picks
// the codec: SDL2_image on the desktop, stb_image in the phone build, which must not need SDL2_image.
// Safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::platform {

/// False when the bytes are not a picture the codec can read.
bool decodeImage(const unsigned char* data, std::size_t size, int& width, int& height,
                 std::vector<std::uint8_t>& rgba);

/// Writes RGB8 pixels (`pitch` bytes a row, rows top to bottom) as a PNG file; false (logged) when
/// the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgb, int pitch);

}  // namespace engine::platform

// The codecs themselves, so that tests can hold one against the other. stb:: is in every engine;
// sdl:: only in the desktop build's (the phone build's tests build it beside themselves).
namespace engine::stb {
bool decodeImage(const unsigned char* data, std::size_t size, int& width, int& height,
                 std::vector<std::uint8_t>& rgba);
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgb, int pitch);
}  // namespace engine::stb

namespace engine::sdl {
bool decodeImage(const unsigned char* data, std::size_t size, int& width, int& height,
                 std::vector<std::uint8_t>& rgba);
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgb, int pitch);
}  // namespace engine::sdl
