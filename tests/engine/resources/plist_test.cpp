// The property-list reader's numbers: values no float can hold read as missing, and integers are
// held within the int range, so sheet and particle files cannot feed undefined casts.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/resources/PlistParser.h"

using engine::PlistValue;
namespace plist = engine::plist;

namespace {

// Feeds numbers to the property-list reader as text and checks what comes back at the edges of
// double, float and int. The helper wraps one element in a small document under the key "n" and
// parses it, so a test can vary the element's type and its text separately. Parsing must succeed
// even for a number that is later refused, because the check for finite values shows when the
// value is read. Points, sizes and rects have their own parsers, which refuse the whole string
// instead.
PlistValue dictWith(const std::string& element, const std::string& text) {
    PlistValue root;
    std::string xml = "<?xml version=\"1.0\"?><plist><dict><key>n</key><" + element + ">" + text + "</" +
                      element + "></dict></plist>";
    EXPECT_TRUE(plist::parse(xml, root)) << xml;
    return root;
}

TEST(PlistNumbers, ValuesThatAreNotFiniteReadAsMissing) {
    for (const char* element : {"real", "integer", "string"}) {
        // "1e999" is written as an ordinary number but lies beyond the range of a double, so it
        // counts as infinite like the spelled-out words.
        for (const char* text : {"inf", "-inf", "nan", "Infinity", "1e999", "-1e999"}) {
            PlistValue root = dictWith(element, text);
            const PlistValue* n = root.find("n");
            ASSERT_NE(n, nullptr);
            EXPECT_FALSE(n->isFinite()) << element << " " << text;
            // The entry is present, yet the default of 5 is returned as if the key were absent.
            // The as... calls below take no default and give 0 or false.
            EXPECT_EQ(root.doubleFor("n", 5), 5) << element << " " << text;
            EXPECT_EQ(n->asDouble(), 0) << element << " " << text;
            EXPECT_EQ(n->asInt(), 0) << element << " " << text;
            EXPECT_FALSE(n->asBool()) << element << " " << text;
        }
    }
    PlistValue root = dictWith("real", "2.5");
    EXPECT_EQ(root.doubleFor("n", 5), 2.5);
    EXPECT_EQ(root.doubleFor("missing", 5), 5);
}

// Fractions are cut toward zero, so "-3.7" gives -3 and not -4. Values past either end stick to
// that end: 4294967296 is 2 to the power of 32, which would come out as 0 if just its low 32 bits
// were kept.
TEST(PlistNumbers, IntegersAreHeldWithinTheIntRange) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"12", 12},
                 {"-3.7", -3},
                 {"2147483647", INT_MAX},
                 {"2147483648", INT_MAX},
                 {"4294967296", INT_MAX},
                 {"1e300", INT_MAX},
                 {"-2147483649", INT_MIN},
                 {"-1e300", INT_MIN}};
    for (const Case& c : cases) {
        PlistValue root = dictWith("integer", c.text);
        EXPECT_EQ(root.find("n")->asInt(), c.value) << c.text;
    }
}

TEST(PlistNumbers, PointsSizesAndRectsWithoutFiniteNumbersAreRefused) {
    engine::Vec2 point;
    engine::Size size;
    engine::Rect rect;
    EXPECT_FALSE(plist::parsePoint("{inf,2}", point));
    EXPECT_FALSE(plist::parsePoint("{1,nan}", point));
    // 1e99 is a finite double but far above the largest float, about 3.4e38, so it is refused too.
    EXPECT_FALSE(plist::parseSize("{1e99,2}", size));
    EXPECT_FALSE(plist::parseRect("{{0,0},{-inf,4}}", rect));
    // The same parser accepts finite numbers, which shows that the refusals above are about the
    // values and not the syntax.
    ASSERT_TRUE(plist::parseRect("{{1,2},{3,4}}", rect));
    EXPECT_EQ(rect.size.height, 4);
}

}  // namespace
