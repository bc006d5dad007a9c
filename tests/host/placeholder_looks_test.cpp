// What the built placeholder package shows where a player reads it: the crash shock is light
// with no text, which stays soft at any scale; the revive countdown's three cells each show their
// own digit; no picture puts a name or a disc under a caption or a count the game writes, and a
// dialog's panel is whole under its message, so nothing behind it shows through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/resources/SpriteFrameCache.h"
#include "support/Headless.h"

namespace {

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

/// A picture, or one frame of a sheet, as its pixels.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    Rgba at(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

class PackageLooks : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::instance().setPackageRoot(DOVRAKEL_PACKAGE_DIR);
    }

    static Pixels picture(const std::string& name) {
        engine::Image image;
        EXPECT_TRUE(image.initWithImageFile(name)) << name;
        return {image.width(), image.height(), image.pixels()};
    }

    /// The frame `name` of the sheet `plist`, cut from the sheet's texture `png`.
    static Pixels frame(const std::string& plist, const std::string& png, const std::string& name) {
        auto& cache = engine::SpriteFrameCache::instance();
        EXPECT_TRUE(cache.addSpriteFramesWithFile(plist)) << plist;
        const engine::SpriteFrame* f = cache.spriteFrameByName(name);
        if (!f) {
            ADD_FAILURE() << name << " is not a frame of " << plist;
            return {};
        }
        const Pixels sheet = picture(png);
        Pixels out;
        out.width = static_cast<int>(f->rect().size.width);
        out.height = static_cast<int>(f->rect().size.height);
        const int x0 = static_cast<int>(f->rect().origin.x), y0 = static_cast<int>(f->rect().origin.y);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                const Rgba p = sheet.at(x0 + x, y0 + y);
                out.rgba.insert(out.rgba.end(),
                                {static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g),
                                 static_cast<std::uint8_t>(p.b), static_cast<std::uint8_t>(p.a)});
            }
        return out;
    }
};

TEST_F(PackageLooks, TheCrashShockIsLightWithNoTextFallingOffFromItsMiddle) {
    const Pixels shock = frame("backGround/MAINBG.plist", "backGround/MAINBG.png", "shock.png");
    ASSERT_EQ(shock.width, 64);
    ASSERT_EQ(shock.height, 64);
    const float middle = 32;
    // Alpha by distance from the middle: at every distance the same, so no letter stands out.
    std::vector<int> lowest(46, 256), highest(46, -1);
    for (int y = 0; y < shock.height; ++y)
        for (int x = 0; x < shock.width; ++x) {
            const Rgba p = shock.at(x, y);
            if (p.a > 0) {
                ASSERT_TRUE(p.r == 255 && p.g == 255 && p.b == 255) << "at " << x << ", " << y;
            }
            const int d = static_cast<int>(std::hypot(x + 0.5f - middle, y + 0.5f - middle));
            lowest[d] = std::min(lowest[d], p.a);
            highest[d] = std::max(highest[d], p.a);
        }
    EXPECT_GT(highest[0], 100) << "bright in the middle";
    EXPECT_EQ(highest[32], 0) << "nothing at the edge, so a scaled shock has no rim";
    for (int d = 0; d + 1 < 45; ++d) {
        EXPECT_LE(highest[d] - lowest[d], 16) << "round at distance " << d;
        EXPECT_GE(lowest[d] + 4, highest[d + 1]) << "falling off at distance " << d;
    }
    // Soft: no neighbours far apart, so even 200 times its size it shows no hard steps.
    for (int x = 1; x < shock.width; ++x)
        EXPECT_LE(std::abs(shock.at(x, 32).a - shock.at(x - 1, 32).a), 16) << "at " << x;
}

TEST_F(PackageLooks, TheReviveCountdownShowsItsOwnDigitInEachOfItsThreeCells) {
    const Pixels strip = picture("backGround/Revive/time.png");
    ASSERT_EQ(strip.width, 660);
    ASSERT_EQ(strip.height, 220);
    constexpr int kCell = 220;
    // The digit: white letters on their dark outline, inside the cell's frame.
    for (int cell = 0; cell < 3; ++cell) {
        int white = 0, dark = 0;
        for (int y = 20; y < kCell - 20; ++y)
            for (int x = 20; x < kCell - 20; ++x) {
                const Rgba p = strip.at(cell * kCell + x, y);
                white += p == Rgba{255, 255, 255, 255};
                dark += p == Rgba{0, 0, 0, 255};
            }
        EXPECT_GT(white, 300) << "cell " << cell << " shows a digit";
        EXPECT_GT(dark, 100) << "cell " << cell << "'s digit has its outline";
    }
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            int differ = 0;
            for (int y = 0; y < kCell; ++y)
                for (int x = 0; x < kCell; ++x)
                    differ += !(strip.at(a * kCell + x, y) == strip.at(b * kCell + x, y));
            EXPECT_GT(differ, 300) << "cells " << a << " and " << b << " show different digits";
        }
}

