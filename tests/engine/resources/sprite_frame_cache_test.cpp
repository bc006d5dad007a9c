// Sheets of sprite frames: the four plist formats, texture lookup, aliases and purging; and the
// plist reader underneath.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/resources/PlistParser.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "support/AssetFixture.h"

using asset_fixture::AssetTest;
using asset_fixture::Rgba;
using engine::PlistValue;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::TextureCache;
using engine::Vec2;

namespace {

// Puts the body inside the root dict as it stands. It must therefore be a run of key and value
// pairs, already escaped: an ampersand has to come in as &amp;, as the parser test below does.
std::string plistOf(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>";
}

// The texture name is resolved against the plist's own directory: "hero.png" named by
// sheets/hero.plist is loaded under "sheets/hero.png".
std::string metadata(int format, const std::string& texture = "hero.png") {
    return "<key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>" + texture + "</string></dict>";
}

class SpriteFrameCacheTest : public AssetTest {
protected:
    // The picture has to exist before a sheet is added, because a sheet whose texture can't be
    // loaded is refused. At 64 by 32 it has room for both frames: idle covers x 2 to 12 and y 4 to
    // 16, and swim starts at x 20.
    void SetUp() override {
        AssetTest::SetUp();
        writePng("sheets/hero.png", 64, 32, Rgba{0, 0, 0, 255});
    }
    // The cache is a singleton, so frames stay in it between loads. Tests that load the same path
    // with new content call reset() first.
    SpriteFrameCache& frames = SpriteFrameCache::instance();
};

// Every format describes the same two pictures: "idle" trimmed, and "swim" (rotated where the
// format can say so).
struct FormatCase {
    // Goes into the metadata dict and decides which keys the reader looks for in each frame's
    // entry.
    int format;
    std::string frames;
    // False for formats 0 and 1, whose entries have no key for rotation.
    bool swimRotated;
};

// Each row's index equals its format number, and other tests rely on that when they pair
// kFormats[3].frames with metadata(3). Format 0 spells every number as its own key, and its swim
// leaves out offset and original size, which must then come from the defaults. Its idle gives
// originalHeight as -16 yet is expected to read as 16, so the sign is dropped. Format 3 alone
// carries aliases: swim is also called dive.png.
const FormatCase kFormats[] = {
    {0,
     "<key>idle.png</key><dict><key>x</key><real>2</real><key>y</key><real>4</real>"
     "<key>width</key><real>10</real><key>height</key><real>12</real>"
     "<key>offsetX</key><real>1</real><key>offsetY</key><real>-1</real>"
     "<key>originalWidth</key><real>14</real><key>originalHeight</key><real>-16</real></dict>"
     "<key>swim.png</key><dict><key>x</key><integer>20</integer><key>y</key><integer>0</integer>"
     "<key>width</key><integer>8</integer><key>height</key><integer>30</integer></dict>",
     false},
    {1,
     "<key>idle.png</key><dict><key>frame</key><string>{{2,4},{10,12}}</string>"
     "<key>offset</key><string>{1,-1}</string><key>sourceSize</key><string>{14,16}</string></dict>"
     "<key>swim.png</key><dict><key>frame</key><string>{{20,0},{8,30}}</string>"
     "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{8,30}</string></dict>",
     false},
    {2,
     "<key>idle.png</key><dict><key>frame</key><string>{{2,4},{10,12}}</string>"
     "<key>offset</key><string>{1,-1}</string><key>rotated</key><false/>"
     "<key>sourceColorRect</key><string>{{3,1},{10,12}}</string>"
     "<key>sourceSize</key><string>{14,16}</string></dict>"
     "<key>swim.png</key><dict><key>frame</key><string>{{20,0},{8,30}}</string>"
     "<key>offset</key><string>{0,0}</string><key>rotated</key><true/>"
     "<key>sourceSize</key><string>{8,30}</string></dict>",
     true},
    {3,
     "<key>idle.png</key><dict><key>aliases</key><array/>"
     "<key>spriteOffset</key><string>{1,-1}</string><key>spriteSize</key><string>{10,12}</string>"
     "<key>spriteSourceSize</key><string>{14,16}</string>"
     "<key>textureRect</key><string>{{2,4},{10,12}}</string><key>textureRotated</key><false/></dict>"
     "<key>swim.png</key><dict><key>aliases</key><array><string>dive.png</string></array>"
     "<key>spriteOffset</key><string>{0,0}</string><key>spriteSize</key><string>{8,30}</string>"
     "<key>spriteSourceSize</key><string>{8,30}</string>"
     "<key>textureRect</key><string>{{20,0},{8,30}}</string><key>textureRotated</key><true/></dict>",
     true},
};

TEST_F(SpriteFrameCacheTest, ReadsEverySheetFormat) {
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE("format " + std::to_string(c.format));
        // All rounds write the same path, and a sheet that was already read is not read again.
        // Without the reset, the rounds after the first would still see the frames of format 0.
        frames.reset();
        writeFile("sheets/hero.plist",
                  plistOf("<key>frames</key><dict>" + c.frames + "</dict>" + metadata(c.format)));
        ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/hero.plist"));
        // Format 3 adds the alias dive.png, which is not counted as a frame, so the total is 2 in
        // every round.
        EXPECT_EQ(frames.frameCount(), 2u);

        SpriteFrame* idle = frames.spriteFrameByName("idle.png");
        ASSERT_NE(idle, nullptr);
        // Pointer equality shows that the frame shares the texture held by TextureCache instead of
        // loading a second copy.
        EXPECT_EQ(idle->texture(), TextureCache::instance().textureForKey("sheets/hero.png"));
        EXPECT_EQ(idle->rect(), Rect(2, 4, 10, 12));
        EXPECT_FALSE(idle->isRotated());
        // The offset keeps its sign as written in the sheet, unlike format 0's original height.
        EXPECT_EQ(idle->offset(), Vec2(1, -1));
        EXPECT_EQ(idle->originalSize(), Size(14, 16));

        SpriteFrame* swim = frames.spriteFrameByName("swim.png");
        ASSERT_NE(swim, nullptr);
        EXPECT_EQ(swim->rect(), Rect(20, 0, 8, 30));  // the picture's own size, even when rotated
        EXPECT_EQ(swim->isRotated(), c.swimRotated);
        EXPECT_EQ(swim->originalSize(), Size(8, 30));  // untrimmed: the rect's size

        Sprite* sprite = Sprite::createWithSpriteFrameName("swim.png");
        ASSERT_NE(sprite, nullptr);
        // Stays 8 by 30 in formats 2 and 3 too: rotation in the sheet must not turn the sprite's
        // size into 30 by 8.
        EXPECT_EQ(sprite->contentSize(), Size(8, 30));
        EXPECT_TRUE(sprite->isFrameDisplayed(swim));
    }
}

