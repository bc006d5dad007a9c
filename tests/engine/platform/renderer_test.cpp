// The SDL2 renderer: where design points land in the frame, screenshots, filtering, blending,
// clipping, and the lifetime of the textures' GPU copies.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/resources/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "platform/sdl/SdlRenderer.h"
#include "support/Headless.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

/// A texture of w x h pixels, each column taking the next colour of `columns` in turn.
Texture2D* makeTexture(int w, int h, const std::vector<Color4B>& columns) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B& c = columns[static_cast<std::size_t>(x) % columns.size()];
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    Image image;
    image.initWithRawData(std::move(rgba), w, h);
    return Texture2D::createWithImage(std::move(image));
}

/// Two triangles covering the rectangle (design points) in one colour, with the full texture.
std::vector<Vertex> quad(const Rect& r, Color4B color) {
    Vertex bl{{r.minX(), r.minY()}, {0, 1}, color}, br{{r.maxX(), r.minY()}, {1, 1}, color};
    Vertex tl{{r.minX(), r.maxY()}, {0, 0}, color}, tr{{r.maxX(), r.maxY()}, {1, 0}, color};
    return {bl, br, tr, bl, tr, tl};
}

const Rect kWholeScreen(0, 0, 1280, 720);

class RendererTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(renderer.isReady());
        Director::instance().setRenderer(&renderer);
    }

    /// Shows the node in a fresh scene and draws one frame.
    void show(Node* node) {
        Scene* scene = Scene::create();
        scene->addChild(node);
        Director::instance().runWithScene(scene);
        Director::instance().mainLoop(testing_support::kFrame);
    }

    SdlRenderer renderer;
};

// The frame is read through a design-space point, converted here the way a person reading the
// screenshot would: y counted from the top.
Color4B pixelAtDesign(SdlRenderer& r, float x, float y) {
    return r.readPixel(static_cast<int>(x), static_cast<int>(720 - y));
}

TEST_F(RendererTest, SpriteLandsAtItsDesignPositionWithYUpAndTheScreenshotShowsIt) {
    Sprite* sprite = Sprite::createWithTexture(makeTexture(20, 20, {kRed}));
    sprite->setPosition(100, 100);  // covers x 90..110, y 90..110 in design points
    show(sprite);

    struct Probe {
        int x, y;  // screenshot pixels, origin top-left
        Color4B expected;
    } probes[] = {
        {100, 620, kRed},    // the sprite, counted from the top
        {91, 611, kRed},     // just inside its top-left corner
        {100, 100, kBlack},  // where it would be without the y flip
        {85, 620, kBlack},   // left of it
        {100, 635, kBlack},  // below it
    };
    for (const Probe& p : probes) EXPECT_EQ(renderer.readPixel(p.x, p.y), p.expected) << p.x << "," << p.y;

    auto path = std::filesystem::temp_directory_path() / "renderer_test_shot.png";
    ASSERT_TRUE(renderer.saveScreenshot(path.string()));
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(path);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 1280);
    EXPECT_EQ(shot->h, 720);
    auto at = [&](int x, int y) {
        const auto* p = static_cast<const std::uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.expected) << "png " << p.x << "," << p.y;
    SDL_FreeSurface(shot);
}

TEST_F(RendererTest, ScreenshotOfAnUnwritableFolderFailsWithoutCrashing) {
    show(Node::create());
    EXPECT_FALSE(renderer.saveScreenshot("/nonexistent-folder/shot.png"));
}

TEST_F(RendererTest, BeginFrameClearsToBlack) {
    renderer.beginFrame();
    renderer.drawTriangles(nullptr, quad(kWholeScreen, kWhite));
    renderer.endFrame();
    ASSERT_EQ(renderer.readPixel(640, 360), kWhite);
    renderer.beginFrame();
    renderer.endFrame();
    EXPECT_EQ(renderer.readPixel(640, 360), kBlack);
}

