/*
 * Forwards picture decoding and PNG writing unchanged to the codec namespace that
 * DOVRAKEL_PHONE_BUILD selects at compile time, so results and failures are the codec's own.
 */
#include "platform/ImageDecoder.h"

namespace engine::platform {

#ifdef DOVRAKEL_PHONE_BUILD
namespace codec = engine::stb;
#else
namespace codec = engine::sdl;
#endif

bool decodeImage(const unsigned char* data, std::size_t size, int& width, int& height,
                 std::vector<std::uint8_t>& rgba) {
    return codec::decodeImage(data, size, width, height, rgba);
}

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgb, int pitch) {
    return codec::writePng(path, width, height, rgb, pitch);
}

}  // namespace engine::platform
