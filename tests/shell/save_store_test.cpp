// The value codec, reading and atomic saves, install, the start-up merge, and starts with
// documents that cannot be read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>

#include "shell/Globals.h"
#include "shell/SaveFixture.h"
#include "shell/SaveInstall.h"
#include "shell/SaveStore.h"

using namespace savestore;
using shell_testing::SaveTest;
using testing_support::fileExists;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// The cases run both ways through the codec and cover the three length classes of Base64: one byte
// left over gives two padding signs ("0"), two bytes give one ("10"), and three give none ("123").
// The last case is the largest int: ten digits, so three full groups and one digit over, sixteen
// characters in the end.
TEST(Codec, EncodesStandardBase64) {
    struct Case {
        std::string plain, encoded;
    } cases[] = {{"", ""},
                 {"0", "MA=="},
                 {"10", "MTA="},
                 {"123", "MTIz"},
                 {"true", "dHJ1ZQ=="},
                 {"false", "ZmFsc2U="},
                 {"-42", "LTQy"},
                 {"2147483647", "MjE0NzQ4MzY0Nw=="}};
    for (const Case& c : cases) {
        EXPECT_EQ(ruvoSaveData(c.plain), c.encoded) << c.plain;
        EXPECT_EQ(ruvoParseData(c.encoded), c.plain) << c.encoded;
    }
}