// A 2 x 1 picture, red | blue, stretched to 200 x 100: the pixel just left of the seam is pure red
// when sampled nearest, and already mixed with blue when sampled linearly.
TEST_F(RendererTest, SamplingFollowsTheTexturesFilteringFlagAlsoWhenItChangesAfterUpload) {
    Texture2D* texture = makeTexture(2, 1, {kRed, {0, 0, 255, 255}});
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(640, 360);
    sprite->setScaleX(100);
    sprite->setScaleY(100);

    auto seamIsMixed = [&] {
        Color4B left = pixelAtDesign(renderer, 635, 360);
        return left.b > 0 && left.r < 255;
    };
    texture->setAliasTexParameters();
    show(sprite);
    EXPECT_FALSE(seamIsMixed()) << "nearest";
    texture->setAntiAliasTexParameters();
    Director::instance().mainLoop(testing_support::kFrame);
    EXPECT_TRUE(seamIsMixed()) << "linear, switched after the upload";
    texture->setAliasTexParameters();
    Director::instance().mainLoop(testing_support::kFrame);
    EXPECT_FALSE(seamIsMixed()) << "back to nearest";
    EXPECT_EQ(renderer.uploadedTextureCount(), 1u) << "the flag does not upload again";
}

TEST_F(RendererTest, BlendModesMixWithWhatIsAlreadyDrawn) {
    struct Case {
        const char* name;
        Color4B below;
        Color4B above;
        BlendMode mode;
        Color4B expected;
    } cases[] = {
        {"opaque alpha covers", kRed, kGreen, BlendMode::Alpha, kGreen},
        {"half alpha mixes", kBlack, {255, 255, 255, 128}, BlendMode::Alpha, {128, 128, 128, 255}},
        {"additive adds", kRed, kGreen, BlendMode::Additive, {255, 255, 0, 255}},
        {"additive scales by alpha", kBlack, {200, 0, 0, 128}, BlendMode::Additive, {100, 0, 0, 255}},
    };
    Texture2D* white = makeTexture(4, 4, {kWhite});
    for (const Case& c : cases) {
        for (const Texture2D* texture :
             {static_cast<const Texture2D*>(nullptr), static_cast<const Texture2D*>(white)}) {
            renderer.beginFrame();
            renderer.drawTriangles(nullptr, quad(kWholeScreen, c.below));
            renderer.drawTriangles(texture, quad(Rect(600, 300, 80, 80), c.above), c.mode);
            // Later draws go back to plain alpha blending.
            renderer.drawTriangles(texture, quad(Rect(0, 0, 20, 20), {0, 0, 255, 255}));
            renderer.endFrame();
            Color4B got = renderer.readPixel(640, 380);
            const char* what = texture ? "textured" : "colour only";
            EXPECT_NEAR(got.r, c.expected.r, 2) << c.name << ", " << what;
            EXPECT_NEAR(got.g, c.expected.g, 2) << c.name << ", " << what;
            EXPECT_NEAR(got.b, c.expected.b, 2) << c.name << ", " << what;
            EXPECT_EQ(renderer.readPixel(10, 710), (Color4B{0, 0, 255, 255})) << c.name << ", " << what;
        }
    }
}

