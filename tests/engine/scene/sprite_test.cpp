// Sprites: sizes from their sources, what they draw (corners, texture coordinates, colour), and
// the frames they show.
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/AssetFixture.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/resources/SpriteFrameCache.h"

using asset_fixture::AssetTest;
using asset_fixture::RecordingRenderer;
using asset_fixture::Rgba;
using engine::AffineTransform;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::SpriteFrame;
using engine::Texture2D;
using engine::Vec2;
using engine::Vertex;

namespace {

// An 8x8 texture of a grey background with a 3x2 picture at (1, 2), stored as is or turned
// clockwise as sheet packers do. Picture pixel (i, j) has colour {i, j, 77}.
constexpr int kPicW = 3, kPicH = 2, kAtX = 1, kAtY = 2;

// The colour of a picture pixel is its own coordinates, so a sampled colour tells which pixel was
// read. Turned, picture pixel (2, 0) goes to column 2-1-0 = 1, row 2 of the region, which is sheet
// pixel (2, 4); the lambda inverts that to {2, 0, 77}.
Texture2D* makeSheet(bool rotated) {
    std::vector<std::uint8_t> px = asset_fixture::makePixels(8, 8, [rotated](int x, int y) {
        int col = x - kAtX, row = y - kAtY;
        if (!rotated && col >= 0 && col < kPicW && row >= 0 && row < kPicH)
            return Rgba{uint8_t(col), uint8_t(row), 77, 255};
        // Turned clockwise: picture pixel (i, j) lands at column h-1-j, row i of the region.
        if (rotated && col >= 0 && col < kPicH && row >= 0 && row < kPicW)
            return Rgba{uint8_t(row), uint8_t(kPicH - 1 - col), 77, 255};
        return Rgba{128, 128, 128, 255};
    });
    // Pixels and image are both moved along, so neither may be used here afterwards. Quad::sample
    // later reads the colours back through the texture's pixels().
    engine::Image image;
    image.initWithRawData(std::move(px), 8, 8);
    return Texture2D::createWithImage(std::move(image));
}

/// What the sprite draws with an identity transform: node-space corners with their uv.
struct Quad {
    const Texture2D* texture = nullptr;
    std::vector<Vertex> vertices;
    // Starting from 1e9 lets the first vertex replace both coordinates. With no vertices the start
    // value itself comes back, which matches no corner in uvAt.
    Vec2 min() const {
        Vec2 m{1e9f, 1e9f};
        for (const Vertex& v : vertices) m = {std::min(m.x, v.position.x), std::min(m.y, v.position.y)};
        return m;
    }
    Vec2 max() const {
        Vec2 m{-1e9f, -1e9f};
        for (const Vertex& v : vertices) m = {std::max(m.x, v.position.x), std::max(m.y, v.position.y)};
        return m;
    }
    // Finds the uv of a corner by position, within 1e-4 to absorb rounding. Corners shared by the
    // two triangles occur twice, and the first match is returned. A missing corner records a
    // failure and yields a zero uv, so the caller carries on.
    Vec2 uvAt(Vec2 p) const {
        for (const Vertex& v : vertices)
            if (std::fabs(v.position.x - p.x) < 1e-4f && std::fabs(v.position.y - p.y) < 1e-4f) return v.uv;
        ADD_FAILURE() << "no corner at " << p.x << "," << p.y;
        return {};
    }
    /// The texture pixel shown at node-space point p (inside the quad), from the corners' uv.
    Rgba sample(Vec2 p) const {
        // Interpolates from three corners, which is enough for a parallelogram. For the upright
        // sheet and p = (0.5, 1.5) in the 3x2 quad, fx = 1/6 and fy = 0.75, giving uv (0.1875,
        // 0.3125). Times 8 that is (1.5, 2.5), so sheet pixel (1, 2), the picture's top-left. The
        // quad needs a width and height above zero, because both are divisors.
        Vec2 lo = min(), hi = max();
        Vec2 bl = uvAt(lo), br = uvAt({hi.x, lo.y}), tl = uvAt({lo.x, hi.y});
        float fx = (p.x - lo.x) / (hi.x - lo.x), fy = (p.y - lo.y) / (hi.y - lo.y);
        Vec2 uv = bl + (br - bl) * fx + (tl - bl) * fy;
        // Sampling at pixel centres keeps floor away from the border between two pixels. A uv of
        // exactly 1 would index one past the last column or row.
        int x = int(std::floor(uv.x * texture->pixelsWide())),
            y = int(std::floor(uv.y * texture->pixelsHigh()));
        const auto* px = texture->pixels().data() + (std::size_t(y) * texture->pixelsWide() + x) * 4;
        return {px[0], px[1], px[2], px[3]};
    }
};

// Uses EXPECT because gtest's ASSERT macros need a function returning void. The early return for
// an empty list is what keeps draws[0] valid, and the caller then gets a Quad with a null texture
// and no vertices.
Quad drawOf(Sprite* sprite, float parentOpacity = 1.0f) {
    RecordingRenderer r;
    sprite->draw(r, AffineTransform::identity(), parentOpacity);
    EXPECT_EQ(r.draws.size(), 1u);
    if (r.draws.empty()) return {};
    EXPECT_EQ(r.draws[0].vertices.size(), 6u);  // two triangles
    return {r.draws[0].texture, r.draws[0].vertices};
}

class SpriteTest : public AssetTest {};

// ---------------------------------------------------------------- sizes and sources

TEST_F(SpriteTest, ContentSizeComesFromWhatTheSpriteShows) {
    writePng("ship.png", 40, 24, Rgba{1, 2, 3, 255});
    Texture2D* tex = engine::TextureCache::instance().addImage("ship.png");
    // A 10x6 cut-out of a picture that was 16x12 before trimming. The sprite reports the untrimmed
    // size as its content size but the cut-out as its texture rect, which is why the two differ in
    // that case alone.
    SpriteFrame* trimmed = SpriteFrame::create(tex, Rect(2, 2, 10, 6), false, Vec2(1, 0), Size(16, 12));
    struct Case {
        const char* what;
        Sprite* sprite;
        Size size;
        Rect rect;
    } cases[] = {
        {"file", Sprite::create("ship.png"), Size(40, 24), Rect(0, 0, 40, 24)},
        {"texture", Sprite::createWithTexture(tex), Size(40, 24), Rect(0, 0, 40, 24)},
        {"texture rect", Sprite::createWithTexture(tex, Rect(4, 5, 6, 7)), Size(6, 7), Rect(4, 5, 6, 7)},
        {"trimmed frame", Sprite::createWithSpriteFrame(trimmed), Size(16, 12), Rect(2, 2, 10, 6)},
        {"empty", Sprite::create(), Size(0, 0), Rect()},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.sprite, nullptr) << c.what;
        EXPECT_EQ(c.sprite->contentSize(), c.size) << c.what;
        EXPECT_EQ(c.sprite->textureRect(), c.rect) << c.what;
        EXPECT_EQ(c.sprite->anchorPoint(), Vec2(0.5f, 0.5f)) << c.what;
    }
    // A new rect also resizes the sprite, here from the file's 40x24 to 8x4.
    cases[0].sprite->setTextureRect(Rect(0, 0, 8, 4));
    EXPECT_EQ(cases[0].sprite->contentSize(), Size(8, 4));
}

