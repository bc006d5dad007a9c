// TrueType labels: their size follows the text, Chinese renders, wrapping and alignment inside the
// dimensions, the tint, and fonts that cannot be opened.
#include "engine/scene/Label.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "platform/sdl/SdlRenderer.h"
#include "support/Headless.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// The game's caption font is not in this package, so it resolves to the system CJK font.
constexpr const char* kFont = "FZY3JW.ttf";

/// Columns and rows of the frame that hold any lit pixel, in screenshot pixels.
struct Lit {
    // Starts as an inverted box, so the first lit pixel replaces all four bounds. With no pixel
    // found maxX stays -1, so any() must be checked before the bounds are used.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    bool any() const { return maxX >= 0; }
};

class LabelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The skip returns from SetUp at once, and the test body then does not run.
        if (!std::filesystem::exists(FileUtils::kDefaultFallbackFont))
            GTEST_SKIP() << "the system CJK font is not installed";
        Director::instance().setRenderer(&renderer);
    }

    /// Draws the label alone, centred on the screen.
    void show(Label* label) {
        label->setPosition(640, 360);
        Scene* scene = Scene::create();
        scene->addChild(label);
        Director::instance().runWithScene(scene);
        // The frame must be drawn here before litIn() has anything to read.
        Director::instance().mainLoop(testing_support::kFrame);
    }

    // The searched area leaves out x1 and y1, but the returned bounds are inclusive: a single lit
    // pixel gives minX == maxX.
    Lit litIn(int x0, int y0, int x1, int y1) {
        Lit lit;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Color4B p = renderer.readPixel(x, y);
                // Brightness is the sum of the channels, so a single strong one is enough: pure
                // red gives 255 and counts, while a faint grey edge of (31, 31, 31) gives 93 and
                // does not.
                if (p.r + p.g + p.b < 96) continue;
                lit.minX = std::min(lit.minX, x), lit.maxX = std::max(lit.maxX, x);
                lit.minY = std::min(lit.minY, y), lit.maxY = std::max(lit.maxY, y);
            }
        return lit;
    }

    // The director draws through this object, and litIn() reads the pixels back from it.
    SdlRenderer renderer;
};

TEST_F(LabelTest, ContentSizeFollowsTheTextAndItsLines) {
    Label* label = Label::create("A", kFont, 24);
    ASSERT_NE(label, nullptr);
    Size one = label->contentSize();
    EXPECT_GT(one.width, 0);
    EXPECT_GT(one.height, 0);

    // No frame is drawn in this test: the size has to be right as soon as a setter returns.
    label->setString("AAAA");
    EXPECT_EQ(label->string(), "AAAA");
    Size four = label->contentSize();
    EXPECT_GT(four.width, 3 * one.width);
    EXPECT_EQ(four.height, one.height);

    label->setString("A\nA");
    // The widest line sets the width, so two equal lines are as wide as one.
    EXPECT_EQ(label->contentSize().width, one.width);
    EXPECT_GT(label->contentSize().height, 1.8f * one.height);

    label->setFontSize(48);
    // Twice the lines at twice the size is nominally 4 times the height; 3.5 leaves room for
    // rounding.
    EXPECT_GT(label->contentSize().height, 3.5f * one.height) << "two lines at twice the size";

    label->setString("");
    // The height goes to zero as well, with nothing left over from the two lines before.
    EXPECT_EQ(label->contentSize(), Size());
}

TEST_F(LabelTest, ChineseTextRendersFullWidthGlyphs) {
    Label* label = Label::create("潜艇", kFont, 40);
    ASSERT_NE(label, nullptr);
    Size size = label->contentSize();
    // Two full-width ideographs are about two ems wide; misread as Latin-1 bytes they would be six glyphs.
    EXPECT_GT(size.width, 1.6f * 40);
    EXPECT_LT(size.width, 2.4f * 40);
    EXPECT_GT(size.height, 30);
    Label* twice = Label::create("潜艇潜艇", kFont, 40);
    EXPECT_NEAR(twice->contentSize().width, 2 * size.width, 2);

    show(label);
    Lit lit = litIn(560, 300, 720, 420);
    ASSERT_TRUE(lit.any()) << "the glyphs are drawn";
    // The text is about 80 pixels wide, so a span over 60 needs both glyphs; one alone covers
    // about 40.
    EXPECT_GT(lit.maxX - lit.minX, 60);
}

