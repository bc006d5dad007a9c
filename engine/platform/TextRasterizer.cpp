/*
 * Forwards rasterizeText to the font engine chosen at compile time: engine::freetype when
 * DOVRAKEL_PHONE_BUILD is defined, engine::sdl otherwise, through one namespace alias.
 */
#include "platform/TextRasterizer.h"

namespace engine::platform {

#ifdef DOVRAKEL_PHONE_BUILD
namespace fonts = engine::freetype;
#else
namespace fonts = engine::sdl;
#endif

bool rasterizeText(const std::string& fontPath, int pointSize, const std::string& text, int boxWidth,
                   int boxHeight, LineAlignment alignment, TextBlock& out) {
    return fonts::rasterizeText(fontPath, pointSize, text, boxWidth, boxHeight, alignment, out);
}

}  // namespace engine::platform
