// Textures: decoding, sharing by reference count, filtering, reloads, and asynchronous loads
// delivered on the render thread, as they come or a fixed number a frame in request order.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "support/AssetFixture.h"

using asset_fixture::AssetTest;
using asset_fixture::Rgba;
using engine::Director;
using engine::Sprite;
using engine::Texture2D;
using engine::TextureCache;
using testing_support::stepFrames;

namespace {

// Base of all the fixtures below. The cache is a singleton, so these tests work on the same object
// the sprites use when they load their pictures.
class TextureCacheTest : public AssetTest {
protected:
    TextureCache& cache = TextureCache::instance();
};

// Rows lie top first with 4 bytes a pixel. In a picture 3 wide, pixel (2, 1) starts at (1 * 3 + 2)
// * 4 = 20, the last 4 of its 24 bytes. Nothing checks the range, so x and y must lie inside the
// picture.
Rgba pixelAt(const Texture2D* t, int x, int y) {
    const auto* p = t->pixels().data() + (static_cast<std::size_t>(y) * t->pixelsWide() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// ---------------------------------------------------------------- loading

TEST_F(TextureCacheTest, DecodesIntoRgbaRowsFromTheTop) {
    // Every pixel encodes its own position, and width and height differ, so flipped rows, swapped
    // channels or mixed-up axes all change a value. Pixel (2, 1) has to read 20, 101, 7, 202.
    writePng("pics/grid.png", 3, 2, [](int x, int y) {
        return Rgba{uint8_t(10 * x), uint8_t(100 + y), 7, uint8_t(200 + x)};
    });
    Texture2D* t = cache.addImage("pics/grid.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->key(), "pics/grid.png");
    EXPECT_EQ(t->pixelsWide(), 3);
    EXPECT_EQ(t->pixelsHigh(), 2);
    EXPECT_EQ(t->contentSize(), engine::Size(3, 2));
    ASSERT_EQ(t->pixels().size(), 3u * 2 * 4);
    EXPECT_EQ(pixelAt(t, 0, 0), (Rgba{0, 100, 7, 200}));
    EXPECT_EQ(pixelAt(t, 2, 1), (Rgba{20, 101, 7, 202}));
    // A repeated request returns the cached object; it neither decodes again nor makes a copy.
    EXPECT_EQ(cache.addImage("pics/grid.png"), t);
    EXPECT_EQ(cache.textureForKey("pics/grid.png"), t);
}

TEST_F(TextureCacheTest, MissingOrUndecodablePicturesGiveNull) {
    writeFile("text.png", "not a picture");
    EXPECT_EQ(cache.addImage("missing.png"), nullptr);
    EXPECT_EQ(cache.addImage("text.png"), nullptr);
    // A path that climbs out of the asset root gives null like any missing picture.
    EXPECT_EQ(cache.addImage("../escape.png"), nullptr);
    // Failures leave no entry behind, so a null is never cached under the name.
    EXPECT_EQ(cache.textureCount(), 0u);
}

// ---------------------------------------------------------------- sharing

TEST_F(TextureCacheTest, RemovingFromTheCacheNeverFreesATextureASpriteHolds) {
    writePng("a.png", 4, 4, Rgba{1, 2, 3, 255});
    writePng("b.png", 4, 4, Rgba{4, 5, 6, 255});
    Sprite* byKey = Sprite::create("a.png");
    Sprite* byObject = Sprite::create("b.png");
    byKey->retain(), byObject->retain();
    Texture2D* a = byKey->texture();
    Texture2D* b = byObject->texture();

    // Both ways of removal are covered, by key for a and by object for b; each must drop only the
    // cache's own reference.
    cache.removeTextureForKey("a.png");
    cache.removeTexture(b);

    EXPECT_EQ(cache.textureForKey("a.png"), nullptr);
    EXPECT_EQ(cache.textureForKey("b.png"), nullptr);
    EXPECT_EQ(a->referenceCount(), 1u);  // the sprite's own
    EXPECT_EQ(pixelAt(a, 3, 3), (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(pixelAt(b, 0, 0), (Rgba{4, 5, 6, 255}));
    Texture2D* reloaded = cache.addImage("a.png");
    EXPECT_NE(reloaded, nullptr);
    // The sprite still holds the old texture, so its address can't be reused and differing
    // pointers prove there are two objects.
    EXPECT_NE(reloaded, a);  // a fresh object: the old one belongs to the sprite alone
    byKey->release(), byObject->release();
}

TEST_F(TextureCacheTest, RemoveUnusedDropsOnlyWhatNobodyElseHolds) {
    for (const char* n : {"held.png", "free1.png", "free2.png"}) writePng(n, 2, 2, Rgba{9, 9, 9, 255});
    // The returned pointers are ignored on purpose: once the pool is drained, only the cache holds
    // these two.
    cache.addImage("free1.png");
    cache.addImage("free2.png");
    Sprite* sprite = Sprite::create("held.png");
    sprite->retain();
    stepFrames(1);  // drains the pool: the sprite's reference is the only one besides the cache

    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureCount(), 1u);
    EXPECT_EQ(cache.textureForKey("held.png"), sprite->texture());

    cache.removeAllTextures();
    EXPECT_EQ(cache.textureCount(), 0u);
    // Even emptying the whole cache leaves a texture alive while a sprite refers to it.
    EXPECT_EQ(sprite->texture()->pixelsWide(), 2);
    sprite->release();
}

TEST_F(TextureCacheTest, RendererHandleIsFreedWhenTheTextureDiesOrItsPixelsChange) {
    writePng("a.png", 2, 2, Rgba{10, 0, 0, 255});
    Texture2D* t = cache.addImage("a.png");
    std::vector<void*> freed;
    // Only the addresses matter: they stand in for two renderer handles that can be told apart in
    // the freed list.
    int gpu1 = 0, gpu2 = 0;
    t->setBackendHandle(&gpu1, [&](void* h) { freed.push_back(h); });
    EXPECT_EQ(t->backendHandle(), &gpu1);

    // Same path, red changed from 10 to 20, so the pixel check below can tell whether the reload
    // read the file again.
    writePng("a.png", 2, 2, Rgba{20, 0, 0, 255});
    {
        // Held over the reload, so a replacement could not come at its address.
        const engine::RefPtr<Texture2D> held = t;
        cache.reloadAllTextures();
        EXPECT_EQ(cache.textureForKey("a.png"), held.get());  // same object, new pixels, uploaded again
    }
    // t is still valid although held has gone out of scope, because the cache kept the same object
    // through the reload.
    EXPECT_EQ(pixelAt(t, 1, 1), (Rgba{20, 0, 0, 255}));
    // New pixels make the old upload stale, so the handle is released through its callback and
    // cleared, which tells the renderer to upload again.
    EXPECT_EQ(t->backendHandle(), nullptr);
    EXPECT_EQ(freed, std::vector<void*>{&gpu1});

    t->setBackendHandle(&gpu2, [&](void* h) { freed.push_back(h); });
    // The cache had the last reference, so the texture dies inside this call and its callback adds
    // gpu2. t must not be used afterwards.
    cache.removeTextureForKey("a.png");
    EXPECT_EQ(freed, (std::vector<void*>{&gpu1, &gpu2}));
}

TEST_F(TextureCacheTest, ReloadKeepsThePixelsOfAFileThatIsGone) {
    writePng("a.png", 2, 2, Rgba{10, 0, 0, 255});
    Texture2D* t = cache.addImage("a.png");
    // Takes the file away behind the cache's back, so the reload finds nothing to decode and has
    // to leave the old pixels in place.
    std::filesystem::remove(root_ + "/a.png");
    cache.reloadAllTextures();
    EXPECT_EQ(pixelAt(t, 0, 0), (Rgba{10, 0, 0, 255}));
}

TEST_F(TextureCacheTest, FilteringIsLinearUntilAliasedAndBelongsToEachTexture) {
    writePng("pixel.png", 2, 2, Rgba{0, 0, 0, 255});
    writePng("smooth.png", 2, 2, Rgba{0, 0, 0, 255});
    Texture2D* pixel = cache.addImage("pixel.png");
    Texture2D* smooth = cache.addImage("smooth.png");
    EXPECT_TRUE(pixel->isLinearFiltering());
    // Only pixel changes; smooth is checked afterwards to show that the setting is kept per
    // texture and not for the whole cache.
    pixel->setAliasTexParameters();
    EXPECT_FALSE(pixel->isLinearFiltering());
    EXPECT_TRUE(smooth->isLinearFiltering());
    pixel->setAntiAliasTexParameters();
    EXPECT_TRUE(pixel->isLinearFiltering());
}

// ---------------------------------------------------------------- asynchronous loads

// Records which picture each callback got and on which frame.
struct Delivery {
    std::string name;
    // Null when the picture could not be loaded. The log takes no reference, so the pointer is
    // good only while something else holds the texture.
    Texture2D* texture;
    // Director's frame count at the moment of the callback. It starts at 0 and still reads 3
    // during the fourth frame.
    unsigned frame;
};

class AsyncLoadTest : public TextureCacheTest {
protected:
    void request(const std::string& name) {
        // The callback runs after request() has returned, so name is captured by copy. Through
        // this it writes to the fixture, which has to outlive any pending load.
        cache.addImageAsync(name, [this, name](Texture2D* t) {
            deliveries.push_back({name, t, Director::instance().frameCount()});
        });
    }
    /// Lets the worker finish, then runs one frame (whose first step delivers).
    void deliverPending() {
        // Without the wait, the frame could run before the decoding is finished and deliver
        // nothing, and the test would depend on the worker's speed.
        cache.waitUntilIdle();
        stepFrames(1);
    }
    std::vector<Delivery> deliveries;
};

TEST_F(AsyncLoadTest, CallbackRunsAtTheStartOfALaterFrameNeverInsideTheCall) {
    writePng("a.png", 5, 3, Rgba{1, 1, 1, 255});
    stepFrames(3);
    request("a.png");
    cache.waitUntilIdle();
    EXPECT_TRUE(deliveries.empty());  // decoded, but only the frame hands it over
    stepFrames(1);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].frame, 3u);  // during the fourth frame
    ASSERT_NE(deliveries[0].texture, nullptr);
    EXPECT_EQ(deliveries[0].texture->pixelsWide(), 5);
    EXPECT_EQ(cache.textureForKey("a.png"), deliveries[0].texture);
}

TEST_F(AsyncLoadTest, CachedAndMissingPicturesAreDeliveredLaterTooInRequestOrder) {
    writePng("cached.png", 2, 2, Rgba{1, 1, 1, 255});
    writePng("new.png", 2, 2, Rgba{2, 2, 2, 255});
    Texture2D* cached = cache.addImage("cached.png");

    // The cached picture needs no decoding but stands behind two that go through the worker, so
    // delivering it early would break the order checked below.
    for (const char* n : {"new.png", "missing.png", "cached.png", "new.png"}) request(n);
    EXPECT_TRUE(deliveries.empty());
    deliverPending();

    ASSERT_EQ(deliveries.size(), 4u);
    std::vector<std::string> order;
    for (const Delivery& d : deliveries) order.push_back(d.name);
    EXPECT_EQ(order, (std::vector<std::string>{"new.png", "missing.png", "cached.png", "new.png"}));
    EXPECT_NE(deliveries[0].texture, nullptr);
    EXPECT_EQ(deliveries[1].texture, nullptr);
    EXPECT_EQ(deliveries[2].texture, cached);
    EXPECT_EQ(deliveries[3].texture, deliveries[0].texture);  // decoded twice, cached once
    // Only cached.png and new.png have entries; the missing one leaves none.
    EXPECT_EQ(cache.textureCount(), 2u);
}

TEST_F(AsyncLoadTest, ASynchronousLoadMeanwhileIsTheTextureDelivered) {
    writePng("a.png", 2, 2, Rgba{1, 1, 1, 255});
    request("a.png");
    // Loads the same picture while the request is open. Whether the worker has finished by now or
    // not, the callback must get this object, not a second texture under the same key.
    Texture2D* now = cache.addImage("a.png");
    deliverPending();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].texture, now);
    EXPECT_EQ(cache.textureCount(), 1u);
}

TEST_F(AsyncLoadTest, ARequestMadeByACallbackWaitsForTheNextFrame) {
    writePng("a.png", 2, 2, Rgba{1, 1, 1, 255});
    writePng("b.png", 2, 2, Rgba{2, 2, 2, 255});
    cache.addImage("b.png");  // even a cached picture must not come within the same frame
    // Written out instead of using request(), because the callback has to make a request of its
    // own. The texture is logged as null since only the frames are compared.
    cache.addImageAsync("a.png", [this](Texture2D*) {
        deliveries.push_back({"a.png", nullptr, Director::instance().frameCount()});
        request("b.png");
        cache.waitUntilIdle();  // the result is queued while this frame's hand-over is running
    });
    deliverPending();
    deliverPending();
    ASSERT_EQ(deliveries.size(), 2u);
    // The second result was ready before the first hand-over ended, so only the rule that a frame
    // delivers what it found at its start puts it one frame later.
    EXPECT_EQ(deliveries[1].frame, deliveries[0].frame + 1);
}

TEST_F(AsyncLoadTest, ShutdownDropsRequestsAndNoCallbackRunsAfterIt) {
    writePng("a.png", 64, 64, Rgba{1, 1, 1, 255});
    // Twenty loads make it likely that some are still waiting when the shutdown comes, though the
    // test passes either way.
    for (int i = 0; i < 20; ++i) request("a.png");
    cache.shutdown();
    stepFrames(3);
    EXPECT_TRUE(deliveries.empty());

    request("a.png");  // the worker starts again after a shutdown
    deliverPending();
    EXPECT_EQ(deliveries.size(), 1u);
}

TEST_F(AsyncLoadTest, ResetDropsCallbacksAndTheirCaptures) {
    writePng("a.png", 2, 2, Rgba{1, 1, 1, 255});
    Sprite* keep = Sprite::create();
    keep->retain();
    engine::RefGuard* guard = nullptr;
    // The guard holds a reference to keep for as long as the callback exists. It sits in a
    // shared_ptr so that copies of the callback share one guard and the count rises by exactly
    // one. The outer guard pointer turns non-null only if the callback runs.
    cache.addImageAsync(
        "a.png", [g = std::make_shared<engine::RefGuard>(keep), &guard](Texture2D*) { guard = g.get(); });
    EXPECT_EQ(keep->referenceCount(), 3u);  // ours, the pool's, the capture's
    cache.reset();
    // Destroying the waiting callback destroys its captures as well, so the guard lets go at once,
    // not at the next frame.
    EXPECT_EQ(keep->referenceCount(), 2u);
    stepFrames(1);
    EXPECT_EQ(guard, nullptr);
    keep->release();
}

// ---------------------------------------------------------------- results counted per frame

class CountedLoadTest : public AsyncLoadTest {
protected:
    // Base setup comes first because writePng() needs the asset directory. big.png has 262144
    // pixels against 4 in small.png, so the two take clearly different times to decode.
    void SetUp() override {
        AsyncLoadTest::SetUp();
        writePng("big.png", 512, 512, Rgba{1, 1, 1, 255});  // the worker takes a while over it
        writePng("small.png", 2, 2, Rgba{2, 2, 2, 255});
    }
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const Delivery& d : deliveries) n.push_back(d.name);
        return n;
    }
    std::vector<unsigned> frames() const {
        std::vector<unsigned> f;
        for (const Delivery& d : deliveries) f.push_back(d.frame);
        return f;
    }
};