// Creation reports a missing source by returning null, not an empty sprite, so callers have to
// check the result.
TEST_F(SpriteTest, FactoriesGiveNullForWhatIsNotThere) {
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
}

TEST_F(SpriteTest, AGameClassDerivesAndInitsFromAFrameName) {
    struct Torpedo : Sprite {
        bool init() override { return initWithSpriteFrameName("torpedo"); }
    };
    // The name must be registered before createObject runs, because init looks it up at that
    // moment.
    engine::SpriteFrameCache::instance().addSpriteFrame(
        SpriteFrame::create(makeSheet(false), Rect(1, 2, 3, 2)), "torpedo");
    Torpedo* t = engine::createObject<Torpedo>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->contentSize(), Size(3, 2));
    // With the cache emptied the lookup fails, init returns false, and createObject turns that
    // into null.
    engine::SpriteFrameCache::instance().reset();
    EXPECT_EQ(engine::createObject<Torpedo>(), nullptr);
}

TEST_F(SpriteTest, SetTextureKeepsTheRect) {
    Sprite* s = Sprite::createWithTexture(makeSheet(false), Rect(1, 2, 3, 2));
    // The same 8x8 size but a different object, so the pointer comparisons below can tell the two
    // apart.
    Texture2D* other = makeSheet(true);
    s->setTexture(other);
    EXPECT_EQ(s->texture(), other);
    EXPECT_EQ(s->textureRect(), Rect(1, 2, 3, 2));
    EXPECT_EQ(s->contentSize(), Size(3, 2));
    EXPECT_EQ(drawOf(s).texture, other);
}