TEST_F(SpriteFrameCacheTest, AliasesNameTheSameFrame) {
    writeFile("sheets/hero.plist",
              plistOf("<key>frames</key><dict>" + kFormats[3].frames + "</dict>" + metadata(3)));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/hero.plist"));
    EXPECT_EQ(frames.spriteFrameByName("dive.png"), frames.spriteFrameByName("swim.png"));
    // Two failed lookups would also compare equal above, so this check gives that comparison its
    // meaning.
    EXPECT_NE(frames.spriteFrameByName("dive.png"), nullptr);
    EXPECT_EQ(frames.frameCount(), 2u);
}

struct TextureNameCase {
    const char* plist;
    // Complete metadata entry, key included, or empty to leave the metadata out of the sheet
    // altogether.
    std::string meta;
    const char* texture;  // the key the sheet's texture is loaded under
};

TEST_F(SpriteFrameCacheTest, FindsTheTextureBesideThePlist) {
    writePng("sheets/real.png", 64, 32, Rgba{0, 0, 0, 255});
    writePng("sheets/sub/deep.png", 64, 32, Rgba{0, 0, 0, 255});
    // The second row shows that a subdirectory in the name is kept: sheets/ plus sub/deep.png. In
    // the last row realTextureFileName has to win, since textureFileName holds only a pattern that
    // matches no picture.
    const TextureNameCase cases[] = {
        {"sheets/hero.plist", metadata(1, "hero.png"), "sheets/hero.png"},
        {"sheets/other.plist", metadata(1, "sub/deep.png"), "sheets/sub/deep.png"},
        {"sheets/hero.plist", "", "sheets/hero.png"},  // no metadata: format 0, the plist's name
        {"sheets/twin.plist",
         "<key>metadata</key><dict><key>format</key><integer>1</integer><key>realTextureFileName</key>"
         "<string>real.png</string><key>textureFileName</key><string>{v}.png</string></dict>",
         "sheets/real.png"},
    };
    for (const TextureNameCase& c : cases) {
        SCOPED_TRACE(c.plist + c.meta);
        // sheets/hero.plist appears twice with different content, so the cache has to forget it
        // before the third row.
        frames.reset();
        // The frame entries must suit the format that will be assumed. With no metadata the reader
        // takes format 0, which wants x, y, width and height as separate keys, not the frame
        // strings of format 1.
        const std::string& body = c.meta.empty() ? kFormats[0].frames : kFormats[1].frames;
        writeFile(c.plist, plistOf("<key>frames</key><dict>" + body + "</dict>" + c.meta));
        ASSERT_TRUE(frames.addSpriteFramesWithFile(c.plist));
        ASSERT_NE(frames.spriteFrameByName("idle.png"), nullptr);
        EXPECT_EQ(frames.spriteFrameByName("idle.png")->texture()->key(), c.texture);
    }
}