// Nobody waits for the worker here: the frame each picture arrives on must not depend on it.
TEST_F(CountedLoadTest, ArriveInRequestOrderAFixedNumberAFrameWhateverTheWorkersPace) {
    Texture2D* cached = cache.addImage("small.png");
    // From now on each frame hands over two results, and frames 0, 1 and 2 take 2, 2 and 1 of the
    // five. A frame whose results are not decoded yet has to wait for them, or the numbers would
    // vary with the worker.
    cache.setResultsPerFrame(2);
    for (const char* n : {"big.png", "small.png", "missing.png", "big.png", "small.png"}) request(n);
    // One frame more than the five results need, to show that nothing arrives twice or late.
    stepFrames(4);
    EXPECT_EQ(names(),
              (std::vector<std::string>{"big.png", "small.png", "missing.png", "big.png", "small.png"}));
    // The missing picture takes up a place in frame 1 like any other result, so a failed load
    // doesn't shift those behind it.
    EXPECT_EQ(frames(), (std::vector<unsigned>{0, 0, 1, 1, 2}));
    ASSERT_EQ(deliveries.size(), 5u);
    EXPECT_NE(deliveries[0].texture, nullptr);
    EXPECT_EQ(deliveries[1].texture, cached);
    EXPECT_EQ(deliveries[2].texture, nullptr);
    EXPECT_EQ(deliveries[3].texture, deliveries[0].texture);
}

