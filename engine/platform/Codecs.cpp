// The build's picture codec and font engine: the phone build's leave SDL2_image and SDL2_ttf out.
#include "platform/ImageDecoder.h"
#include "platform/TextRasterizer.h"

namespace engine::platform {

#ifdef DOVRAKEL_PHONE_BUILD
namespace pictures = engine::stb;
namespace fonts = engine::freetype;
#else
namespace pictures = engine::sdl;
namespace fonts = engine::sdl;
#endif

// The alias is bound at compile time, so both codec namespaces must offer a matching signature; a
// mismatch in one breaks only the build that selects it.
bool decodeImage(const unsigned char* data, std::size_t size, int& width, int& height,
                 std::vector<std::uint8_t>& rgba) {
    return pictures::decodeImage(data, size, width, height, rgba);
}

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgb, int pitch) {
    return pictures::writePng(path, width, height, rgb, pitch);
}

// Fonts have an alias of their own because the phone build takes them from engine::freetype, not
// from the namespace that supplies its pictures.
bool rasterizeText(const std::string& fontPath, int pointSize, const std::string& text, int boxWidth,
                   int boxHeight, LineAlignment alignment, TextBlock& out) {
    return fonts::rasterizeText(fontPath, pointSize, text, boxWidth, boxHeight, alignment, out);
}

}  // namespace engine::platform
