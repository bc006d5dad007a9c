// The placeholder generator run as a program: pictures of the manifest's size, a sheet the sprite
// frame cache reads, a particle file, a tone the sound loader takes, resources copied as they are,
// names written only where a line asks, the same bytes from the same manifest, and a bad manifest
// line refused with its number.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/resources/PlistParser.h"
#include "engine/resources/SpriteFrameCache.h"
#include "run_program.h"
#include "support/Headless.h"
#include "support/TempDir.h"

namespace {

using host_tests::ProgramRun;
using host_tests::runProgram;
using testing_support::TempDir;
using testing_support::writeFile;

// Runs the generator as a separate program and then reads its output through the engine's own
// loaders, so a test fails if either side changes the format alone. Each test writes the resources
// it needs, calls generate(), and asserts exit code 0 before opening anything. File names in the
// tests are relative to the package root that generate() sets.
class Placeholders : public testing_support::EngineTest {
protected:
    /// Generates `manifest` (with the test's resources folder) into out/ and reads from there.
    ProgramRun generate(const std::string& manifest) {
        // The manifest sits inside the folder passed as --resources, so the generator meets it
        // among the files to copy; OtherResourcesAreCopiedAsTheyAre depends on that.
        writeFile(dir_.file("resources/manifest.txt"), manifest);
        ProgramRun run = runProgram(DOVRAKEL_PLACEHOLDERS_EXE,
                                    {"--manifest", dir_.file("resources/manifest.txt"), "--resources",
                                     dir_.file("resources"), "--out", out()},
                                    dir_.path());
        // FileUtils is one shared instance, so the root must point at this test's output before
        // any engine loader is given a relative name such as ui/wide.png. It is set even when the
        // run failed; the caller checks the exit code.
        engine::FileUtils::instance().setPackageRoot(out());
        return run;
    }
    std::string out() const { return dir_.file("out"); }

    // googletest builds a new fixture object for each test, so every test gets its own folder and
    // no output carries over.
    TempDir dir_;
};

TEST_F(Placeholders, PicturesHaveTheManifestsSizeAndShape) {
    // Width and height differ in two of the three pictures, so swapping them would be noticed. The
    // ball's colour has eight digits, the last two being its alpha, 0x80.
    ProgramRun run = generate(
        "picture ui/wide.png 300 40 #336699\n"
        "picture ui/ball.png 64 64 #ff000080 circle\n"
        "picture ui/panel.png 120 80 #00ff00 frame\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    struct Expected {
        const char* name;
        int w, h;
    };
    for (Expected e :
         {Expected{"ui/wide.png", 300, 40}, {"ui/ball.png", 64, 64}, {"ui/panel.png", 120, 80}}) {
        engine::Image image;
        ASSERT_TRUE(image.initWithImageFile(e.name)) << e.name;
        EXPECT_EQ(image.width(), e.w) << e.name;
        EXPECT_EQ(image.height(), e.h) << e.name;
    }
    // Pixels are four bytes each, row after row, with alpha last. In the 64-wide ball, (32, 6) is
    // pixel 6 * 64 + 32 = 416, so its alpha is byte 416 * 4 + 3 = 1667.
    auto alphaAt = [](const engine::Image& image, int x, int y) {
        return image.pixels()[(static_cast<std::size_t>(y) * image.width() + x) * 4 + 3];
    };
    engine::Image ball, panel;
    ASSERT_TRUE(ball.initWithImageFile("ui/ball.png"));
    ASSERT_TRUE(panel.initWithImageFile("ui/panel.png"));
    // The corner is about 45 pixels from the middle of a 64 x 64 picture, beyond the largest
    // circle that fits, whose radius is 32.
    EXPECT_EQ(alphaAt(ball, 0, 0), 0) << "a circle's corners are transparent";
    // This point is 26 pixels above the middle, well inside the radius of 32, so a softened edge
    // does not affect the exact alpha.
    EXPECT_EQ(alphaAt(ball, 32, 6), 0x80) << "inside it has the colour's alpha";
    EXPECT_EQ(alphaAt(panel, 1, 40), 255) << "a frame's border is solid";
    // A quarter of the way in from the left and the top, clear of the border. Only some
    // transparency is required, not a particular alpha.
    EXPECT_LT(alphaAt(panel, 30, 20), 255) << "and its inside see-through";
}

TEST_F(Placeholders, ASheetIsReadByTheSpriteFrameCache) {
    // The indented second frame shows that leading spaces are accepted, and the picture line after
    // the frames ends the sheet.
    ProgramRun run = generate(
        "sheet sheets/fish.plist sheets/fish.png\n"
        "frame fish_a.png 96 56 #d04040\n"
        "  frame fish_b.png 40 120 #4060d0 circle\n"
        "frame fish_c.png 200 30 #40a050\n"
        "picture after.png 8 8 #000000\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto& cache = engine::SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheets/fish.plist"));
    // The count covers the whole cache, so 3 also needs the cache to hold no frames from elsewhere
    // when the test starts.
    EXPECT_EQ(cache.frameCount(), 3u) << "the picture after the frames is not one of them";

