// Reading the package: where names resolve, what is refused, and the caption font fallback.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/AssetFixture.h"
#include "engine/resources/FileUtils.h"

using asset_fixture::AssetTest;
using engine::FileUtils;

namespace {

// Checks how FileUtils turns a name into a path and reads the bytes behind it. Each test lays out
// real files through the fixture: root_ is the package that relative names resolve in, writable_
// the folder whose absolute paths are accepted, and dir_ a place outside the package. Resolving
// and reading go through the shared FileUtils instance, so a setting such as the fallback font
// stays in force for the calls that follow it. A refused name shows up as an empty path, a file
// that cannot be read as empty data.
class FileUtilsTest : public AssetTest {};

struct PathCase {
    const char* name;
    const char* expected;  // relative to the package root; null when refused
};

TEST_F(FileUtilsTest, NamesResolveInsideThePackageAndClimbingOutIsRefused) {
    const PathCase cases[] = {
        {"a.png", "a.png"},
        {"sheets/hero.plist", "sheets/hero.plist"},
        {"..dots/x..png", "..dots/x..png"},  // dots inside a component are fine
        {"", nullptr},
        {"../outside.txt", nullptr},
        {"sheets/../../outside.txt", nullptr},
        {"sheets/../a.png", nullptr},  // any ".." component, even one that stays inside
        {"sheets/..", nullptr},
        {"/etc/hostname", nullptr},
    };
    for (const PathCase& c : cases) {
        // A refused name resolves to the empty string, so a null expectation turns into "". The
        // accepted names get the root put in front although this test writes none of those files:
        // resolving does not depend on the file being there.
        std::string expected = c.expected ? root_ + "/" + c.expected : "";
        EXPECT_EQ(FileUtils::instance().fullPathForFilename(c.name), expected) << c.name;
    }
}

TEST_F(FileUtilsTest, RefusedNamesAreNotReadEvenWhenTheFileExists) {
    // The file really exists outside the package, so an empty read below comes from the refusal
    // and not from a missing file.
    writeFile("outside.txt", "secret", dir_);
    writeFile("inside.txt", "hello");
    FileUtils& fu = FileUtils::instance();

    EXPECT_TRUE(fu.isFileExist("inside.txt"));
    std::vector<unsigned char> data = fu.getFileData("inside.txt");
    EXPECT_EQ(std::string(data.begin(), data.end()), "hello");

    // One name climbs out relative to the package, the other is absolute and lies outside the
    // writable folder.
    for (const std::string& name : {std::string("../outside.txt"), dir_ + "/outside.txt"}) {
        EXPECT_FALSE(fu.isFileExist(name)) << name;
        EXPECT_TRUE(fu.getFileData(name).empty()) << name;
    }
}

TEST_F(FileUtilsTest, MissingFilesAndFoldersReadAsEmpty) {
    std::filesystem::create_directories(root_ + "/folder");
    writeFile("empty.txt", "");
    // An absent file, a folder and a file of zero bytes all read as empty data, so a caller cannot
    // tell them apart by the data.
    for (const char* name : {"missing.png", "folder", "empty.txt"})
        EXPECT_TRUE(FileUtils::instance().getFileData(name).empty()) << name;
    EXPECT_FALSE(FileUtils::instance().isFileExist("missing.png"));
    EXPECT_FALSE(FileUtils::instance().isFileExist("folder"));
}

TEST_F(FileUtilsTest, AbsolutePathsAreReadOnlyInsideTheWritableFolder) {
    writeFile("save.xml", "<save/>", writable_);
    writeFile("save.xml", "<other/>", writable_ + "-twin");  // shares the folder's name as a prefix
    FileUtils& fu = FileUtils::instance();

    EXPECT_EQ(fu.writablePath(), writable_);
    EXPECT_EQ(fu.fullPathForFilename(writable_ + "/save.xml"), writable_ + "/save.xml");
    std::vector<unsigned char> data = fu.getFileData(writable_ + "/save.xml");
    EXPECT_EQ(std::string(data.begin(), data.end()), "<save/>");

    // A plain comparison of prefixes would let the twin folder through; the match has to end at a
    // path separator.
    EXPECT_EQ(fu.fullPathForFilename(writable_ + "-twin/save.xml"), "");
    // This one does begin with the writable folder, but its ".." component would lead out again.
    EXPECT_EQ(fu.fullPathForFilename(writable_ + "/../package/a.png"), "");
    // The folder itself, with no file name after it, is refused as well.
    EXPECT_EQ(fu.fullPathForFilename(writable_), "");
}

TEST_F(FileUtilsTest, AMissingFontFallsBackToTheSystemCjkFont) {
    writeFile("fonts/shipped.ttf", "font");
    writeFile("fallback.ttc", "cjk", dir_);
    FileUtils& fu = FileUtils::instance();
    fu.setFallbackFontPath(dir_ + "/fallback.ttc");

    EXPECT_EQ(fu.fullPathForFilename("fonts/missing.ttf"), dir_ + "/fallback.ttc");
    // The extension is compared without regard to case, and both .ttf and .ttc count as fonts.
    EXPECT_EQ(fu.fullPathForFilename("fonts/MISSING.TTC"), dir_ + "/fallback.ttc");
    // Three bytes are the fallback's "cjk"; the shipped font holds four, so the size shows which
    // file was read.
    EXPECT_EQ(fu.getFileData("fonts/missing.ttf").size(), 3u);
    EXPECT_EQ(fu.fullPathForFilename("fonts/shipped.ttf"), root_ + "/fonts/shipped.ttf");
    // A missing file that is no font keeps its own package path.
    EXPECT_EQ(fu.fullPathForFilename("fonts/missing.png"), root_ + "/fonts/missing.png");
    // Refusal comes before the fallback, so a climbing name does not earn the system font.
    EXPECT_EQ(fu.fullPathForFilename("../missing.ttf"), "");

    // A fallback that is not on the disk is not handed out; the missing font then resolves like
    // other missing files.
    fu.setFallbackFontPath(dir_ + "/not-installed.ttc");
    EXPECT_EQ(fu.fullPathForFilename("fonts/missing.ttf"), root_ + "/fonts/missing.ttf");
}

TEST_F(FileUtilsTest, TheDefaultFallbackIsTheInstalledWqyFont) {
    // The fallback applies only when its file exists, so on a machine without the font the
    // expectation below could not hold.
    if (!std::filesystem::exists(FileUtils::kDefaultFallbackFont))
        GTEST_SKIP() << "fonts-wqy-microhei not installed";
    EXPECT_EQ(FileUtils::instance().fullPathForFilename("caption.ttf"), FileUtils::kDefaultFallbackFont);
}

}  // namespace
