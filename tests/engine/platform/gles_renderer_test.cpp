// The GLES renderer on its own: which draws merge into one GL call, where pixels land, the lifetime
// of the textures' GL copies, a surface that changes size in its context, and a context made again.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/ui/ScrollView.h"
#include "gles_fixture.h"
#include "platform/sdl/SdlRenderer.h"

using namespace engine;
using namespace gles_testing;

namespace {

Texture2D* plain(Color4B c, int size = 16) {
    return paintTexture(size, size, [c](int, int) { return c; });
}

/// A 64 x 16 sheet of four 16 x 16 frames: red, green, blue, white.
Texture2D* sheet() {
    // One colour to each 16 columns: x = 17 gives 17 / 16 = 1, green. The width of 64 keeps the
    // index within 0 to 3.
    const Color4B colours[] = {kRed, kGreen, kBlue, kWhite};
    return paintTexture(64, 16, [&](int x, int) { return colours[x / 16]; });
}

Sprite* frameOf(Texture2D* sheet, int index, float x, float y) {
    Sprite* s = Sprite::createWithTexture(sheet, Rect(index * 16.0f, 0, 16, 16));
    s->setPosition(x, y);
    return s;
}

/// The colour at a design point (y up).
Color4B at(const Frame& f, float x, float y) {
    // Rows count down from the top, so a point at y = 100 reads row 620. The 720 ties this to a
    // full-size frame, and y must be above 0: y = 0 would read row 720, one past the last row,
    // 719.
    return f.at(static_cast<int>(x), static_cast<int>(720 - y));
}

using GlesRendererTest = gles_testing::GlesTest;

// Each case builds a scene and gives the exact number of GL calls its frame may take. Too many
// mean that neighbours failed to merge; too few mean that draws were joined across a change of
// texture, blend mode or clip, which could alter the picture.
TEST_F(GlesRendererTest, ConsecutiveDrawsOfOneTextureAndBlendShareOneCall) {
    struct Case {
        const char* name;
        std::function<void(Scene*)> build;
        unsigned calls;
    } cases[] = {
        {"50 sprites of one sheet, spread over nested nodes",
         [](Scene* s) {
             Texture2D* t = sheet();
             Node* group = Node::create();
             s->addChild(group);
             for (int i = 0; i < 50; ++i) {
                 // Odd sprites go into the group and even ones straight into the scene, so the run
                 // of draws crosses node levels. Nesting by itself must not end a batch.
                 Node* parent = i % 2 ? group : static_cast<Node*>(s);
                 parent->addChild(frameOf(t, i % 4, 20 + i * 24.0f, 100 + i % 5 * 30.0f));
             }
         },
         1},
        {"a batch node of 50 sprites",
         [](Scene* s) {
             Texture2D* t = sheet();
             auto* batch = new SpriteBatchNode();
             batch->initWithTexture(t, 50);
             batch->autorelease();
             s->addChild(batch);
             for (int i = 0; i < 50; ++i) batch->addChild(frameOf(t, i % 4, 20 + i * 24.0f, 300));
         },
         1},
        {"a colour layer under the sheet's sprites",
         [](Scene* s) {
             Texture2D* t = sheet();
             s->addChild(LayerColor::create({10, 20, 30, 255}));
             for (int i = 0; i < 10; ++i) s->addChild(frameOf(t, i % 4, 40 + i * 40.0f, 360));
         },
         2},
        {"two textures taking turns keep their order",
         [](Scene* s) {
             Texture2D* a = plain(kRed);
             Texture2D* b = plain(kBlue);
             // No position is set, so all ten lie on one spot and their order decides which is
             // seen. Grouping them by texture would save calls but change the picture, hence one
             // call for each.
             for (int i = 0; i < 10; ++i) s->addChild(Sprite::createWithTexture(i % 2 ? b : a));
         },
         10},
        {"a change of blend mode splits",
         [](Scene* s) {
             Texture2D* t = sheet();
             s->addChild(frameOf(t, 0, 100, 100));
             // The sun stands between two sprites of the same sheet. The second sprite can't join
             // the first one's call across it, so the count is sprite, sun, sprite.
             ParticleSun* sun = ParticleSun::create();
             sun->setPosition(640, 360);
             s->addChild(sun);
             s->addChild(frameOf(t, 1, 200, 100));
         },
         3},
        {"a clip splits and is undone",
         [](Scene* s) {
             Texture2D* t = sheet();
             s->addChild(frameOf(t, 0, 100, 100));
             Node* content = Node::create();
             // Both children share the clip and the sheet, so they merge into one call between the
             // sprite before the view and the one after it: 1 + 1 + 1.
             content->addChild(frameOf(t, 1, 10, 10));
             content->addChild(frameOf(t, 2, 30, 10));
             ScrollView* view = ScrollView::create({100, 100}, content);
             view->setPosition(400, 400);
             s->addChild(view);
             s->addChild(frameOf(t, 3, 200, 100));
         },
         3},
    };
    for (const auto& c : cases) {
        // Comes before the build, because a reset drains the autoreleased objects and the new
        // scene's textures are among those.
        Director::instance().reset();
        Scene* scene = Scene::create();
        c.build(scene);
        Director::instance().runWithScene(scene);
        testing_support::stepFrames(2);
        draw(*gles, scene);
        EXPECT_EQ(gles->drawCalls(), c.calls) << c.name;
    }
}

TEST_F(GlesRendererTest, MergedDrawsKeepEachQuadsOwnPictureAndTint) {
    Texture2D* t = sheet();
    Scene* scene = Scene::create();
    Sprite* a = frameOf(t, 0, 100, 100);
    Sprite* b = frameOf(t, 2, 140, 100);
    Sprite* c = frameOf(t, 3, 180, 100);
    // White times green gives green. If this tint reached its neighbours in the merged call, red
    // and blue would both turn black.
    c->setColor({0, 255, 0});
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    Frame f = drawGles(scene);
    EXPECT_EQ(gles->drawCalls(), 1u);
    EXPECT_EQ(at(f, 100, 100), kRed);
    EXPECT_EQ(at(f, 140, 100), kBlue);
    EXPECT_EQ(at(f, 180, 100), kGreen);
    EXPECT_EQ(at(f, 120, 100), kBlack);
}

// Design points are stretched over a surface of another size, and clips follow.
TEST_F(GlesRendererTest, DesignAreaStretchesOverTheSurfaceWithItsClips) {
    gles.reset();
    context = std::make_unique<EglOffscreen>(640, 360);
    ASSERT_TRUE(context->isReady());
    gles = std::make_unique<GlesRenderer>(640, 360);
    gles->beginFrame();
    gles->drawTriangles(nullptr, quad(Rect(0, 0, 1280, 720), kBlue));
    gles->pushClip(Rect(200, 100, 400, 200));  // output x 100..300, rows from the top 210..260
    gles->drawTriangles(nullptr, quad(Rect(0, 0, 1280, 720), kRed));
    gles->popClip();
    gles->endFrame();
    Frame f = readGles();
    // A failed read leaves the frame empty with width 0; stopping here keeps at() from reading
    // outside it.
    ASSERT_EQ(f.width, 640);
    EXPECT_EQ(f.at(200, 230), kRed);
    // The clip's upper edge at design y = 100 + 200 = 300 becomes row (720 - 300) / 2 = 210, so
    // row 209 is outside.
    EXPECT_EQ(f.at(100, 209), kBlue);  // just above the clip
    EXPECT_EQ(f.at(100, 210), kRed);
    EXPECT_EQ(f.at(99, 230), kBlue);  // just left of it
    EXPECT_EQ(f.at(299, 259), kRed);
    EXPECT_EQ(f.at(300, 259), kBlue);
    EXPECT_EQ(f.at(10, 350), kBlue);
}

TEST_F(GlesRendererTest, TexturesUploadOnFirstDrawAndTheirCopiesFollowThem) {
    Texture2D* red = plain(kRed);
    // Keeps the texture alive through the Director reset near the end, so that the release after
    // it is the one that destroys it.
    red->retain();
    EXPECT_EQ(gles->uploadedTextureCount(), 0u);
    EXPECT_EQ(red->backendHandle(), nullptr);

    gles->beginFrame();
    gles->drawTriangles(red, quad(Rect(100, 100, 20, 20), kWhite));
    gles->endFrame();
    EXPECT_EQ(gles->uploadedTextureCount(), 1u);
    EXPECT_NE(red->backendHandle(), nullptr);

    // New pixels drop the copy; the next draw shows them.
    Image green;
    // These pixels are all 255, that is white; the green comes from the quad's colour in the next
    // draw. Had the old red copy been used, red times green would give black.
    green.initWithRawData(std::vector<std::uint8_t>(16 * 16 * 4, 255), 16, 16);
    red->updateWithImage(std::move(green));
    EXPECT_EQ(gles->uploadedTextureCount(), 0u);
    gles->beginFrame();
    gles->drawTriangles(red, quad(Rect(100, 100, 20, 20), kGreen));
    gles->endFrame();
    EXPECT_EQ(at(readGles(), 110, 110), kGreen);

    // The software renderer taking the texture over frees the GL copy, and back again.
    {
        // A texture has one backend handle, so the two renderers can't both hold a copy: whichever
        // drew last owns it and the other's count falls to 0.
        SdlRenderer software;
        software.beginFrame();
        software.drawTriangles(red, quad(Rect(100, 100, 20, 20), kWhite));
        software.endFrame();
        EXPECT_EQ(gles->uploadedTextureCount(), 0u);
        gles->beginFrame();
        gles->drawTriangles(red, quad(Rect(100, 100, 20, 20), kWhite));
        gles->endFrame();
        EXPECT_EQ(software.uploadedTextureCount(), 0u);
        EXPECT_EQ(gles->uploadedTextureCount(), 1u);
    }

    // The renderer going leaves no handle behind; the texture dying frees what another holds.
    gles.reset();
    EXPECT_EQ(red->backendHandle(), nullptr);
    gles = std::make_unique<GlesRenderer>();
    gles->beginFrame();
    gles->drawTriangles(red, quad(Rect(100, 100, 20, 20), kWhite));
    gles->endFrame();
    EXPECT_EQ(gles->uploadedTextureCount(), 1u);
    Director::instance().reset();  // drains the autorelease reference
    red->release();
    EXPECT_EQ(gles->uploadedTextureCount(), 0u);
}

/// Three sprites of three pictures, the first a gradient, as the running scene; `picture` is the
/// gradient's texture.
Scene* threePictures(Texture2D*& picture) {
    picture = paintTexture(32, 32, [](int x, int y) {
        return Color4B{static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 128, 255};
    });
    Texture2D* other = plain(kBlue, 32);
    Texture2D* third = plain(kRed, 32);
    Scene* scene = Scene::create();
    Sprite* a = Sprite::createWithTexture(picture);
    a->setPosition(200, 200);
    a->setScale(4);
    scene->addChild(a);
    Sprite* b = Sprite::createWithTexture(other);
    b->setPosition(600, 200);
    scene->addChild(b);
    Sprite* c = Sprite::createWithTexture(third);
    c->setPosition(800, 200);
    scene->addChild(c);
    Director::instance().runWithScene(scene);
    testing_support::stepFrames(1);
    return scene;
}

/// GL textures alive in the current context, by name.
int liveGlTextures() {
    int count = 0;
    for (GLuint name = 1; name < 4096; ++name) count += glIsTexture(name) == GL_TRUE ? 1 : 0;
    return count;
}

// A host reports a surface that changed size (split screen, a fold, a portrait start) in the same
// context: the renderer frees nothing, uploads nothing, and draws over the new size.
TEST_F(GlesRendererTest, ASurfaceChangedInItsOwnContextKeepsEveryObjectAndTakesTheNewSize) {
    Texture2D* picture = nullptr;
    Scene* scene = threePictures(picture);
    Frame before = drawGles(scene);
    const void* handle = picture->backendHandle();
    const int textures = liveGlTextures();
    ASSERT_EQ(textures, 4) << "three pictures and the white one";
    ASSERT_TRUE(gles->ownsCurrentContext());

    EXPECT_FALSE(gles->attachToCurrentContext(640, 360)) << "nothing made again";
    Frame half = drawGles(scene);
    ASSERT_EQ(half.width, 640);
    EXPECT_EQ(half.at(300, 260), kBlue) << "design point 600,200 on a 640 x 360 surface";
    EXPECT_EQ(half.at(400, 260), kRed);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(gles->attachToCurrentContext(1280, 720));
    EXPECT_EQ(liveGlTextures(), textures);
    EXPECT_EQ(gles->uploadedTextureCount(), 3u);
    EXPECT_EQ(picture->backendHandle(), handle) << "the same GL copy";
    Frame after = drawGles(scene);
    EXPECT_TRUE(after.rgba == before.rgba) << "the frame differs back at the first size";
}

// A texture can let go of its copy on a thread that has no GL context (a host thread that ends the
// game under the game-state lock): the name is deleted in the renderer's context at its next frame.
TEST_F(GlesRendererTest, ACopyLetGoOfOnAThreadWithoutTheContextIsDeletedAtTheNextFrame) {
    Texture2D* red = plain(kRed);
    red->retain();
    gles->beginFrame();
    gles->drawTriangles(red, quad(Rect(100, 100, 20, 20), kWhite));
    gles->endFrame();
    const auto name = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(red->backendHandle()));
    ASSERT_EQ(glIsTexture(name), GL_TRUE);
    Director::instance().reset();  // drains the autorelease reference
    std::thread([red] { red->release(); }).join();
    EXPECT_EQ(gles->uploadedTextureCount(), 0u);
    gles->beginFrame();
    gles->endFrame();
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
}