    std::vector<engine::Rect> rects;
    for (auto [name, w, h] :
         {std::tuple{"fish_a.png", 96, 56}, {"fish_b.png", 40, 120}, {"fish_c.png", 200, 30}}) {
        engine::SpriteFrame* frame = cache.spriteFrameByName(name);
        ASSERT_NE(frame, nullptr) << name;
        // The rect in the sheet and the original size both equal the manifest's size, so a frame
        // is stored untrimmed; with no rotation either, its width and height are never exchanged.
        EXPECT_EQ(frame->rect().size, engine::Size(w, h)) << name;
        EXPECT_EQ(frame->originalSize(), engine::Size(w, h)) << name;
        EXPECT_FALSE(frame->isRotated());
        const engine::Texture2D* texture = frame->texture();
        ASSERT_NE(texture, nullptr);
        // The far edges may equal the texture's size but not pass it, or the frame would sample
        // outside the sheet.
        EXPECT_LE(frame->rect().maxX(), texture->pixelsWide()) << name;
        EXPECT_LE(frame->rect().maxY(), texture->pixelsHigh()) << name;
        // Kept after the loop so that each pair can be compared once: 0 with 1, 0 with 2, 1 with
        // 2.
        rects.push_back(frame->rect());
    }
    // Touching edges would bleed under linear filtering: frames keep apart.
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(rects[i].intersects(rects[j])) << i << " and " << j << " overlap or touch";
}