// ---------------------------------------------------------------- what it draws

struct PictureCase {
    bool rotated, flipX, flipY;
};

// Runs the eight combinations of storage and flips. The expected colours don't depend on
// c.rotated: turning the stored picture must not change what is seen.
TEST_F(SpriteTest, ShowsThePictureUprightWhetherStoredRotatedAndFlipsIt) {
    const PictureCase cases[] = {
        {false, false, false}, {false, true, false}, {false, false, true}, {false, true, true},
        {true, false, false},  {true, true, false},  {true, false, true},  {true, true, true},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "rotated " << c.rotated << " flipX " << c.flipX << " flipY " << c.flipY);
        Texture2D* sheet = makeSheet(c.rotated);
        // The rect carries the upright size 3x2 even for the turned sheet, where the picture
        // really covers 2 columns and 3 rows.
        Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::create(sheet, Rect(kAtX, kAtY, kPicW, kPicH),
                                                                      c.rotated, Vec2(), Size(kPicW, kPicH)));
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        Quad q = drawOf(s);
        // Has to be an ASSERT, as sample dereferences the texture.
        ASSERT_EQ(q.texture, sheet);
        EXPECT_EQ(q.min(), Vec2(0, 0));
        EXPECT_EQ(q.max(), Vec2(kPicW, kPicH));
        // Picture pixel (i, j) counts rows from the top; node space counts y up.
        for (int i = 0; i < kPicW; ++i)
            for (int j = 0; j < kPicH; ++j) {
                // The source pixel expected at (i, j): with flipX, column 0 shows picture column
                // 3-1-0 = 2. Row j = 0 is sampled at height 2-0-0.5 = 1.5, the centre of the upper
                // row.
                int si = c.flipX ? kPicW - 1 - i : i, sj = c.flipY ? kPicH - 1 - j : j;
                Rgba shown = q.sample({i + 0.5f, kPicH - j - 0.5f});
                EXPECT_EQ(shown, (Rgba{uint8_t(si), uint8_t(sj), 77, 255})) << "at " << i << "," << j;
            }
    }
}

TEST_F(SpriteTest, UvOfATextureRectAndItsFlip) {
    // On the 8x8 sheet the rect spans x 2..6 and y 4..6, so u runs from 0.25 to 0.75 and v from
    // 0.5 to 0.75. Flipping in x swaps the u values while the corners stay where they are.
    Sprite* s = Sprite::createWithTexture(makeSheet(false), Rect(2, 4, 4, 2));
    Quad q = drawOf(s);
    EXPECT_EQ(q.uvAt({0, 0}), Vec2(0.25f, 0.75f));  // bottom-left: left edge, bottom of the rect
    EXPECT_EQ(q.uvAt({4, 2}), Vec2(0.75f, 0.5f));
    s->setFlipX(true);
    q = drawOf(s);
    EXPECT_EQ(q.uvAt({0, 0}), Vec2(0.75f, 0.75f));
    EXPECT_EQ(q.uvAt({4, 2}), Vec2(0.25f, 0.5f));
}

TEST_F(SpriteTest, ATrimmedFrameSitsAtItsOffsetInsideTheOriginalSize) {
    Sprite* s = Sprite::createWithSpriteFrame(
        SpriteFrame::create(makeSheet(false), Rect(0, 0, 4, 2), false, Vec2(1, -2), Size(10, 10)));
    Quad q = drawOf(s);
    EXPECT_EQ(q.min(), Vec2(4, 2));  // centred (3, 4), moved by the offset
    EXPECT_EQ(q.max(), Vec2(8, 4));
    s->setFlipX(true);  // the trim mirrors with the picture
    q = drawOf(s);
    // The span 4..8 mirrors inside the width of 10 to 2..6; y is untouched by a flip in x.
    EXPECT_EQ(q.min(), Vec2(2, 2));
    EXPECT_EQ(q.max(), Vec2(6, 4));
}

