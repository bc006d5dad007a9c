// The GLES renderer against the software renderer: the same scene, drawn by both, shows the same
// picture. Rasterisers may put an edge half a pixel apart and filter turned pictures a little
// differently, so a pixel counts as the same when the other frame has a colour within a small
// tolerance at it or next to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/ScrollView.h"
#include "gles_fixture.h"
#include "platform/sdl/SdlRenderer.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

using namespace engine;
using namespace gles_testing;

namespace {

/// Four coloured quarters (red, green / blue, white from the top) with a soft transparent rim,
/// so that orientation, mirroring, tint and blending all show.
Texture2D* quarters(int size = 40) {
    return paintTexture(size, size, [size](int x, int y) {
        Color4B c = y < size / 2 ? (x < size / 2 ? kRed : kGreen) : (x < size / 2 ? kBlue : kWhite);
        int rim = std::min({x, y, size - 1 - x, size - 1 - y});
        c.a = static_cast<uint8_t>(std::min(255, 64 + rim * 96));
        return c;
    });
}

/// A soft round dot, like the game's bubbles and sparks.
Texture2D* ball(int size, Color4B tint) {
    return paintTexture(size, size, [size, tint](int x, int y) {
        float r = size / 2.0f, d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
        Color4B c = tint;
        c.a = static_cast<uint8_t>(d >= 1 ? 0 : 255 * std::min(1.0f, (1 - d) * 3));
        return c;
    });
}

Sprite* sprite(Texture2D* texture, float x, float y) {
    Sprite* s = Sprite::createWithTexture(texture);
    s->setPosition(x, y);
    return s;
}

struct Difference {
    int pixels = 0;   // pixels with no colour within the tolerance at or next to them in the other frame
    int largest = 0;  // the largest channel difference at the same pixel
};

bool near(const Frame& f, int x, int y, Color4B c, int tolerance) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int nx = std::clamp(x + dx, 0, f.width - 1), ny = std::clamp(y + dy, 0, f.height - 1);
            Color4B o = f.at(nx, ny);
            if (std::abs(o.r - c.r) <= tolerance && std::abs(o.g - c.g) <= tolerance &&
                std::abs(o.b - c.b) <= tolerance)
                return true;
        }
    return false;
}

