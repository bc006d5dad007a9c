// The phone build's text rasteriser (FreeType) against the desktop's (SDL2_ttf), on the font the
// engine falls back to: the same text makes a block of the same size with its ink in the same place
// and about as much of it. Hinting differs between the two, so sizes may be a few pixels apart and
// the ink a few percent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/resources/FileUtils.h"
#include "platform/TextRasterizer.h"

using engine::platform::LineAlignment;
using engine::platform::TextBlock;

namespace {

const std::string kFont = engine::FileUtils::kDefaultFallbackFont;

struct Ink {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive pixel bounds of alpha > 0
    double total = 0;                                // summed coverage, in full pixels
};

Ink inkOf(const TextBlock& block) {
    Ink ink{block.width, block.height, -1, -1, 0};
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x) {
            std::uint8_t a = block.rgba[(static_cast<std::size_t>(y) * block.width + x) * 4 + 3];
            if (!a) continue;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            ink.total += a / 255.0;
        }
    return ink;
}

TEST(TextRasterizers, LatinAndChineseLinesComeOutAlikeThroughBoth) {
    struct Case {
        const char* name;
        std::string text;
        int size;
        int boxWidth;
        LineAlignment alignment;
    } cases[] = {
        {"Latin", "Score 12345 Hello", 24, 0, LineAlignment::Center},
        {"Chinese", "得分 最高纪录", 40, 0, LineAlignment::Center},
        {"mixed, small", "Lv.3 潜艇 x2", 16, 0, LineAlignment::Left},
        {"two lines", "Best\n最高 9999", 32, 0, LineAlignment::Right},
        {"wrapped in a box", "升级你的潜艇 to dive deeper and longer", 28, 240, LineAlignment::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBlock sdl, ft;
        ASSERT_TRUE(engine::sdl::rasterizeText(kFont, c.size, c.text, c.boxWidth, 0, c.alignment, sdl));
        ASSERT_TRUE(engine::freetype::rasterizeText(kFont, c.size, c.text, c.boxWidth, 0, c.alignment, ft));
        ASSERT_FALSE(sdl.rgba.empty());
        ASSERT_FALSE(ft.rgba.empty());
        EXPECT_NEAR(ft.width, sdl.width, 3);
        EXPECT_NEAR(ft.height, sdl.height, 3) << "the same number of lines, each as high";

        Ink a = inkOf(sdl), b = inkOf(ft);
        EXPECT_NEAR(b.left, a.left, 3);
        EXPECT_NEAR(b.right, a.right, 3);
        EXPECT_NEAR(b.top, a.top, 3);
        EXPECT_NEAR(b.bottom, a.bottom, 3);
        EXPECT_NEAR(b.total, a.total, a.total * 0.1);

        // White everywhere, so that filtering at the glyphs' edges pulls in no dark fringe.
        bool white = true;
        for (std::size_t i = 0; i < ft.rgba.size(); i += 4)
            white = white && ft.rgba[i] == 255 && ft.rgba[i + 1] == 255 && ft.rgba[i + 2] == 255;
        EXPECT_TRUE(white);
    }
}

TEST(TextRasterizers, BlankTextMissingFontsAndFixedBoxesAgree) {
    for (auto rasterize : {engine::sdl::rasterizeText, engine::freetype::rasterizeText}) {
        TextBlock block;
        // A path of its own: each engine reports a font once per process.
        EXPECT_FALSE(
            rasterize("/nonexistent/text_rasterizer_test.ttf", 20, "x", 0, 0, LineAlignment::Center, block));

        ASSERT_TRUE(rasterize(kFont, 20, "", 50, 30, LineAlignment::Center, block));
        EXPECT_EQ(block.width, 50);
        EXPECT_EQ(block.height, 30);
        EXPECT_TRUE(block.rgba.empty());

        // A fixed box cuts the lines below it.
        ASSERT_TRUE(rasterize(kFont, 20, "one\ntwo\nthree\nfour", 100, 30, LineAlignment::Left, block));
        EXPECT_EQ(block.width, 100);
        EXPECT_EQ(block.height, 30);
    }
}

}  // namespace