TEST_F(GlesRendererTest, ALostContextIsMadeAgainFromTheTexturesPixels) {
    Texture2D* picture = nullptr;
    Scene* scene = threePictures(picture);
    Frame before = drawGles(scene);
    const int textures = liveGlTextures();

    // The host's surface goes away with every GL object in it, and a new context comes.
    // It may well come at the old one's address; the renderer tells them apart all the same.
    context.reset();
    context = std::make_unique<EglOffscreen>();
    ASSERT_TRUE(context->isReady());
    EXPECT_FALSE(gles->ownsCurrentContext());
    EXPECT_TRUE(gles->attachToCurrentContext(1280, 720));
    EXPECT_EQ(gles->uploadedTextureCount(), 3u) << "uploaded again at once";
    EXPECT_EQ(liveGlTextures(), textures);
    EXPECT_TRUE(gles->ownsCurrentContext());
    Frame after = drawGles(scene);
    EXPECT_TRUE(after.rgba == before.rgba) << "the frame differs after the context is made again";

    // The copies now live in the new context: changing one frees its new copy only, and the
    // others still draw (a name of the old context freed here could be one of theirs).
    Image green;
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 32 * 32; ++i) rgba.insert(rgba.end(), {0, 255, 0, 255});
    green.initWithRawData(std::move(rgba), 32, 32);
    picture->updateWithImage(std::move(green));
    Frame changed = drawGles(scene);
    EXPECT_EQ(at(changed, 200, 200), kGreen);
    EXPECT_EQ(at(changed, 600, 200), kBlue);
    EXPECT_EQ(at(changed, 800, 200), kRed);
    EXPECT_EQ(gles->uploadedTextureCount(), 3u);
}

}  // namespace