// Each text has one fault and is otherwise well formed where possible, so a refusal can be traced
// to its reason. The texture case uses valid format 1 entries and names a picture that was never
// written; the format case differs from a good sheet only in the number 7.
TEST_F(SpriteFrameCacheTest, BrokenSheetsAreRefusedWithoutFrames) {
    struct Broken {
        const char* why;
        std::string text;
    } cases[] = {
        {"missing texture",
         plistOf("<key>frames</key><dict>" + kFormats[1].frames + "</dict>" + metadata(1, "gone.png"))},
        {"not xml", "<plist><dict><key>frames</key>"},
        {"no frames", plistOf(metadata(1))},
        {"unknown format", plistOf("<key>frames</key><dict>" + kFormats[1].frames + "</dict>" + metadata(7))},
    };
    for (const Broken& c : cases) {
        writeFile("sheets/broken.plist", c.text);
        EXPECT_FALSE(frames.addSpriteFramesWithFile("sheets/broken.plist")) << c.why;
        // One path serves all the cases with no reset between them, so a frame left behind by one
        // refusal would show in this count or the next.
        EXPECT_EQ(frames.frameCount(), 0u) << c.why;
    }
    EXPECT_FALSE(frames.addSpriteFramesWithFile("sheets/missing.plist"));
}

