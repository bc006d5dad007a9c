// The phone build's picture codec: stb_image and stb_image_write (from the system's stb library).
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/ImageDecoder.h"

namespace engine::stb {

bool decodeImage(const unsigned char* data, std::size_t size, int& width, int& height,
                 std::vector<std::uint8_t>& rgba) {
    // stb takes the length as an int, so a larger buffer is refused before the cast below could
    // wrap it.
    if (!data || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        std::fprintf(stderr, "engine: cannot decode picture: %s\n", stbi_failure_reason());
        return false;
    }
    width = w;
    height = h;
    // Four bytes a pixel, so a 2 by 3 picture copies 24. The cast comes first to keep the product
    // out of int arithmetic.
    rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

// The pixels are packed RGB, three bytes each, and pitch is the distance in bytes between the
// starts of two rows.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgb, int pitch) {
    if (stbi_write_png(path.c_str(), width, height, 3, rgb, pitch)) return true;
    std::fprintf(stderr, "[render] cannot write %s\n", path.c_str());
    return false;
}

}  // namespace engine::stb