TEST_F(CountedLoadTest, ARequestMadeDuringAFrameWaitsForALaterOneEvenWithRoomLeft) {
    // One result in frame 0 leaves three places free. The nested request must still wait for frame
    // 1, because a frame serves only what was asked for before it began.
    cache.setResultsPerFrame(4);
    cache.addImageAsync("small.png", [this](Texture2D*) {
        deliveries.push_back({"small.png", nullptr, Director::instance().frameCount()});
        request("big.png");
    });
    stepFrames(3);
    EXPECT_EQ(frames(), (std::vector<unsigned>{0, 1}));
}

TEST_F(CountedLoadTest, ResultsKeepTheirOrderAcrossAChangeOfDelivery) {
    cache.setResultsPerFrame(1);
    for (const char* n : {"small.png", "big.png", "small.png"}) request(n);
    stepFrames(1);
    cache.waitUntilIdle();  // the other two are decoded and waiting for their frames
    // Zero lifts the fixed number, so results come as soon as they are ready. The two left over
    // from the counted mode must go out ahead of the new request: frame 0 delivered one, frame 1
    // delivers the other three.
    cache.setResultsPerFrame(0);
    request("big.png");
    deliverPending();
    EXPECT_EQ(names(), (std::vector<std::string>{"small.png", "big.png", "small.png", "big.png"}));
    EXPECT_EQ(frames(), (std::vector<unsigned>{0, 1, 1, 1}));
}

TEST_F(CountedLoadTest, AShutdownDropsWhatWasWaitingAndLaterRequestsStillArrive) {
    cache.setResultsPerFrame(1);
    for (int i = 0; i < 3; ++i) request("big.png");
    stepFrames(1);
    // One big.png was delivered in frame 0 and two are still waiting. Had they survived, the two
    // frames below would deliver them, at one a frame, and small.png would not appear at all.
    cache.shutdown();
    request("small.png");
    stepFrames(2);
    EXPECT_EQ(names(), (std::vector<std::string>{"big.png", "small.png"}));
}

}  // namespace