Difference compare(const Frame& a, const Frame& b, int tolerance) {
    Difference d;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            Color4B p = a.at(x, y), q = b.at(x, y);
            d.largest = std::max({d.largest, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            if (!near(b, x, y, p, tolerance) || !near(a, x, y, q, tolerance)) ++d.pixels;
        }
    return d;
}

class GlesCompareTest : public gles_testing::GlesTest {
protected:
    /// Runs the scene for `frames` frames (counted draws only), then draws that one state through
    /// both renderers.
    std::pair<Frame, Frame> drawBoth(Scene* scene, int frames, const std::function<void(int)>& perFrame) {
        Director::instance().runWithScene(scene);
        for (int i = 0; i < frames; ++i) {
            if (perFrame) perFrame(i);
            testing_support::stepFrames(1);
        }

        SdlRenderer software;
        draw(software, scene);
        testing_support::TempDir dir;
        EXPECT_TRUE(software.saveScreenshot(dir.file("software.png")));
        auto shot = testing_support::loadScreenshot(dir.file("software.png"));
        Frame soft;
        if (shot) soft = Frame{shot->width, shot->height, shot->rgba};
        Frame gl = drawGles(scene);
        return {soft, gl};
    }
};

struct SceneCase {
    const char* name;
    /// Fills the scene; what it returns (may be empty) runs before each frame stepped.
    std::function<std::function<void(int)>(Scene*)> build;
    int frames;         // stepped before drawing
    int tolerance;      // per channel
    int allowedPixels;  // that may still differ (of 921600)
};

// Every node kind that draws, each as the game uses it.
const SceneCase kScenes[] = {
    {"sprites turned, mirrored, tinted, faded",
     [](Scene* s) -> std::function<void(int)> {
         Texture2D* picture = quarters();
         s->addChild(LayerColor::create({30, 60, 90, 255}));
         s->addChild(sprite(picture, 100, 600));
         Sprite* turned = sprite(picture, 300, 600);
         turned->setRotation(30);
         turned->setScale(3);
         s->addChild(turned);
         Sprite* quarterTurn = sprite(picture, 520, 600);
         quarterTurn->setRotation(90);
         quarterTurn->setScale(2);
         s->addChild(quarterTurn);
         Sprite* mirrored = sprite(picture, 700, 600);
         mirrored->setFlipX(true);
         mirrored->setScale(2);
         s->addChild(mirrored);
         Sprite* upsideDown = sprite(picture, 900, 600);
         upsideDown->setFlipY(true);
         upsideDown->setRotation(-130);
         upsideDown->setScale(2);
         s->addChild(upsideDown);
         Sprite* tinted = sprite(picture, 200, 300);
         tinted->setColor({255, 128, 0});
         tinted->setScale(4);
         s->addChild(tinted);
         Sprite* faded = sprite(picture, 500, 300);
         faded->setOpacity(100);
         faded->setScale(4);
         s->addChild(faded);
         // A two-pixel picture blown up: crisp when nearest, a ramp when linear.
         Texture2D* seam = paintTexture(2, 1, [](int x, int) { return x ? kBlue : kRed; });
         Texture2D* crisp = paintTexture(2, 1, [](int x, int) { return x ? kBlue : kRed; });
         crisp->setAliasTexParameters();
         Sprite* smooth = sprite(seam, 800, 300);
         smooth->setScaleX(100);
         smooth->setScaleY(100);
         s->addChild(smooth);
         Sprite* sharp = sprite(crisp, 1100, 300);
         sharp->setScaleX(100);
         sharp->setScaleY(100);
         s->addChild(sharp);
         // An opaque picture faded still lets what is below show through.
         Sprite* see = sprite(crisp, 1100, 120);
         see->setScaleX(100);
         see->setScaleY(60);
         see->setOpacity(90);
         s->addChild(see);
         return {};
     },
     1, 12, 700},
    {"colour layers",
     [](Scene* s) -> std::function<void(int)> {
         s->addChild(LayerColor::create({200, 40, 40, 255}));
         LayerColor* panel = LayerColor::create({0, 0, 0, 160}, 600, 300);
         panel->setPosition(340, 210);
         s->addChild(panel);
         LayerColor* strip = LayerColor::create({40, 220, 90, 255}, 1280, 40);
         strip->setPosition(0, 20);
         s->addChild(strip);
         return {};
     },
     1, 2, 20},
    {"labels",
     [](Scene* s) -> std::function<void(int)> {
         s->addChild(LayerColor::create({20, 20, 40, 255}));
         Label* latin = Label::create("Score 12345", "FZY3JW.ttf", 32);
         latin->setAnchorPoint({0, 0});
         latin->setPosition(100, 500);
         s->addChild(latin);
         Label* cjk = Label::create("得分 最高纪录", "FZY3JW.ttf", 40);
         cjk->setAnchorPoint({0, 0});
         cjk->setPosition(100, 300);
         cjk->setColor({255, 220, 0});
         s->addChild(cjk);
         return {};
     },
     1, 8, 50},
    {"progress bars",
     [](Scene* s) -> std::function<void(int)> {
         s->addChild(LayerColor::create({10, 10, 10, 255}));
         Texture2D* fill = paintTexture(200, 30, [](int x, int) {
             return Color4B{static_cast<uint8_t>(x), 200, 60, 255};
         });
         ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(fill));
         bar->setType(ProgressTimer::Type::Bar);
         bar->setMidpoint({0, 0.5f});
         bar->setBarChangeRate({1, 0});
         bar->setPercentage(60);
         bar->setPosition(400, 500);
         bar->setScale(2);
         s->addChild(bar);
         // At its own size: the software renderer samples triangles nearest only, so a blown-up
         // pie would differ by its filtering alone.
         ProgressTimer* pie = ProgressTimer::create(Sprite::createWithTexture(quarters(100)));
         pie->setPercentage(35);
         pie->setPosition(800, 300);
         s->addChild(pie);
         return {};
     },
     1, 12, 200},
    {"particles, added and blended",
     [](Scene* s) -> std::function<void(int)> {
         // Few at a time: the software renderer rounds each faint layer down, which adds up where
         // dozens overlap.
         ParticleSun* sun = ParticleSun::create();
         sun->setTotalParticles(12);
         sun->setPosition(400, 360);
         s->addChild(sun);
         ParticleSun* smoke = ParticleSun::create();
         smoke->setTotalParticles(12);
         smoke->setBlendAdditive(false);
         smoke->setPosition(900, 360);
         s->addChild(smoke);
         return {};
     },
     30, 16, 100},
    {"a clipped scroll view",
     [](Scene* s) -> std::function<void(int)> {
         s->addChild(LayerColor::create({50, 50, 50, 255}));
         Node* content = Node::create();
         for (int i = 0; i < 12; ++i) {
             Sprite* dot = sprite(ball(64, {255, 200, 0, 255}), 40 + i * 70.0f, 100);
             content->addChild(dot);
         }
         ScrollView* view = ScrollView::create({400, 200}, content);
         view->setPosition(300, 200);
         view->setContentOffset({-90, 0});
         s->addChild(view);
         s->addChild(sprite(ball(64, kGreen), 900, 300));  // after the clip is popped
         return {};
     },
     1, 8, 50},
    {"a motion streak",
     [](Scene* s) -> std::function<void(int)> {
         MotionStreak* streak = MotionStreak::create(2, 4, 24, {80, 200, 255}, "");
         s->addChild(streak);
         // Moved a little every frame: a curve across the screen.
         return [streak](int frame) {
             float t = frame / 60.0f;
             streak->setPosition(200 + t * 600, 360 + 200 * std::sin(t * 4));
         };
     },
     60, 12, 50},
};

TEST_F(GlesCompareTest, EachSceneLooksTheSameThroughBothRenderers) {
    for (const SceneCase& c : kScenes) {
        SCOPED_TRACE(c.name);
        Director::instance().reset();
        Scene* scene = Scene::create();
        auto perFrame = c.build(scene);
        auto [soft, gl] = drawBoth(scene, c.frames, perFrame);
        ASSERT_EQ(soft.width, gl.width);
        ASSERT_EQ(soft.height, gl.height);
        Difference d = compare(soft, gl, c.tolerance);
        EXPECT_LE(d.pixels, c.allowedPixels) << "largest difference " << d.largest;
        RecordProperty(c.name, d.pixels);
    }
}

}  // namespace