TEST_F(Placeholders, ParticleFilesCarryTheLinesValuesOverDefaults) {
    ProgramRun run =
        generate("particle fx/bubbles.plist speed=80 textureFileName=fx/dot.png startColor=#ff000080\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    engine::PlistValue root;
    ASSERT_TRUE(engine::plist::parseFile("fx/bubbles.plist", root));
    EXPECT_DOUBLE_EQ(root.doubleFor("speed"), 80);
    EXPECT_EQ(root.stringFor("textureFileName"), "fx/dot.png");
    // One startColor value becomes a separate key for each channel, scaled from 0..255 to 0..1:
    // red ff is 255 / 255 = 1, alpha 80 is 128 / 255, about 0.502.
    EXPECT_DOUBLE_EQ(root.doubleFor("startColorRed"), 1);
    // The tolerance allows for rounding in the plist's decimal text, yet is smaller than one
    // colour step (1 / 255, about 0.004), so an alpha of 127 or 129 would still fail.
    EXPECT_NEAR(root.doubleFor("startColorAlpha"), 128 / 255.0, 1e-3);
    EXPECT_GT(root.doubleFor("maxParticles"), 0) << "keys the line leaves out have their defaults";
    EXPECT_GT(root.doubleFor("particleLifespan"), 0);
}

TEST_F(Placeholders, SoundsAreToneWavsWhateverTheirExtension) {
    // The second line gives neither pitch nor length, so the 200 ms expected of it below is the
    // generator's default.
    ProgramRun run = generate("sound sfx/click.ogg 880 250\nsound music/theme.mp3\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    struct Expected {
        const char* name;
        Uint32 milliseconds;
    };
    for (Expected e : {Expected{"sfx/click.ogg", 250}, {"music/theme.mp3", 200}}) {
        SDL_AudioSpec wav;
        Uint8* data = nullptr;
        Uint32 length = 0;
        // SDL recognises WAV data by its content, so loading .ogg and .mp3 names this way proves
        // what was written in them. On success SDL allocates the buffer, which SDL_FreeWAV must
        // release.
        ASSERT_NE(SDL_LoadWAV((out() + "/" + e.name).c_str(), &wav, &data, &length), nullptr)
            << SDL_GetError();
        EXPECT_EQ(wav.channels, 1);
        // Mono 16-bit sound takes two bytes a sample. The division comes before the doubling, so a
        // part sample is dropped: at 22050 Hz, 250 ms would be 5512 samples and 11024 bytes.
        EXPECT_EQ(length, static_cast<Uint32>(wav.freq) * e.milliseconds / 1000 * 2) << e.name;
        // Not silence: some sample is loud.
        int loudest = 0;
        // Joins two bytes, low one first, into a sample; the cast to Sint16 restores the sign.
        // Bytes 78 EC make 0xEC78, which is -5000, so its loudness is 5000, just short of passing.
        for (Uint32 i = 0; i + 1 < length; i += 2)
            loudest = std::max(loudest,
                               std::abs(static_cast<int>(static_cast<Sint16>(data[i] | data[i + 1] << 8))));
        EXPECT_GT(loudest, 5000) << e.name;
        SDL_FreeWAV(data);
    }
}

TEST_F(Placeholders, OtherResourcesAreCopiedAsTheyAre) {
    // Must be written before generate(), which copies the folder as it stands at that moment.
    writeFile(dir_.file("resources/templates/Save.xml"), "<save coins=\"3\"/>\n");
    ProgramRun run = generate("picture a.png 4 4 #ffffff\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(testing_support::readFile(out() + "/templates/Save.xml"), "<save coins=\"3\"/>\n");
    // The manifest is input only: it lies in the copied folder but must not end up in the package.
    EXPECT_FALSE(testing_support::fileExists(out() + "/manifest.txt"));
}

// Every shape of the table draws at its size, with its options; none writes the picture's name
// unless the line asks for it.
TEST_F(Placeholders, EveryShapeDrawsAtItsSizeWithoutItsName) {
    // The outline comes first because it draws no picture itself but names the points that later
    // lines use through outline=boat; a line naming an unknown outline is refused. A new shape
    // needs a line here to be covered.
    const std::vector<std::string> lines = {
        "outline boat 30,5 -30,5 -30,-10 30,-10",
        "picture s/rect.png 90 40 #336699",
        "picture s/button.png 90 40 #336699 button symbol=pause",
        "picture s/pressed.png 90 40 #336699 pressed #112233",
        "picture s/panel.png 90 40 #336699 panel",
        "picture s/disc.png 40 40 #336699 disc symbol=music-off ink=#000000",
        "picture s/coin.png 40 40 #ffd700 coin step=3 at=0,0,20,20",
        "picture s/bar.png 90 20 #40c070 bar",
        "picture s/glow.png 40 40 #ffffffa0 glow #ffff00",
        "picture s/ring.png 40 40 #60c0ff80 ring step=2",
        "picture s/bubble.png 16 16 #c0e8ffc0 bubble",
        "picture s/beam.png 200 30 #ff3030 beam #ffa0a0",
        "picture s/hint.png 90 40 #ffffff40 hint symbol=tap step=1",
        "picture s/hull.png 90 40 #e0b020 hull outline=boat",
        "picture s/wreck.png 90 40 #906010 wreck outline=boat",
        "picture s/card.png 60 70 #4080e0 frame outline=boat symbol=lock",
        "picture s/pole.png 20 100 #8a8a8a pole step=1",
        "picture s/sign.png 16 56 #ffd020 sign",
        "picture s/torpedo.png 120 30 #50606c torpedo #c04848 step=2",
        "picture s/emitter.png 72 48 #ff7070 emitter",
        "picture s/fish.png 90 40 #d06040 fish",
        "picture s/swordfish.png 90 40 #6f8fbf swordfish step=4",
        "picture s/shark.png 90 40 #708090 shark",
        "picture s/jellyfish.png 40 60 #e080d0c0 jellyfish",
        "picture s/coral.png 60 80 #5c4a52 coral step=5",
        "picture s/sand.png 200 40 #c8b070 sand",
        "picture s/rays.png 100 60 #5a90c060 rays",
        "picture s/chest.png 60 40 #a0682c chest",
        "picture s/gem.png 40 50 #60f0e0 gem",
        "picture s/ingot.png 60 30 #7e6c3c ingot",
        "picture s/log.png 90 20 #5a4632 log",
        "picture s/strip.png 120 40 #e0e0f0 frame cells=1,2,3",
    };
    std::string manifest;
    for (const std::string& line : lines) manifest += line + "\n";
    ProgramRun run = generate(manifest);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Starts at 1 to skip the outline line, which has no picture to load.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // The expected name and size are read back from the line itself, so the list is the only
        // place to edit. Reading stops after the height, leaving the colour and options alone.
        std::istringstream words(lines[i]);
        std::string kind, name;
        int w = 0, h = 0;
        words >> kind >> name >> w >> h;
        SCOPED_TRACE(name);
        engine::Image image;
        ASSERT_TRUE(image.initWithImageFile(name));
        EXPECT_EQ(image.width(), w);
        EXPECT_EQ(image.height(), h);
        int seen = 0;
        // Starts at the first alpha byte and steps a whole pixel at a time, counting pixels that
        // are not fully transparent.
        for (std::size_t p = 3; p < image.pixels().size(); p += 4) seen += image.pixels()[p] > 0;
        // More than a twentieth of the picture must be covered: for 90 x 40 that is over 180 of
        // 3600 pixels. The bound is low so that thin or faint shapes such as the ring and the rays
        // pass.
        EXPECT_GT(seen, w * h / 20) << "the shape is drawn";
    }
    engine::Image plain;
    ASSERT_TRUE(plain.initWithImageFile("s/rect.png"));
    // Compares every pixel, so a single one touched by lettering would fail. ASSERT stops at the
    // first difference instead of reporting up to 3600.
    for (std::size_t p = 0; p < plain.pixels().size(); p += 4)
        ASSERT_EQ(std::vector<int>(plain.pixels().begin() + p, plain.pixels().begin() + p + 4),
                  (std::vector<int>{0x33, 0x66, 0x99, 255}))
            << "a rect without a name is its colour alone";
}