TEST_F(SpriteTest, VertexColourIsTheColourWithOpacityTimesTheParents) {
    Sprite* s = Sprite::createWithTexture(makeSheet(false));
    s->setColor({200, 100, 50});
    s->setOpacity(128);
    Quad q = drawOf(s, 0.5f);
    // Alpha is 128 * 0.5 = 64, while red, green and blue stay unscaled. An empty list can't slip
    // through this loop, since drawOf has checked for six vertices.
    for (const Vertex& v : q.vertices) EXPECT_EQ(v.color, (engine::Color4B{200, 100, 50, 64}));
}

TEST_F(SpriteTest, WithoutATextureARectDrawsPlainColour) {
    Sprite* s = Sprite::create();
    // Records by hand because drawOf would report a failure when nothing is drawn.
    RecordingRenderer r;
    s->draw(r, AffineTransform::identity(), 1);
    EXPECT_TRUE(r.draws.empty());  // nothing to show yet
    s->setTextureRect(Rect(0, 0, 30, 20));
    s->setColor({255, 0, 0});
    Quad q = drawOf(s);
    EXPECT_EQ(q.texture, nullptr);
    EXPECT_EQ(q.max(), Vec2(30, 20));
}

TEST_F(SpriteTest, DrawnInTheSceneWithItsWorldTransform) {
    RecordingRenderer r;
    engine::Director::instance().setRenderer(&r);
    engine::Scene* scene = engine::Scene::create();
    engine::Node* holder = engine::Node::create();
    holder->setPosition(100, 0);
    scene->addChild(holder);
    Sprite* s = Sprite::createWithTexture(makeSheet(false), Rect(0, 0, 20, 10));
    s->setPosition(50, 60);
    holder->addChild(s);
    testing_support::runScene(scene);
    ASSERT_EQ(r.draws.size(), 1u);
    Quad q{r.draws[0].texture, r.draws[0].vertices};
    // The centre lies at (100 + 50, 0 + 60) = (150, 60); half of 20x10 on either side gives
    // 140..160 and 55..65.
    EXPECT_EQ(q.min(), Vec2(140, 55));  // centred on its position in the holder
    EXPECT_EQ(q.max(), Vec2(160, 65));
    s->setVisible(false);
    // The hidden sprite adds no draw, and the check also relies on the recorder dropping the
    // previous frame's draws when a new frame is rendered.
    testing_support::stepFrames(1);
    EXPECT_TRUE(r.draws.empty());
    // The recorder is a local of this test, so the director must not keep a pointer to it.
    engine::Director::instance().setRenderer(nullptr);
}

// ---------------------------------------------------------------- frames

TEST_F(SpriteTest, DisplayFrameSwapsWhatIsShownAndTellsItBack) {
    Texture2D* sheet = makeSheet(false);
    SpriteFrame* a = SpriteFrame::create(sheet, Rect(0, 0, 4, 4));
    // Differs from a in rect, rotation, offset and original size, so a field that setDisplayFrame
    // failed to take over would show up below.
    SpriteFrame* b = SpriteFrame::create(sheet, Rect(4, 0, 4, 2), true, Vec2(1, 1), Size(6, 6));
    Sprite* s = Sprite::createWithSpriteFrame(a);
    EXPECT_TRUE(s->isFrameDisplayed(a));

    s->setDisplayFrame(b);
    EXPECT_TRUE(s->isFrameDisplayed(b));
    EXPECT_FALSE(s->isFrameDisplayed(a));
    EXPECT_EQ(s->contentSize(), Size(6, 6));

    // Compared field by field, as the frame handed back need not be the same object as b.
    SpriteFrame* now = s->displayFrame();
    EXPECT_EQ(now->texture(), sheet);
    EXPECT_EQ(now->rect(), b->rect());
    EXPECT_TRUE(now->isRotated());
    EXPECT_EQ(now->offset(), b->offset());
    EXPECT_EQ(now->originalSize(), b->originalSize());
    EXPECT_FALSE(s->isFrameDisplayed(SpriteFrame::create(makeSheet(false), b->rect())));  // another texture
}

}  // namespace