TEST_F(SpriteFrameCacheTest, ASheetIsReadOnceUntilItsFramesAreRemoved) {
    writeFile("sheets/hero.plist",
              plistOf("<key>frames</key><dict>" + kFormats[2].frames + "</dict>" + metadata(2)));
    // A second sheet on the same picture, hero.png, with a single frame. It is there to show that
    // removal goes by sheet and not by texture. Its entry gives only the frame rect, which is
    // enough for format 2.
    writeFile(
        "sheets/other.plist",
        plistOf(
            "<key>frames</key><dict><key>fin.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
            "</dict></dict>" +
            metadata(2)));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/hero.plist"));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/other.plist"));
    // Held, so a replacement could not come at its address.
    const engine::RefPtr<SpriteFrame> idle = frames.spriteFrameByName("idle.png");
    // Adding a sheet that is already loaded succeeds without doing the work again: the result is
    // true, yet the frame objects stay the same.
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/hero.plist"));
    EXPECT_EQ(frames.spriteFrameByName("idle.png"), idle.get());  // not replaced

    // Takes out just the names this sheet brought in, idle and swim, and leaves fin.png from the
    // other sheet.
    frames.removeSpriteFramesFromFile("sheets/hero.plist");
    EXPECT_EQ(frames.spriteFrameByName("idle.png"), nullptr);
    EXPECT_EQ(frames.spriteFrameByName("swim.png"), nullptr);
    EXPECT_NE(frames.spriteFrameByName("fin.png"), nullptr);

    // Removal also clears the note that the sheet was read; otherwise this call would return true
    // and leave the names missing.
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/hero.plist"));
    EXPECT_NE(frames.spriteFrameByName("idle.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, RemovingFramesNeverFreesOnesASpriteHolds) {
    writeFile("sheets/hero.plist",
              plistOf("<key>frames</key><dict>" + kFormats[3].frames + "</dict>" + metadata(3)));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/hero.plist"));
    SpriteFrame* swim = frames.spriteFrameByName("swim.png");
    // This reference keeps the pointer valid for the comparisons and the rect check after the
    // cache has let go of the frame.
    swim->retain();
    Sprite* sprite = Sprite::createWithSpriteFrame(swim);
    sprite->retain();

    // Frames held by nobody but the cache are dropped, here idle. Swim is still held by the test,
    // so it stays, and so does its alias.
    frames.removeUnusedSpriteFrames();
    EXPECT_EQ(frames.spriteFrameByName("idle.png"), nullptr);
    EXPECT_EQ(frames.spriteFrameByName("swim.png"), swim);
    EXPECT_EQ(frames.spriteFrameByName("dive.png"), swim);

    frames.removeSpriteFrames();
    TextureCache::instance().removeAllTextures();
    EXPECT_EQ(frames.spriteFrameByName("swim.png"), nullptr);
    // An alias must go together with its frame; one left behind would still hand out a frame the
    // cache no longer holds.
    EXPECT_EQ(frames.spriteFrameByName("dive.png"), nullptr);
    EXPECT_EQ(swim->rect(), Rect(20, 0, 8, 30));
    EXPECT_EQ(sprite->texture()->pixelsWide(), 64);  // the sprite's texture outlives both caches
    sprite->release();
    swim->release();

    // A sheet that lost frames is read again when asked for.
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/hero.plist"));
    // The loss here came from dropping frames, not from removing the sheet by name, and idle must
    // still come back.
    EXPECT_NE(frames.spriteFrameByName("idle.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, FramesRegisteredFromCodeReplaceByName) {
    // The texture may be null because only names and lifetimes matter here. The differing rects
    // tell the two frames apart.
    SpriteFrame* first = SpriteFrame::create(nullptr, Rect(0, 0, 1, 1));
    SpriteFrame* second = SpriteFrame::create(nullptr, Rect(0, 0, 2, 2));
    // Without our own reference, the count below could be read from a freed object once the cache
    // drops the frame and the pool is drained.
    first->retain();
    frames.addSpriteFrame(first, "dot");
    // Adding under a taken name replaces the entry and releases the old frame. First goes from 3
    // references (ours, the pool's, the cache's) to 2.
    frames.addSpriteFrame(second, "dot");
    EXPECT_EQ(frames.spriteFrameByName("dot"), second);
    EXPECT_EQ(first->referenceCount(), 2u);  // ours and the pool's: the cache let go
    first->release();
}

// ---------------------------------------------------------------- plist reader

TEST(PlistParser, ReadsTypedValuesInFileOrder) {
    PlistValue root;
    std::string error;
    ASSERT_TRUE(
        engine::plist::parse(plistOf("<key>name</key><string>hero &amp; co</string>"
                                     "<key>speed</key><real>2.5</real><key>count</key><integer>-3</integer>"
                                     "<key>on</key><true/><key>off</key><false/><key>empty</key><string/>"
                                     "<key>list</key><array><integer>1</integer><dict/></array>"),
                             root, &error))
        << error;
    ASSERT_TRUE(root.isDict());
    // Keys come back in the order they stand in the file, not sorted: "speed" precedes "count".
    EXPECT_EQ(root.keys(),
              (std::vector<std::string>{"name", "speed", "count", "on", "off", "empty", "list"}));
    EXPECT_EQ(root.stringFor("name"), "hero & co");
    EXPECT_DOUBLE_EQ(root.doubleFor("speed"), 2.5);
    EXPECT_EQ(root.find("count")->asInt(), -3);
    EXPECT_TRUE(root.boolFor("on"));
    // The fallback is the opposite of the stored value, so this fails if a stored false is
    // mistaken for a missing key. The next line checks the reverse case, where the key really is
    // absent and the fallback counts.
    EXPECT_FALSE(root.boolFor("off", true));
    EXPECT_TRUE(root.boolFor("absent", true));
    // An empty string that is present beats the fallback "x", just as a stored false does.
    EXPECT_EQ(root.stringFor("empty", "x"), "");
    const PlistValue* list = root.find("list");
    // The null test comes first because find() has nothing to return for an absent key; ASSERT
    // stops before list is used below.
    ASSERT_TRUE(list && list->isArray());
    ASSERT_EQ(list->size(), 2u);
    EXPECT_TRUE(list->items()[1].isDict());
}

TEST(PlistParser, RefusesWhatIsNotAPropertyList) {
    // One fault each: no text at all, elements left open, a foreign root, a plist with no value, a
    // value without a key, a key without a value, and an element that is no plist type.
    const char* cases[] = {
        "",
        "<plist><dict>",
        "<html><dict/></html>",
        "<plist></plist>",
        "<plist><dict><string>no key</string></dict></plist>",
        "<plist><dict><key>dangling</key></dict></plist>",
        "<plist><set/></plist>",
    };
    for (const char* xml : cases) {
        PlistValue root;
        // Declared inside the loop, so a message from an earlier case can't satisfy the check that
        // this refusal gave one.
        std::string error;
        EXPECT_FALSE(engine::plist::parse(xml, root, &error)) << xml;
        EXPECT_FALSE(error.empty()) << xml;
    }
}

TEST(PlistParser, ReadsGeometryStrings) {
    Rect r;
    Vec2 p;
    Size s;
    // Blanks are accepted around braces, commas and numbers, and fractions and minus signs are
    // read: this gives x 1.5, y -2, width 3, height 4.
    EXPECT_TRUE(engine::plist::parseRect(" { {1.5, -2} , {3,4} } ", r));
    EXPECT_EQ(r, Rect(1.5f, -2, 3, 4));
    EXPECT_TRUE(engine::plist::parsePoint("{-1,2.25}", p));
    EXPECT_EQ(p, Vec2(-1, 2.25f));
    EXPECT_TRUE(engine::plist::parseSize("{14,16}", s));
    EXPECT_EQ(s, Size(14, 16));
    // A rect needs exactly two pairs of numbers. These are refused in turn for having nothing, one
    // pair, three pairs, and a letter where the last number belongs.
    for (const char* bad : {"", "{1,2}", "{{1,2},{3,4},{5,6}}", "{{1,2},{3,x}}"})
        EXPECT_FALSE(engine::plist::parseRect(bad, r)) << bad;
    EXPECT_FALSE(engine::plist::parsePoint("{1}", p));
}

}  // namespace