TEST_F(RendererTest, NestedClipsIntersectAndPoppingRestoresTheOuterOne) {
    renderer.beginFrame();
    renderer.pushClip(Rect(100, 100, 200, 100));  // x 100..300, y 100..200
    renderer.pushClip(Rect(250, 50, 200, 100));   // x 250..450, y 50..150 -> x 250..300, y 100..150
    renderer.drawTriangles(nullptr, quad(kWholeScreen, kWhite));
    renderer.popClip();
    renderer.drawTriangles(nullptr, quad(Rect(0, 160, 1280, 100), kGreen));
    renderer.popClip();
    renderer.drawTriangles(nullptr, quad(Rect(0, 600, 1280, 50), kRed));
    renderer.endFrame();

    struct Probe {
        float x, y;  // design points
        Color4B expected;
    } probes[] = {
        {275, 125, kWhite},  // inside both
        {150, 125, kBlack},  // outer only
        {400, 75, kBlack},   // inner only
        {248, 125, kBlack},  // just left of the intersection
        {275, 152, kBlack},  // just above it
        {150, 180, kGreen},  // after the inner pop: the outer clip again
        {150, 220, kBlack},  // ... so not above it
        {640, 620, kRed},    // after the last pop: anywhere
    };
    for (const Probe& p : probes)
        EXPECT_EQ(pixelAtDesign(renderer, p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST_F(RendererTest, DisjointClipsDrawNothingAndAnUnpoppedClipEndsWithTheFrame) {
    renderer.beginFrame();
    renderer.pushClip(Rect(0, 0, 100, 100));
    renderer.pushClip(Rect(500, 500, 100, 100));
    renderer.drawTriangles(nullptr, quad(kWholeScreen, kWhite));
    renderer.endFrame();
    EXPECT_EQ(pixelAtDesign(renderer, 50, 50), kBlack);
    EXPECT_EQ(pixelAtDesign(renderer, 550, 550), kBlack);
    EXPECT_EQ(pixelAtDesign(renderer, 640, 360), kBlack);

    renderer.beginFrame();
    renderer.drawTriangles(nullptr, quad(kWholeScreen, kWhite));
    renderer.endFrame();
    EXPECT_EQ(pixelAtDesign(renderer, 640, 360), kWhite);
}

TEST_F(RendererTest, ChangedPixelsAreUploadedAgain) {
    Texture2D* texture = makeTexture(20, 20, {kRed});
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(640, 360);
    show(sprite);
    ASSERT_EQ(pixelAtDesign(renderer, 640, 360), kRed);

    Image green;
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 20 * 20; ++i) rgba.insert(rgba.end(), {0, 255, 0, 255});
    green.initWithRawData(std::move(rgba), 20, 20);
    texture->updateWithImage(std::move(green));
    EXPECT_EQ(texture->backendHandle(), nullptr);
    Director::instance().mainLoop(testing_support::kFrame);
    EXPECT_EQ(pixelAtDesign(renderer, 640, 360), kGreen);
    EXPECT_EQ(renderer.uploadedTextureCount(), 1u);
}

TEST_F(RendererTest, TextureDyingFreesItsGpuCopy) {
    Texture2D* texture = makeTexture(8, 8, {kRed});
    texture->retain();
    renderer.beginFrame();
    renderer.drawTriangles(texture, quad(Rect(0, 0, 8, 8), kWhite));
    renderer.endFrame();
    EXPECT_NE(texture->backendHandle(), nullptr);
    EXPECT_EQ(renderer.uploadedTextureCount(), 1u);
    Director::instance().reset();  // drains the autorelease reference
    texture->release();
    EXPECT_EQ(renderer.uploadedTextureCount(), 0u);
}

TEST_F(RendererTest, RendererDyingLeavesNoHandleInItsTexturesAndAnotherCanDrawThem) {
    Texture2D* texture = makeTexture(20, 20, {kRed});
    texture->retain();
    {
        SdlRenderer first;
        first.beginFrame();
        first.drawTriangles(texture, quad(Rect(100, 100, 20, 20), kWhite));
        first.endFrame();
        EXPECT_NE(texture->backendHandle(), nullptr);
        // A second renderer drawing the same texture takes the handle over.
        SdlRenderer second;
        second.beginFrame();
        second.drawTriangles(texture, quad(Rect(100, 100, 20, 20), kWhite));
        second.endFrame();
        EXPECT_EQ(first.uploadedTextureCount(), 0u);
        EXPECT_EQ(second.uploadedTextureCount(), 1u);
        EXPECT_EQ(pixelAtDesign(second, 110, 110), kRed);
    }
    EXPECT_EQ(texture->backendHandle(), nullptr);

    renderer.beginFrame();
    renderer.drawTriangles(texture, quad(Rect(100, 100, 20, 20), kWhite));
    renderer.endFrame();
    EXPECT_EQ(pixelAtDesign(renderer, 110, 110), kRed);
    texture->release();
}

TEST_F(RendererTest, VertexColourTintsTheTextureDrawByDraw) {
    Texture2D* white = makeTexture(4, 4, {kWhite});
    renderer.beginFrame();
    renderer.drawTriangles(white, quad(Rect(600, 300, 80, 80), {255, 128, 0, 255}));
    renderer.drawTriangles(white, quad(Rect(100, 300, 80, 80), kWhite));
    renderer.endFrame();
    Color4B tinted = pixelAtDesign(renderer, 640, 340);
    EXPECT_EQ(tinted.r, 255);
    EXPECT_NEAR(tinted.g, 128, 1);
    EXPECT_EQ(tinted.b, 0);
    EXPECT_EQ(pixelAtDesign(renderer, 140, 340), kWhite);
}

// A 40 x 20 sheet, red on the left half and green on the right: the right half's frame shows no
// red at its edges, however it is drawn.
TEST_F(RendererTest, SheetRectangleShowsExactlyItsTexels) {
    std::vector<Color4B> columns(40, kRed);
    std::fill(columns.begin() + 20, columns.end(), kGreen);
    Texture2D* sheet = makeTexture(40, 20, columns);
    RefGuard keep(sheet);  // across the resets below
    struct Case {
        const char* name;
        bool flipX;
        float rotation;
        float scale;
    } cases[] = {
        {"as is", false, 0, 1}, {"mirrored", true, 0, 1}, {"scaled", false, 0, 3}, {"turned", false, 30, 3}};
    for (const Case& c : cases) {
        Director::instance().reset();
        Director::instance().setRenderer(&renderer);
        Sprite* sprite = Sprite::createWithTexture(sheet, Rect(20, 0, 20, 20));
        sprite->setPosition(640, 360);
        sprite->setFlipX(c.flipX);
        sprite->setRotation(c.rotation);
        sprite->setScale(c.scale);
        show(sprite);
        // Scan a horizontal line through the sprite: green only, and green across its width.
        int green = 0, red = 0;
        for (int x = 540; x < 740; ++x) {
            Color4B p = renderer.readPixel(x, 360);
            green += p.g > 0;
            red += p.r > 0;
        }
        EXPECT_EQ(red, 0) << c.name;
        EXPECT_GE(green, static_cast<int>(20 * c.scale) - 2) << c.name;
    }
}

// A picture of four coloured quarters, turned and mirrored: each quarter lands where the node's
// transform puts it.
TEST_F(RendererTest, TurnedAndMirroredSpritesShowTheirPictureTheRightWayRound) {
    const Color4B kBlue{0, 0, 255, 255};
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            Color4B c = y < 20 ? (x < 20 ? kRed : kGreen) : (x < 20 ? kBlue : kWhite);  // row 0 on top
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    Image image;
    image.initWithRawData(std::move(rgba), 40, 40);
    Texture2D* picture = Texture2D::createWithImage(std::move(image));
    RefGuard keep(picture);

    struct Case {
        float rotation;
        bool flipX, flipY;
    } cases[] = {{0, false, false},   {90, false, false}, {180, false, false},
                 {-90, false, false}, {30, false, false}, {0, true, false},
                 {0, false, true},    {90, true, false},  {-130, false, true}};
    for (const Case& c : cases) {
        Director::instance().reset();
        Director::instance().setRenderer(&renderer);
        Sprite* sprite = Sprite::createWithTexture(picture);
        sprite->setPosition(640, 360);
        sprite->setScale(3);
        sprite->setRotation(c.rotation);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        show(sprite);
        // Quarter centres in node space (y up), and the colour the picture has there.
        for (Vec2 local : {Vec2(10, 30), Vec2(30, 30), Vec2(10, 10), Vec2(30, 10)}) {
            bool left = (local.x < 20) != c.flipX, top = (local.y > 20) != c.flipY;
            Color4B expected = top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
            Vec2 world = sprite->convertToWorldSpace(local);
            EXPECT_EQ(pixelAtDesign(renderer, world.x, world.y), expected)
                << "rotation " << c.rotation << " flip " << c.flipX << c.flipY << " at " << local.x << ","
                << local.y;
        }
    }
}

TEST_F(RendererTest, TrianglesAndRectanglesOfOneDrawKeepTheirOrder) {
    // A diamond (drawn as triangles) and an upright square (copied as a rectangle), both covering
    // the centre of the screen.
    auto diamond = [](Color4B c) {
        Vertex l{{540, 360}, {}, c}, b{{640, 260}, {}, c}, r{{740, 360}, {}, c}, t{{640, 460}, {}, c};
        return std::vector<Vertex>{l, b, r, l, r, t};
    };
    std::vector<Vertex> square = quad(Rect(620, 340, 40, 40), kGreen);
    for (bool squareLast : {true, false}) {
        std::vector<Vertex> batch = squareLast ? diamond(kRed) : square;
        std::vector<Vertex> second = squareLast ? square : diamond(kRed);
        batch.insert(batch.end(), second.begin(), second.end());
        renderer.beginFrame();
        renderer.drawTriangles(nullptr, batch);
        renderer.endFrame();
        EXPECT_EQ(pixelAtDesign(renderer, 640, 360), squareLast ? kGreen : kRed) << squareLast;
        EXPECT_EQ(pixelAtDesign(renderer, 600, 360), kRed) << "the diamond is drawn";
        EXPECT_EQ(pixelAtDesign(renderer, 545, 455), kBlack) << "outside the diamond";
    }
}

TEST_F(RendererTest, CornerColoursBlendAcrossTheTriangles) {
    Vertex bl{{0, 0}, {}, kRed}, br{{1280, 0}, {}, kRed}, tl{{0, 720}, {}, {0, 0, 255, 255}},
        tr{{1280, 720}, {}, {0, 0, 255, 255}};
    renderer.beginFrame();
    renderer.drawTriangles(nullptr, {bl, br, tr, bl, tr, tl});
    renderer.endFrame();
    Color4B bottom = renderer.readPixel(640, 710), top = renderer.readPixel(640, 10);
    EXPECT_GT(bottom.r, 200);
    EXPECT_LT(bottom.b, 50);
    EXPECT_GT(top.b, 200);
    EXPECT_LT(top.r, 50);
}

// A window smaller than the design area: the picture is stretched over it, and the screenshot is
// still 1280 x 720 with the sprite where the design puts it.
TEST(SdlRendererWindow, DesignAreaIsStretchedOverTheWindowAndScreenshotsKeepTheDesignSize) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 640, 360, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        SdlRenderer renderer(window, true);
        ASSERT_TRUE(renderer.isReady());
        EXPECT_FALSE(renderer.isOffscreen());
        EXPECT_EQ(renderer.outputWidth(), 640);
        EXPECT_EQ(renderer.outputHeight(), 360);
        Texture2D* texture = makeTexture(40, 40, {kRed});
        texture->retain();
        for (int frame = 0; frame < 2; ++frame) {  // the second frame reads after a present
            renderer.beginFrame();
            renderer.drawTriangles(texture, quad(Rect(80, 80, 40, 40), kWhite));
            renderer.endFrame();
        }
        EXPECT_EQ(renderer.readPixel(100, 620), kRed);
        EXPECT_EQ(renderer.readPixel(100, 100), kBlack);
        EXPECT_EQ(renderer.readPixel(140, 620), kBlack);

        auto path = std::filesystem::temp_directory_path() / "renderer_window_shot.png";
        ASSERT_TRUE(renderer.saveScreenshot(path.string()));
        SDL_Surface* shot = IMG_Load(path.string().c_str());
        std::filesystem::remove(path);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->w, 1280);
        EXPECT_EQ(shot->h, 720);
        Uint8 r = 0, g = 0, b = 0;
        Uint32 px = 0;
        SDL_LockSurface(shot);
        const auto* row = static_cast<const std::uint8_t*>(shot->pixels) + 620 * shot->pitch;
        std::memcpy(&px, row + 100 * shot->format->BytesPerPixel, shot->format->BytesPerPixel);
        SDL_UnlockSurface(shot);
        SDL_GetRGB(px, shot->format, &r, &g, &b);
        EXPECT_EQ(r, 255);
        EXPECT_EQ(g, 0);
        SDL_FreeSurface(shot);
        texture->release();
        AutoreleasePool::instance().drain();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

// A picture grown far past the screen (a shock wave at 600 times its size) shows the texels that
// fall on the screen where they belong, also with a tint and from a sheet rectangle; one wholly
// off the screen draws nothing.
TEST_F(RendererTest, PictureGrownFarPastTheScreenShowsItsTexelsWhereTheyFall) {
    constexpr Color4B kBlue{0, 0, 255, 255};
    Texture2D* sheet = makeTexture(5, 1, {kBlue, kRed, kGreen, kWhite, kBlack});
    RefGuard keep(sheet);
    sheet->setAliasTexParameters();
    struct Case {
        const char* name;
        float x;            // the centre
        std::uint8_t tint;  // opacity, 255 plain
    } cases[] = {{"plain", 640, 255}, {"tinted", 640, 128}, {"off the screen", -5000, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Director::instance().reset();
        Director::instance().setRenderer(&renderer);
        // Texels 1..4 of the sheet (red, green, white, black), 600 points each: 2400 wide centred on
        // x, so with x = 640 the seams lie at 40, 640 and 1240.
        Sprite* sprite = Sprite::createWithTexture(sheet, Rect(1, 0, 4, 1));
        sprite->setPosition(c.x, 360);
        sprite->setScale(600);
        sprite->setOpacity(c.tint);
        show(sprite);
        if (c.x < 0) {
            EXPECT_EQ(pixelAtDesign(renderer, 640, 360), kBlack) << "nothing drawn";
            continue;
        }
        const struct {
            float x;
            Color4B colour;
        } seen[] = {{30, kRed}, {50, kGreen}, {630, kGreen}, {650, kWhite}, {1230, kWhite}, {1250, kBlack}};
        for (const auto& s : seen) {
            const Color4B p = pixelAtDesign(renderer, s.x, 360);
            const auto scaled = [&](std::uint8_t v) { return static_cast<int>(v) * c.tint / 255; };
            EXPECT_NEAR(p.r, scaled(s.colour.r), 2) << s.x;
            EXPECT_NEAR(p.g, scaled(s.colour.g), 2) << s.x;
            EXPECT_NEAR(p.b, scaled(s.colour.b), 2) << s.x;
        }
    }
}