// Decoding has no error result; it returns the bytes completed so far. "MA" lacks its padding but
// its 12 bits still hold one byte, while the 6 bits of "M" hold none. In "MT!z" the first two
// characters give "1" and the "!" ends the reading, and a leading space ends it before anything is
// read.
TEST(Codec, DecodingStopsAtPaddingOrTheFirstForeignCharacter) {
    struct Case {
        std::string encoded, plain;
    } cases[] = {{"MTA=MTIz", "10"},    {"M", ""},     {"MA", "0"},   {"MTI", "12"},
                 {"MTIz\nMTIz", "123"}, {" MTIz", ""}, {"MT!z", "1"}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(ruvoParseData(c.encoded), c.plain) << c.encoded;
}

// Stored text without usable digits counts as 0 and is no failure, so a caller cannot tell "ab" or
// "-" from a stored 0. A number too large for int stops at 2147483647 and does not wrap.
TEST(Codec, NumbersReadFromTheirLeadingDigits) {
    struct Case {
        std::string text;
        int value;
    } cases[] = {
        {"12ab", 12}, {"-7", -7}, {"+3", 3}, {"ab", 0}, {"", 0}, {"-", 0}, {"99999999999", 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(leadingInt(c.text), c.value) << c.text;
    EXPECT_EQ(itostring(-5), "-5");
    EXPECT_EQ(itostring(0), "0");
}

// The amount is a long long, so adding in 64 bits and clamping afterwards is not enough: 5 +
// LLONG_MAX overflows that type as well. INT_MAX - 3 plus 3 lands exactly on the limit, INT_MAX -
// 2 plus 3 would pass it by one, and both give INT_MAX.
TEST(Codec, AdditionsStopAtTheEndsOfTheIntRange) {
    struct Case {
        int value;
        long long amount;
        int sum;
    } cases[] = {{INT_MAX, 7, INT_MAX},    {INT_MAX - 2, 3, INT_MAX},     {INT_MAX - 3, 3, INT_MAX},
                 {INT_MIN, -1, INT_MIN},   {INT_MIN, 3, INT_MIN + 3},     {5, LLONG_MAX, INT_MAX},
                 {-5, LLONG_MIN, INT_MIN}, {INT_MIN, LLONG_MAX, INT_MAX}, {10, -4, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(saturatingAdd(c.value, c.amount), c.sum) << c.value << " + " << c.amount;
}

// The check is stricter than UTF-8 itself: a NUL byte makes the text invalid too. That case builds
// its string with an explicit length of 3, because a plain literal would end at the NUL and leave
// only "a", which is valid.
TEST(Codec, TextIsValidUtf8OnlyWhenEveryCharacterIsWhole) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    } cases[] = {{"ascii", "<a>MA==</a>", true},
                 {"twoThreeFour", "\xc3\xa9 \xe5\x86\x8d \xf0\x9f\x90\x9f", true},
                 {"empty", "", true},
                 {"endsInsideACharacter", "<a>\xe5", false},
                 {"endsInsideAFourByteOne", "\xf0\x9f\x90", false},
                 {"strayContinuation",
                  "a\x80"
                  "b",
                  false},
                 {"overlong", "\xc0\xaf", false},
                 {"surrogate", "\xed\xa0\x80", false},
                 {"beyondUnicode", "\xf4\x90\x80\x80", false},
                 {"nul", std::string("a\0b", 3), false},
                 {"latin1", "caf\xe9", false}};
    for (const Case& c : cases) EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.name;
}

// A document is readable only when what it says can be saved and read again.
TEST(ElementValues, CharacterReferencesMustNameCharacters) {
    // The readable row mixes real references with text that only resembles them: "&#X41;" has a
    // capital X, "&#x;" has no digits and "&#12" has no semicolon. These do not make a document
    // unreadable. The twenty-digit number does not fit in 64 bits, so it must be refused without
    // wrapping round to some valid character.
    struct Case {
        const char* xml;
        bool readable;
    } cases[] = {{"<r a=\"&#x41;\">&#233;&#x10FFFF;&#X41;&#x;&#12</r>", true},
                 {"<r>&#xD800;</r>", false},
                 {"<r a=\"&#xdfff;\"/>", false},
                 {"<r>&#x110000;</r>", false},
                 {"<r>&#x13FFFF;</r>", false},
                 {"<r>&#99999999999999999999;</r>", false},
                 {"<r>&#0;</r>", false}};
    for (const Case& c : cases) {
        savestore::Document doc;
        EXPECT_EQ(parseDocument(doc, c.xml), c.readable) << c.xml;
        if (!c.readable) continue;
        // Accepting a document is only half the promise: what the printer makes of it must parse
        // again, or the next save would write a file that the following start cannot read.
        savestore::Document again;
        EXPECT_TRUE(parseDocument(again, printDocument(doc))) << c.xml;
    }
}

// Whatever an element holds, a written value reads back after a save, and the document stays
// readable (setting the value of a first child that is not text would rename it).
TEST(ElementValues, AWrittenNumberReadsBackWhateverTheElementHeld) {
    // The five contents put the old value in different places: as the only text, nowhere, behind a
    // comment or inside a nested element. A write that changed only the first child would miss the
    // text in the comment and nested cases.
    for (const char* inner : {"MA==", "", "<x/>", "<!-- note -->MA==", "<x>MQ==</x>"}) {
        savestore::Document doc;
        ASSERT_TRUE(parseDocument(doc, std::string("<r><a>") + inner + "</a></r>")) << inner;
        writeNumber(child(doc.RootElement(), "a"), 7);
        savestore::Document again;
        ASSERT_TRUE(parseDocument(again, printDocument(doc))) << inner;
        EXPECT_EQ(readNumber(child(again.RootElement(), "a")), 7) << inner;
    }
}

// The new text goes to a temporary beside the target, named with ".tmp" added, and then takes the
// target's name. After success no temporary may remain. In a folder that does not exist the write
// returns false.
TEST_F(SaveTest, AtomicWriteReplacesTheFileOrLeavesTheOldOne) {
    std::string path = data.file("doc.xml");
    writeFile(path, "old");
    EXPECT_TRUE(writeFileAtomically(path, "new"));
    EXPECT_EQ(readFile(path), "new");
    EXPECT_FALSE(fileExists(path + ".tmp"));
    EXPECT_FALSE(writeFileAtomically(data.file("missing-folder/doc.xml"), "x"));
}

// A temporary that cannot be written (a folder stands in its place) keeps both old files.
TEST_F(SaveTest, APairIsWrittenWholeOrNotAtAll) {
    // Both positions are blocked in turn because the failures differ: with "b.xml.tmp" blocked,
    // the first file's temporary may already be written when the second fails, and "a.xml" must
    // still hold its old text.
    for (const std::string& blocked : {std::string("b.xml.tmp"), std::string("a.xml.tmp")}) {
        writeFile(data.file("a.xml"), "old a");
        writeFile(data.file("b.xml"), "old b");
        // A folder under the temporary's name cannot be opened as a file for writing, whatever the
        // permissions of the user who runs the test.
        std::filesystem::create_directory(data.file(blocked));
        EXPECT_FALSE(writeFilesAtomically({{data.file("a.xml"), "new a"}, {data.file("b.xml"), "new b"}}));
        EXPECT_EQ(readFile(data.file("a.xml")), "old a") << blocked;
        EXPECT_EQ(readFile(data.file("b.xml")), "old b") << blocked;
        // The blocking folder goes first, so that a ".tmp" found by the next check can only be one
        // that the failed call left behind.
        std::filesystem::remove(data.file(blocked));
        EXPECT_FALSE(fileExists(data.file("a.xml.tmp")) || fileExists(data.file("b.xml.tmp"))) << blocked;
    }
    // With nothing in the way the same pair goes through, which shows that the failures above came
    // from the blocked temporaries and not from the paths or the texts.
    EXPECT_TRUE(writeFilesAtomically({{data.file("a.xml"), "new a"}, {data.file("b.xml"), "new b"}}));
    EXPECT_EQ(readFile(data.file("a.xml")) + readFile(data.file("b.xml")), "new anew b");
}

// The merge needs both documents in place, so the two installs come before it. On a first start
// PermanentData.xml holds the template's values, and merging them must leave the save file equal
// to its own template.
TEST_F(SaveTest, FirstStartInstallsBothAndTheMergeChangesNothing) {
    ASSERT_TRUE(installDocument(kSaveFileName));
    ASSERT_TRUE(installDocument(kPermanentFileName));
    ASSERT_TRUE(mergePermanentIntoSave());
    savestore::Document save;
    ASSERT_TRUE(loadDocument(save, savePath()));
    savestore::Document expected;
    ASSERT_TRUE(parseDocument(expected, shell_testing::saveTemplate()));
    // Both sides pass through the same printer, so the comparison is of the documents' content and
    // not of the line breaks or indentation in the file.
    EXPECT_EQ(printDocument(save), printDocument(expected));
    EXPECT_TRUE(fileExists(permanentPath()));
}

// Plays a later start by hand: PermanentData.xml holds changed values and the save file holds
// something outdated. Values set here under TotalData, TaskData and AchieveData are looked for
// afterwards under TotalSingle, RWTX and CJTX; the submarine elements have the same names in both
// documents.
TEST_F(SaveTest, LaterStartBringsEveryDurableValueBack) {
    writeFile(permanentPath(), shell_testing::permanentTemplate());
    savestore::Document permanent;
    ASSERT_TRUE(loadDocument(permanent, permanentPath()));
    savestore::Element* root = permanent.RootElement();
    writeNumber(child(child(root, "TotalData"), "ALLTotalCoin"), 1234);
    setAttributeText(child(root, "PTLevel"), "isSelected", "false");
    setAttributeText(child(root, "CLLevel"), "isSelected", "true");
    setAttributeNumber(child(root, "CLLevel"), "sefLevel", 3);
    setAttributeNumber(child(root, "SCFLevel"), "sefLevel", 2);
    setAttributeText(child(root, "NLCLevel"), "isUsed", "true");
    // SetAttribute stores its text as given, so the encoded form of "true" is written here,
    // whereas setAttributeText above takes the plain word and encodes it.
    child(root, "TaskData")->FirstChildElement()->NextSiblingElement()->SetAttribute("isHav", "dHJ1ZQ==");
    child(root, "AchieveData")->FirstChildElement()->SetAttribute("isHaved", "dHJ1ZQ==");
    ASSERT_TRUE(saveDocument(permanent, permanentPath()));
    // This parses but has none of the elements that the merge fills. The values checked below can
    // arrive only if the install replaces an existing save file with the template first.
    writeFile(savePath(), "<Save><stale/></Save>");

    ASSERT_TRUE(installDocument(kSaveFileName));
    ASSERT_TRUE(installDocument(kPermanentFileName));  // present: left alone
    ASSERT_TRUE(mergePermanentIntoSave());

    savestore::Document save;
    ASSERT_TRUE(loadDocument(save, savePath()));
    savestore::Element* s = save.RootElement();
    EXPECT_EQ(readNumber(child(child(s, "TotalSingle"), "ALLTotalCoin")), 1234);
    EXPECT_EQ(attributeText(child(s, "PTLevel"), "isSelected"), "false");
    EXPECT_EQ(attributeText(child(s, "CLLevel"), "isSelected"), "true");
    EXPECT_EQ(attributeNumber(child(s, "CLLevel"), "sefLevel"), 3);
    EXPECT_EQ(attributeNumber(child(s, "SCFLevel"), "sefLevel"), 2);
    EXPECT_EQ(attributeText(child(s, "NLCLevel"), "isUsed"), "true");
    savestore::Element* task = child(s, "RWTX")->FirstChildElement();
    // The first task stays "false" while the second is "true": tasks have no names to pair by, so
    // this shows that the value went to the entry at the same position and did not slip by one.
    EXPECT_EQ(attributeText(task, "isHav"), "false");
    EXPECT_EQ(attributeText(task->NextSiblingElement(), "isHav"), "true");
    EXPECT_EQ(attributeText(child(s, "CJTX")->FirstChildElement(), "isHaved"), "true");
    EXPECT_EQ(text(child(child(s, "ONCEAGINSCENE"), "MORE")), "再来") << "captions come from the template";
}

TEST_F(SaveTest, CountersPairByNameAndListsOfOtherLengthsByPosition) {
    // Durable list one shorter: the missing counter (AllTotalSMKS) keeps the template's value.
    // Task and achievement lists shorter: the extra entries keep theirs.
    std::string shorter = shell_testing::permanentTemplate(3, 2, 1);
    // Searching from the start each time ends because the replacement does not contain the text
    // searched for. After both loops PermanentData.xml differs from the template throughout, so a
    // 0 or "false" in the merged save file must come from the save template.
    for (std::string from = "ZmFsc2U=", to = "dHJ1ZQ=="; shorter.find(from) != std::string::npos;)
        shorter.replace(shorter.find(from), from.size(), to);  // every switch "true"
    for (std::string from = "MA=="; shorter.find(from) != std::string::npos;)
        shorter.replace(shorter.find(from), from.size(), "Nw==");  // every number 7
    // The 33 characters are the whole element: 14 for the opening tag, 4 for the value and 15 for
    // the closing tag. It has to follow the loop above, since it looks for the value already
    // changed to 7.
    shorter.replace(shorter.find("<AllTotalSMKS>Nw==</AllTotalSMKS>"), 33, "");
    writeFile(permanentPath(), shorter);
    // Only the save file is installed. Installing PermanentData.xml as well would put the removed
    // counter back, and the merge would not meet the shorter list.
    ASSERT_TRUE(installDocument(kSaveFileName));
    ASSERT_TRUE(mergePermanentIntoSave());
    savestore::Document save;
    ASSERT_TRUE(loadDocument(save, savePath()));
    savestore::Element* totals = child(save.RootElement(), "TotalSingle");
    EXPECT_EQ(readNumber(child(totals, "ALLTotalCoin")), 7);
    EXPECT_EQ(readNumber(child(totals, "AllTotalSMKS")), 0);
    std::vector<std::string> tasks;
    for (savestore::Element* t = child(save.RootElement(), "RWTX")->FirstChildElement(); t;
         t = t->NextSiblingElement())
        tasks.push_back(attributeText(t, "isHav"));
    // The save file has four tasks and the durable list two. The first two take "true" from it and
    // the last two keep the template's "false".
    EXPECT_EQ(tasks, (std::vector<std::string>{"true", "true", "false", "false"}));

    // Durable list longer: the extra counter has no partner and runs into nothing.
    writeFile(permanentPath(), shell_testing::permanentTemplate(4));
    // Installing again clears the values that the first merge left, so a 7 from the first half
    // cannot be mistaken for a result of the second.
    ASSERT_TRUE(installDocument(kSaveFileName));
    savestore::Document longer;
    ASSERT_TRUE(loadDocument(longer, permanentPath()));
    // The counter c3 has no counter of its name in the save file. Its 55 must be dropped and must
    // not move on into another one, such as CurrentScore, while the 9 still finds AllTotalSMKS by
    // name.
    writeNumber(child(child(longer.RootElement(), "TotalData"), "c3"), 55);
    writeNumber(child(child(longer.RootElement(), "TotalData"), "AllTotalSMKS"), 9);
    ASSERT_TRUE(saveDocument(longer, permanentPath()));
    ASSERT_TRUE(mergePermanentIntoSave());
    ASSERT_TRUE(loadDocument(save, savePath()));
    totals = child(save.RootElement(), "TotalSingle");
    EXPECT_EQ(readNumber(child(totals, "CurrentScore")), 0);
    EXPECT_EQ(readNumber(child(totals, "AllTotalSMKS")), 9);
}

// The packaged templates with PermanentData.xml's first counter removed: each of the other 30
// keeps its own value.
TEST_F(SaveTest, ACounterMissingFromPermanentDataMovesNoOther) {
    for (const char* name : {kSaveFileName, kPermanentFileName})
        writeFile(package.file(name), readFile(std::string(DOVRAKEL_SOURCE_DIR "/Resources/") + name));
    ASSERT_TRUE(installDocument(kPermanentFileName));
    savestore::Document permanent;
    ASSERT_TRUE(loadDocument(permanent, permanentPath()));
    savestore::Element* list = child(permanent.RootElement(), "TotalData");
    std::vector<std::string> names;
    // Numbering from 100 ties each value to its counter: names[i] holds 100 + i. Were the lists
    // paired by position after the removal, names[0] would receive 101 and each later counter its
    // neighbour's number.
    int value = 100;
    for (savestore::Element* c = list->FirstChildElement(); c; c = c->NextSiblingElement()) {
        names.push_back(c->Name());
        writeNumber(c, value++);
    }
    // Fixes the number of counters in the packaged template, so that a walk which found no
    // counters could not pass the loop below by having nothing to compare.
    ASSERT_EQ(names.size(), 31u);
    list->DeleteChild(list->FirstChildElement());
    ASSERT_TRUE(saveDocument(permanent, permanentPath()));

    // The save file is installed and PermanentData.xml is not, since its install would restore the
    // counter just deleted and the gap would be gone before the merge.
    ASSERT_TRUE(installDocument(kSaveFileName));
    ASSERT_TRUE(mergePermanentIntoSave());
    savestore::Document save;
    ASSERT_TRUE(loadDocument(save, savePath()));
    savestore::Element* totals = child(save.RootElement(), "TotalSingle");
    EXPECT_EQ(readNumber(child(totals, names[0].c_str())), 0) << "the template's value";
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_EQ(readNumber(child(totals, names[i].c_str())), 100 + static_cast<int>(i)) << names[i];
    EXPECT_EQ(readNumber(child(totals, "CurrentFHtimes")), 0) << "per-run counters are not durable";
}

TEST_F(SaveTest, MissingAttributesInPermanentDataKeepTheTemplatesValues) {
    std::string p = shell_testing::permanentTemplate();
    p.replace(p.find("<FYLevel isSelected=\"ZmFsc2U=\" isUsed=\"ZmFsc2U=\""), 50, "<FYLevel");
    writeFile(permanentPath(), p);
    ASSERT_TRUE(installDocument(kSaveFileName));
    ASSERT_TRUE(mergePermanentIntoSave());
    savestore::Document save;
    ASSERT_TRUE(loadDocument(save, savePath()));
    EXPECT_EQ(attributeText(child(save.RootElement(), "FYLevel"), "isUsed"), "false");
    EXPECT_EQ(attributeNumber(child(save.RootElement(), "FYLevel"), "Totallevle"), 2);
}

TEST_F(SaveTest, UnreadablePermanentDataIsSetAsideAndReplacedByTheTemplate) {
    // The two broken files, an empty one and the template's first 200 bytes, are handled in the
    // same folder one after the other. The second therefore finds the name ".bad" taken and must
    // move on to ".bad.1".
    for (std::string broken : {std::string(""), shell_testing::permanentTemplate().substr(0, 200)}) {
        writeFile(permanentPath(), broken);
        // PermanentData.xml is not installed, so it is the merge itself that meets the broken
        // file, sets it aside and puts a readable one in its place.
        ASSERT_TRUE(installDocument(kSaveFileName));
        ASSERT_TRUE(mergePermanentIntoSave()) << "broken: '" << broken << "'";
        savestore::Document permanent;
        EXPECT_TRUE(loadDocument(permanent, permanentPath()));
    }
    EXPECT_EQ(readFile(permanentPath() + ".bad"), "") << "the first broken file is kept";
    EXPECT_EQ(readFile(permanentPath() + ".bad.1"), shell_testing::permanentTemplate().substr(0, 200))
        << "and the second does not overwrite it";
}

// ---------------------------------------------------------------- starts with unreadable documents

// What can stand where a document should be, and cannot be read.
struct BadDocument {
    const char* name;
    enum Kind { Folder, Fifo, Bytes } kind;
    // Used for the Bytes kind only; a folder gets its content in putBad, and a fifo has none.
    std::string bytes;
};

// The argument is the whole document from which the last case drops two bytes, the smallest damage
// in the list. The fifo stands for a different danger: opening one to read waits for a writer, so
// a start that simply opened it would hang. The document without a root is well-formed as far as
// it goes, but RootElement() would be null.
std::vector<BadDocument> badDocuments(const std::string& intact) {
    return {{"folder", BadDocument::Folder, ""},
            {"fifo", BadDocument::Fifo, ""},
            {"truncatedUtf8", BadDocument::Bytes,
             readFile(DOVRAKEL_SOURCE_DIR "/tests/shell/fixtures/PermanentData-truncated-utf8-overread.xml")},
            {"empty", BadDocument::Bytes, ""},
            {"garbage", BadDocument::Bytes, "\x01\x02 not <xml"},
            {"noRootElement", BadDocument::Bytes, "<?xml version=\"1.0\"?>\n<!-- nothing -->\n"},
            {"twoBytesCut", BadDocument::Bytes, intact.substr(0, intact.size() - 2)}};
}

void putBad(const BadDocument& bad, const std::string& path) {
    // The good document has to go first, since neither a folder nor a fifo can be created under a
    // name in use. This call removes a file or an empty folder, but throws on a folder that still
    // has something in it.
    std::filesystem::remove(path);
    if (bad.kind == BadDocument::Folder) {
        std::filesystem::create_directory(path);
        // The file inside lets isKept tell the original folder, moved with its content, from a new
        // one made under the same name.
        writeFile(path + "/inside", "kept");
    } else if (bad.kind == BadDocument::Fifo) {
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    } else {
        writeFile(path, bad.bytes);
    }
}

// The bad thing stands untouched at `path`.
bool isKept(const BadDocument& bad, const std::string& path) {
    struct stat info {};
    // lstat looks at the name itself and follows no symbolic link, so a link left in place of the
    // bad thing would not count as the thing kept.
    if (lstat(path.c_str(), &info) != 0) return false;
    if (bad.kind == BadDocument::Folder) return S_ISDIR(info.st_mode) && readFile(path + "/inside") == "kept";
    // The type is all that is compared here; reading a fifo would block the test.
    if (bad.kind == BadDocument::Fifo) return S_ISFIFO(info.st_mode);
    return S_ISREG(info.st_mode) && readFile(path) == bad.bytes;
}

// Play that leaves 1234 coins, the fourth submarine chosen and the second task done.
void playSome(savestore::Document& document, bool permanent) {
    savestore::Element* root = document.RootElement();
    // The flag chooses between the two names of the same list, so that one function makes the same
    // play in both documents.
    writeNumber(child(child(root, permanent ? "TotalData" : "TotalSingle"), "ALLTotalCoin"), 1234);
    setAttributeText(child(root, "CLLevel"), "isSelected", "true");
    setAttributeText(child(root, permanent ? "TaskData" : "RWTX")->FirstChildElement()->NextSiblingElement(),
                     "isHav", "true");
}

// The durable values of a document of the small templates, decoded, under names that are the same
// in both documents ("ALLTotalCoin", "CLLevel isSelected", "task 1 isHav").
std::map<std::string, std::string> durableValues(const savestore::Document& document, bool permanent) {
    const savestore::Element* root = document.RootElement();
    // A map keyed by name lets the tests compare two whole documents at once and replace a single
    // expected value, as the damage test does for the one it spoils.
    std::map<std::string, std::string> values;
    for (const char* counter : {"c0", "c1", "c2", "ALLTotalCoin", "AllTotalSMKS"})
        values[counter] =
            ruvoParseData(text(child(child(root, permanent ? "TotalData" : "TotalSingle"), counter)));
    for (const auto& [element, names] : shell_testing::durableAttributes())
        for (const char* name : names)
            values[std::string(element) + " " + name] = attributeText(child(root, element), name);
    const struct {
        const char *save, *permanent, *entry, *attribute;
    } lists[] = {{"RWTX", "TaskData", "task", "isHav"}, {"CJTX", "AchieveData", "achievement", "isHaved"}};
    // Entries are named by position, counted from 0 in each list, so the second entry of RWTX and
    // the second of TaskData are both "task 1 isHav".
    for (const auto& list : lists) {
        int position = 0;
        for (const savestore::Element* e =
                 child(root, permanent ? list.permanent : list.save)->FirstChildElement();
             e; e = e->NextSiblingElement())
            values[std::string(list.entry) + " " + std::to_string(position++) + " " + list.attribute] =
                attributeText(e, list.attribute);
    }
    return values;
}

// Play that changes every durable value of the small templates, the same in both documents.
void playEverything(savestore::Document& document, bool permanent) {
    savestore::Element* root = document.RootElement();
    // The counters get 100 to 104 in the order listed, so ALLTotalCoin holds 103. Different
    // numbers make a value that ends up in the wrong counter visible.
    int value = 100;
    for (const char* counter : {"c0", "c1", "c2", "ALLTotalCoin", "AllTotalSMKS"})
        writeNumber(child(child(root, permanent ? "TotalData" : "TotalSingle"), counter), value++);
    const char* ships[] = {"PTLevel", "FYLevel", "HJLevel", "CLLevel", "FHLevel", "SZLevel"};
    for (int i = 0; i < 6; ++i) {
        savestore::Element* ship = child(root, ships[i]);
        // Index 3 is CLLevel. Its "true" differs from the template's "false", so the damage test
        // can see this flag fall back when its own text is spoiled.
        setAttributeText(ship, "isSelected", i == 3 ? "true" : "false");
        setAttributeText(ship, "isUsed", i % 2 == 1 || i == 0 ? "true" : "false");
        setAttributeNumber(ship, "Totallevle", 20 + i);
        // The level runs from 1 to 5 and starts again: the first five ships get 1, 2, 3, 4 and 5,
        // and the sixth gets 1.
        setAttributeNumber(ship, "sefLevel", 1 + i % 5);
        setAttributeNumber(ship, "isFist", i % 2);
    }
    setAttributeText(child(root, "NLCLevel"), "isUsed", "true");
    setAttributeNumber(child(root, "NLCLevel"), "sefLevel", 2);
    setAttributeNumber(child(root, "XYXLevel"), "sefLevel", 4);
    setAttributeNumber(child(root, "SCFLevel"), "sefLevel", 5);
    savestore::Element* task = child(root, permanent ? "TaskData" : "RWTX")->FirstChildElement();
    // The second task must be the first one set to "true". The damage test searches for the first
    // isHav that holds this value and expects the loss under "task 1 isHav".
    for (int i = 0; task; ++i, task = task->NextSiblingElement())
        setAttributeText(task, "isHav", i == 1 || i == 3 ? "true" : "false");
    savestore::Element* achievement = child(root, permanent ? "AchieveData" : "CJTX")->FirstChildElement();
    for (int i = 0; achievement; ++i, achievement = achievement->NextSiblingElement())
        setAttributeText(achievement, "isHaved", i == 2 ? "true" : "false");
}

// The byte `offset` bytes after the first `marker` in the text becomes `bad`.
std::string damaged(std::string text, const std::string& marker, std::size_t offset, char bad) {
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) return "";  // fails the test below: the file would parse
    // The text is a copy, so the caller's string stays as it was. The offset counts from the
    // marker's first byte: "<ALLTotalCoin>" has 14 characters, so 15 hits the second character of
    // the stored value.
    text[at + offset] = bad;
    return text;
}

// Each case plays in a folder of its own, so the ".bad" files of one do not change the numbering
// in the next. A test calls playedBefore, spoils one or both documents, runs the start again and
// then asks expectValues whether the play or the template came through.
class UnreadableStart : public SaveTest {
protected:
    // A start in a folder of its own, then the play, made in both documents and saved as a pair.
    void playedBefore(const std::string& folder, void (*play)(savestore::Document&, bool) = playSome) {
        std::filesystem::create_directory(folder);
        // The folder must be set before the start, because the install and the two path methods
        // below all work in the folder this names.
        XMLRources = folder;
        ASSERT_TRUE(installAndMergeDocuments());
        savestore::Document save, permanent;
        ASSERT_TRUE(loadDocument(save, savePath()));
        ASSERT_TRUE(loadDocument(permanent, permanentPath()));
        play(save, false);
        play(permanent, true);
        ASSERT_TRUE(saveBothDocuments(save, permanent));
    }
    // The path is worked out at each call and not stored, since the folder changes with every case
    // of a loop.
    std::string savePath() const { return getXMLfilePath(kSaveFileName); }
    std::string permanentPath() const { return getXMLfilePath(kPermanentFileName); }
    // The values of the play above, or of the template, in both documents.
    void expectValues(bool played, const std::string& where) {
        // Checks just what playSome changes: the coins, the chosen submarine and the second task.
        // It fits no other play; without one the expected values are 0 and "false".
        savestore::Document save, permanent;
        ASSERT_TRUE(loadDocument(save, savePath())) << where;
        ASSERT_TRUE(loadDocument(permanent, permanentPath())) << where;
        EXPECT_EQ(readNumber(child(child(save.RootElement(), "TotalSingle"), "ALLTotalCoin")),
                  played ? 1234 : 0)
            << where;
        EXPECT_EQ(readNumber(child(child(permanent.RootElement(), "TotalData"), "ALLTotalCoin")),
                  played ? 1234 : 0)
            << where;
        EXPECT_EQ(attributeText(child(save.RootElement(), "CLLevel"), "isSelected"),
                  played ? "true" : "false")
            << where;
        EXPECT_EQ(attributeText(child(save.RootElement(), "RWTX")->FirstChildElement()->NextSiblingElement(),
                                "isHav"),
                  played ? "true" : "false")
            << where;
    }
};

TEST_F(UnreadableStart, LostPermanentDataIsRebuiltFromThePreviousSaveFile) {
    for (const BadDocument& bad : badDocuments(shell_testing::permanentTemplate())) {
        // The start also replaces the save file with its template, so the 1234 coins have to be
        // taken from the previous save file before that happens. Finding them in both documents
        // shows the order was kept.
        playedBefore(data.file(bad.name));
        putBad(bad, permanentPath());
        EXPECT_TRUE(installAndMergeDocuments()) << bad.name;
        expectValues(true, bad.name);
        EXPECT_TRUE(isKept(bad, permanentPath() + ".bad")) << bad.name;
    }
}

TEST_F(UnreadableStart, AnUnreadableSaveFileIsSetAsideAndReinstalled) {
    for (const BadDocument& bad : badDocuments(shell_testing::saveTemplate())) {
        // Here PermanentData.xml is whole and supplies the values. The unreadable save file must
        // still be moved aside, and not lost under the template that takes its place.
        playedBefore(data.file(bad.name));
        putBad(bad, savePath());
        EXPECT_TRUE(installAndMergeDocuments()) << bad.name;
        expectValues(true, bad.name);
        EXPECT_TRUE(isKept(bad, savePath() + ".bad")) << bad.name;
    }
}

TEST_F(UnreadableStart, WithBothUnreadableTheTemplateStartsAndEveryBadFileIsKept) {
    for (const BadDocument& bad : badDocuments(shell_testing::saveTemplate())) {
        playedBefore(data.file(bad.name));
        // Two bad starts in one folder. The first leaves template documents behind, putBad spoils
        // those again, and the second start must choose ".bad.1" because ".bad" is taken.
        for (const char* suffix : {".bad", ".bad.1"}) {
            putBad(bad, savePath());
            putBad(bad, permanentPath());
            EXPECT_TRUE(installAndMergeDocuments()) << bad.name;
            expectValues(false, bad.name);
            EXPECT_TRUE(isKept(bad, savePath() + suffix)) << bad.name << suffix;
            EXPECT_TRUE(isKept(bad, permanentPath() + suffix)) << bad.name << suffix;
        }
        EXPECT_TRUE(isKept(bad, permanentPath() + ".bad")) << bad.name << ": never overwritten";
    }
}

// PermanentData.xml lost and one byte of the save file damaged: the save file is set aside as
// before, and every value that the damage left whole comes back into both documents.
TEST_F(UnreadableStart, ADamagedSaveFileGivesUpOnlyTheValueItsDamageTouches) {
    // The first three cases hit a caption, a task's text and a label, which hold no durable value.
    // In the others the offset passes the opening quote or tag and one more character, so the byte
    // falls inside the encoded value: the marker for CLLevel has 21 characters and the offset is
    // 22.
    const struct {
        const char* name;
        std::string marker;
        std::size_t offset;
        char bad;
        const char* lost;  // the value that falls back to the template's; "" none
    } cases[] = {{"inACaption", "再来", 0, '\xff', ""},
                 {"inATaskText", "<taskString>", 12, '\x80', ""},
                 {"nulInALabel", "achievement", 3, '\0', ""},
                 {"inACounter", "<ALLTotalCoin>", 15, '\xff', "ALLTotalCoin"},
                 {"inAShipAttribute", "<CLLevel isSelected=\"", 22, '\xc3', "CLLevel isSelected"},
                 {"inATaskFlag", "isHav=\"dHJ1ZQ==", 8, '\xfe', "task 1 isHav"}};
    savestore::Document saveTemplate, permanentTemplate;
    ASSERT_TRUE(parseDocument(saveTemplate, shell_testing::saveTemplate()));
    ASSERT_TRUE(parseDocument(permanentTemplate, shell_testing::permanentTemplate()));
    const auto templateValues = durableValues(saveTemplate, false);
    // The fallback is looked up in the save template alone but expected in both documents, which
    // is right only while the two templates agree on the durable values.
    ASSERT_EQ(templateValues, durableValues(permanentTemplate, true));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        playedBefore(data.file(c.name), playEverything);
        savestore::Document save, permanent;
        ASSERT_TRUE(loadDocument(save, savePath()));
        // The expected values are read before the damage is done, and then just the one entry the
        // case names is set back to the template's.
        auto expected = durableValues(save, false);
        // If the play had changed nothing, values recovered from the file and values from the
        // template would look alike and the comparison below would prove nothing.
        ASSERT_NE(expected, templateValues);
        if (*c.lost) expected[c.lost] = templateValues.at(c.lost);

        const std::string bytes = damaged(readFile(savePath()), c.marker, c.offset, c.bad);
        writeFile(savePath(), bytes);
        ASSERT_FALSE(loadDocument(save, savePath())) << "the damage makes the file unreadable";
        // With PermanentData.xml gone, the damaged save file is the only source left for the
        // played values.
        std::filesystem::remove(permanentPath());
        ASSERT_TRUE(installAndMergeDocuments());

        EXPECT_EQ(readFile(savePath() + ".bad"), bytes) << "the damaged file is kept";
        ASSERT_TRUE(loadDocument(save, savePath()));
        ASSERT_TRUE(loadDocument(permanent, permanentPath()));
        EXPECT_EQ(durableValues(save, false), expected);
        EXPECT_EQ(durableValues(permanent, true), expected);
        EXPECT_EQ(text(child(child(save.RootElement(), "ONCEAGINSCENE"), "MORE")), "再来")
            << "the captions are the template's";
    }
}

TEST_F(SaveTest, TemporariesLeftByAStoppedSaveAreRemovedAtStart) {
    ASSERT_TRUE(installAndMergeDocuments());
    const std::string permanent = readFile(permanentPath());
    // The leftovers are cut to 100 bytes, like a save stopped halfway. The last check of the test
    // compares PermanentData.xml byte for byte, so a start that took a leftover for the document
    // would fail.
    for (const std::string& path : {savePath(), permanentPath()})
        writeFile(path + ".tmp", permanent.substr(0, 100));
    ASSERT_TRUE(installAndMergeDocuments());
    EXPECT_FALSE(fileExists(savePath() + ".tmp"));
    EXPECT_FALSE(fileExists(permanentPath() + ".tmp"));
    EXPECT_EQ(readFile(permanentPath()), permanent);
}

TEST_F(SaveTest, InstallWithoutATemplateOrAFolderLeavesWhatIsThere) {
    writeFile(savePath(), "<Save>kept</Save>");
    // With its template gone from the package the install has nothing to copy. It must notice this
    // before it touches the old save file, which is still there to be compared.
    std::remove(package.file(kSaveFileName).c_str());
    EXPECT_FALSE(installDocument(kSaveFileName));
    EXPECT_EQ(readFile(savePath()), "<Save>kept</Save>");

    // The install does not create a missing folder; it returns false and leaves no file.
    XMLRources = data.file("no-such-folder");
    EXPECT_FALSE(installDocument(kPermanentFileName));
    EXPECT_FALSE(fileExists(data.file("no-such-folder/PermanentData.xml")));
    XMLRources.clear();
    EXPECT_FALSE(installDocument(kPermanentFileName));
}

}  // namespace