// A name asked for in the corner stays in the lower right quarter; across the middle, it is there.
TEST_F(Placeholders, ANameIsWrittenOnlyWhereItsLineSays) {
    ProgramRun run = generate(
        "picture corner.png 200 80 #336699 name=corner\n"
        "picture middle.png 200 80 #336699 name=middle\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Counts the pixels in a rectangle whose red, green or blue differs from the background
    // #336699; x1 and y1 are not included.
    auto written = [](const std::string& name, int x0, int y0, int x1, int y1) {
        engine::Image image;
        // EXPECT rather than ASSERT, because googletest's ASSERT macros return without a value and
        // this lambda returns a count.
        EXPECT_TRUE(image.initWithImageFile(name));
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t* p =
                    &image.pixels()[(static_cast<std::size_t>(y) * image.width() + x) * 4];
                count += !(p[0] == 0x33 && p[1] == 0x66 && p[2] == 0x99);
            }
        return count;
    };
    EXPECT_GT(written("corner.png", 100, 40, 200, 80), 20);
    // The upper half and the lower left quarter: with the rectangle above they cover the whole 200
    // x 80 picture. Counts cannot be negative, so a sum of 0 means both are 0.
    EXPECT_EQ(written("corner.png", 0, 0, 200, 40) + written("corner.png", 0, 40, 100, 80), 0);
    // The central half of the picture in each direction, where a name across the middle has to
    // pass.
    EXPECT_GT(written("middle.png", 50, 20, 150, 60), 50);
}