/// A part of a picture the game writes over, in fractions of its size, and what lies there.
struct UnderText {
    const char* sheet;  // null for a picture of its own
    const char* name;
    float x0, y0, x1, y1;
    bool clear;  // nothing at all; otherwise one plain colour
};

TEST_F(PackageLooks, NoNameOrDiscLiesUnderACaptionOrACount) {
    const UnderText kCases[] = {
        // The buttons the game centres a caption on: the middle is the plain face.
        {nullptr, "MainScene/BtnA.png", 0.2f, 0.3f, 0.8f, 0.75f, false},
        {nullptr, "MainScene/BtnB.png", 0.2f, 0.3f, 0.8f, 0.75f, false},
        {nullptr, "Coin/ShopA.png", 0.2f, 0.3f, 0.8f, 0.75f, false},
        {nullptr, "Update/BackA.png", 0.2f, 0.3f, 0.8f, 0.75f, false},
        {nullptr, "Update/UpdateA.png", 0.2f, 0.3f, 0.8f, 0.75f, false},
        {nullptr, "Update/JSA.png", 0.2f, 0.3f, 0.8f, 0.75f, false},
        {nullptr, "backGround/OnceAginScene/OnceBtnUp.png", 0.2f, 0.3f, 0.8f, 0.75f, false},
        {nullptr, "backGround/OnceAginScene/BtnUp.png", 0.2f, 0.3f, 0.8f, 0.75f, false},
        {nullptr, "backGround/balance/BtnA.png", 0.2f, 0.3f, 0.8f, 0.75f, false},
        {nullptr, "backGround/PaseScene/BtnA.png", 0.2f, 0.3f, 0.8f, 0.75f, false},
        {nullptr, "backGround/Revive/fuBtnA.png", 0.1f, 0.3f, 0.9f, 0.75f, false},
        {nullptr, "backGround/Revive/BtnA.png", 0.2f, 0.3f, 0.8f, 0.75f, false},
        {nullptr, "backGround/TaskComple/BtnA.png", 0.2f, 0.3f, 0.8f, 0.75f, false},
        {nullptr, "Coin/BackA.png", 0.2f, 0.3f, 0.8f, 0.75f, false},
        {nullptr, "Task/BackA.png", 0.2f, 0.3f, 0.8f, 0.75f, false},
        {nullptr, "Task/BtnA.png", 0.2f, 0.3f, 0.8f, 0.75f, false},
        {nullptr, "Task/BtnB.png", 0.2f, 0.3f, 0.8f, 0.75f, false},
        // The dialogs' panels under their messages and rows: whole, so nothing behind shows through.
        {nullptr, "backGround/Congrate/bg.png", 0.1f, 0.15f, 0.9f, 0.85f, false},
        {nullptr, "backGround/balance/bg.png", 0.1f, 0.15f, 0.9f, 0.85f, false},
        {nullptr, "backGround/PaseScene/bg.png", 0.1f, 0.15f, 0.9f, 0.85f, false},
        {nullptr, "backGround/TaskComple/bg.png", 0.1f, 0.15f, 0.9f, 0.85f, false},
        // The run's coin count is written to the right of the coin's picture, in its upper half.
        {"prop/coin", "Mjb.png", 0.5f, 0.0f, 1.0f, 0.5f, true},
    };
    for (const UnderText& c : kCases) {
        SCOPED_TRACE(c.name);
        const Pixels p = c.sheet
                             ? frame(std::string(c.sheet) + ".plist", std::string(c.sheet) + ".png", c.name)
                             : picture(c.name);
        ASSERT_GT(p.width, 0);
        const int x0 = static_cast<int>(c.x0 * p.width), x1 = static_cast<int>(c.x1 * p.width);
        const int y0 = static_cast<int>(c.y0 * p.height), y1 = static_cast<int>(c.y1 * p.height);
        const Rgba plain = p.at(x0, y0);
        if (c.clear) {
            EXPECT_EQ(plain.a, 0);
        } else {
            EXPECT_EQ(plain.a, 255);
        }
        int other = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) other += !(p.at(x, y) == plain);
        EXPECT_EQ(other, 0) << "pixels not of the plain part";
    }
}

}  // namespace