TEST_F(LabelTest, TextIsAlignedInsideItsDimensions) {
    struct Case {
        TextAlignment alignment;
        const char* name;
    } cases[] = {
        {TextAlignment::Left, "left"}, {TextAlignment::Center, "centre"}, {TextAlignment::Right, "right"}};
    for (const Case& c : cases) {
        // Each case starts from a reset director, so the previous label cannot add pixels to this
        // frame.
        Director::instance().reset();
        Director::instance().setRenderer(&renderer);
        // A height of 0 leaves the height to the text, while the width stays 400 although the text
        // is much narrower.
        Label* label = Label::create("Hi", kFont, 30, Size(400, 0), c.alignment);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->contentSize().width, 400) << c.name;
        EXPECT_GT(label->contentSize().height, 20) << c.name;
        show(label);  // the box spans x 440..840
        // The area reaches 40 pixels past the box on both sides, so text spilling out is seen by
        // the checks below instead of being cut off.
        Lit lit = litIn(400, 320, 880, 400);
        ASSERT_TRUE(lit.any()) << c.name;
        EXPECT_GT(lit.minX, 438) << c.name;
        EXPECT_LT(lit.maxX, 842) << c.name;
        switch (c.alignment) {
            case TextAlignment::Left:
                EXPECT_LT(lit.minX, 450) << c.name;
                break;
            case TextAlignment::Right:
                EXPECT_GT(lit.maxX, 828) << c.name;
                break;
            case TextAlignment::Center:
                // The midpoint of the outermost lit columns is compared, so the width of the text
                // does not matter: 626 and 654 would give 640.
                EXPECT_NEAR((lit.minX + lit.maxX) / 2.0, 640, 4) << c.name;
                break;
        }
    }
}

TEST_F(LabelTest, LongTextWrapsToTheDimensionsWidth) {
    // Each text needs another kind of break: at spaces, between ideographs, and inside a word. The
    // 20 ideographs at size 24 fit about 8 to a line of 200, which makes three lines.
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"words", "the submarine dives under the long corridor of the sea"},
        {"ideographs without spaces", "潜艇在长长的海底走廊中穿行躲开鱼雷和激光"},
        {"one word longer than the box", "Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
    };
    // Kept as a plain number, so the measuring label is not needed after the resets in the loop.
    const float lineHeight = Label::create("A", kFont, 24)->contentSize().height;
    for (const Case& c : cases) {
        Director::instance().reset();
        Director::instance().setRenderer(&renderer);
        Label* label = Label::create(c.text, kFont, 24, Size(200, 0), TextAlignment::Left);
        ASSERT_NE(label, nullptr);
        Size size = label->contentSize();
        EXPECT_EQ(size.width, 200) << c.name;
        EXPECT_GE(size.height, 2.5f * lineHeight) << c.name << ": three lines at least";
        show(label);  // the box spans x 540..740
        Lit lit = litIn(400, 0, 880, 720);
        ASSERT_TRUE(lit.any()) << c.name;
        EXPECT_GE(lit.minX, 540) << c.name;
        EXPECT_LT(lit.maxX, 740) << c.name;
        // Two lines of glyphs cannot span more than two line heights, so this needs a third line
        // on the screen and not just in the content size.
        EXPECT_GT(lit.maxY - lit.minY, 2 * lineHeight) << c.name << ": the lines are drawn";
    }
}

TEST_F(LabelTest, ColourTintsTheGlyphs) {
    Label* label = Label::create("HHHH", kFont, 40);
    label->setColor({255, 0, 0});
    show(label);
    Lit lit = litIn(560, 320, 720, 400);
    ASSERT_TRUE(lit.any());
    // Covers the whole box, including the dark gaps and soft edges, so the background must hold no
    // green or blue either. ASSERT stops at the first wrong pixel instead of reporting each one.
    for (int y = lit.minY; y <= lit.maxY; ++y)
        for (int x = lit.minX; x <= lit.maxX; ++x) {
            Color4B p = renderer.readPixel(x, y);
            ASSERT_EQ(p.g, 0) << x << "," << y;
            ASSERT_EQ(p.b, 0) << x << "," << y;
        }
}

TEST_F(LabelTest, FontThatCannotBeOpenedLeavesAnEmptyLabel) {
    auto root = std::filesystem::temp_directory_path() / "label_test_package";
    std::filesystem::create_directories(root);
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // font is loaded from it.
    std::ofstream(root / "broken.ttf") << "not a font";
    FileUtils::instance().setPackageRoot(root.string());
    // The fallback has to be missing too, or it could stand in for the bad font and the label
    // would have text.
    FileUtils::instance().setFallbackFontPath((root / "no-such-fallback.ttc").string());

    for (const char* name : {"missing.ttf", "broken.ttf", ""}) {
        Director::instance().reset();
        Director::instance().setRenderer(&renderer);
        // Capturing starts before create() and ends after show(), so a message repeated by a
        // setter or by drawing would be counted too.
        testing::internal::CaptureStderr();
        Label* label = Label::create("潜艇 ok", name, 24, Size(200, 0), TextAlignment::Left);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->contentSize(), Size()) << name;
        label->setString("again");
        label->setFontSize(30);
        EXPECT_EQ(label->contentSize(), Size()) << name;
        show(label);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(litIn(500, 300, 780, 420).any()) << name;
        // The first and last match are the same when there is one message, but also when there is
        // none, as both are then npos; the check after this one rules that out.
        EXPECT_EQ(log.find("cannot open font"), log.rfind("cannot open font")) << name << ": logged once\n"
                                                                               << log;
        EXPECT_NE(log.find("cannot open font"), std::string::npos) << name << ": but logged";
    }
    std::filesystem::remove_all(root);
}

}  // namespace