// The build is reproducible: the game's manifest drawn twice gives the same bytes in every file.
TEST_F(Placeholders, TheSameManifestDrawsTheSameBytes) {
    // Two separate runs into two folders, so anything that varies from run to run, such as a time
    // or an unseeded random number, would show as differing bytes.
    for (const char* out : {"first", "second"}) {
        ProgramRun run = runProgram(DOVRAKEL_PLACEHOLDERS_EXE,
                                    {"--manifest", DOVRAKEL_MANIFEST, "--out", dir_.file(out)}, dir_.path());
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.file("first"))) {
        if (!entry.is_regular_file()) continue;
        ++files;
        // Finds the twin by its path relative to the first folder, so subfolders must match as
        // well as names.
        const std::string second =
            dir_.file("second") + "/" + std::filesystem::relative(entry.path(), dir_.file("first")).string();
        ASSERT_TRUE(testing_support::fileExists(second)) << second;
        // EXPECT_TRUE on the comparison, not EXPECT_EQ, so a mismatch prints the path and not the
        // binary contents of both files.
        EXPECT_TRUE(testing_support::readFile(entry.path().string()) == testing_support::readFile(second))
            << entry.path();
    }
    // Without a minimum, an empty output folder would pass, as the loop would have nothing to
    // compare.
    EXPECT_GT(files, 100);
}

// One faulty manifest line with a piece of the message it must cause. The piece is searched for in
// the program's output, so it has to match the generator's wording exactly.
struct BadManifest {
    std::string line;
    std::string reason;
    // googletest prints a parameter with this operator, so a failing case is identified by its
    // manifest line.
    friend std::ostream& operator<<(std::ostream& out, const BadManifest& c) {
        return out << '"' << c.line << '"';
    }
};

// Needs no engine set up: only the program's exit code and output are examined.
class PlaceholdersBadLine : public testing::TestWithParam<BadManifest> {
protected:
    TempDir dir_;
};

// After a comment and a good picture, so the line number must be counted.
TEST_P(PlaceholdersBadLine, IsRefusedNamingItsLine) {
    const BadManifest& c = GetParam();
    writeFile(dir_.file("manifest.txt"), "# pictures\npicture a.png 4 4 #ffffff\n" + c.line + "\n");
    ProgramRun run =
        runProgram(DOVRAKEL_PLACEHOLDERS_EXE,
                   {"--manifest", dir_.file("manifest.txt"), "--out", dir_.file("out")}, dir_.path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("manifest.txt:3: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Manifest, PlaceholdersBadLine,
    testing::Values(BadManifest{"pictur b.png 4 4 #ffffff", "unknown entry 'pictur'"},
                    BadManifest{"picture b.png 4 #ffffff", "expected: picture NAME"},
                    BadManifest{"picture b.png 0 4 #ffffff", "is not two whole numbers"},
                    BadManifest{"picture b.png 4 4 red", "colour 'red'"},
                    BadManifest{"picture b.png 4 4 #ffffff star", "shape 'star'"},
                    BadManifest{"picture a.png 4 4 #ffffff", "written by an earlier line"},
                    BadManifest{"picture ../b.png 4 4 #ffffff", "not a file name inside the package"},
                    BadManifest{"frame f.png 4 4 #ffffff", "must follow a sheet"},
                    BadManifest{"sheet s/s.plist t.png", "in the plist's folder"},
                    BadManifest{"particle p.plist sped=3", "unknown particle key 'sped'"},
                    BadManifest{"sound s.wav loud", "pitch 'loud'"},
                    BadManifest{"picture b.png 4 4 #ffffff disc symbol=flag", "symbol 'flag'"},
                    BadManifest{"picture b.png 4 4 #ffffff rect size=3", "unknown key 'size'"},
                    BadManifest{"picture b.png 4 4 #ffffff hull outline=boat", "outline 'boat' is not named"},
                    BadManifest{"picture b.png 4 4 #ffffff rect at=1,2", "at '1,2'"},
                    BadManifest{"outline boat 1,2 3,4 5", "point '5' is not X,Y"}));

TEST(PlaceholdersManifest, ASheetWithoutFramesIsRefused) {
    TempDir dir;
    writeFile(dir.file("manifest.txt"), "sheet s.plist s.png\npicture a.png 4 4 #ffffff\n");
    ProgramRun run =
        runProgram(DOVRAKEL_PLACEHOLDERS_EXE,
                   {"--manifest", dir.file("manifest.txt"), "--out", dir.file("out")}, dir.path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("sheet of line 1 has no frame lines"), std::string::npos) << run.output;
}

}  // namespace
