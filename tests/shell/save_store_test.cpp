// The value codec, atomic saves, install and the start-up merge.
#include <gtest/gtest.h>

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

TEST(Codec, EncodesStandardBase64) {
    struct Case {
        std::string plain, encoded;
    } cases[] = {{"", ""},         {"0", "MA=="},         {"10", "MTA="},  {"123", "MTIz"},
                 {"true", "dHJ1ZQ=="}, {"false", "ZmFsc2U="}, {"-42", "LTQy"}, {"2147483647", "MjE0NzQ4MzY0Nw=="}};
    for (const Case& c : cases) {
        EXPECT_EQ(ruvoSaveData(c.plain), c.encoded) << c.plain;
        EXPECT_EQ(ruvoParseData(c.encoded), c.plain) << c.encoded;
    }
}

TEST(Codec, DecodingStopsAtPaddingOrTheFirstForeignCharacter) {
    struct Case {
        std::string encoded, plain;
    } cases[] = {{"MTA=MTIz", "10"}, {"M", ""},       {"MA", "0"},      {"MTI", "12"},
                 {"MTIz\nMTIz", "123"}, {" MTIz", ""}, {"MT!z", "1"},   {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(ruvoParseData(c.encoded), c.plain) << c.encoded;
}

TEST(Codec, NumbersReadFromTheirLeadingDigits) {
    struct Case {
        std::string text;
        int value;
    } cases[] = {{"12ab", 12}, {"-7", -7}, {"+3", 3}, {"ab", 0}, {"", 0}, {"-", 0}, {"99999999999", 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(leadingInt(c.text), c.value) << c.text;
    EXPECT_EQ(itostring(-5), "-5");
    EXPECT_EQ(itostring(0), "0");
}

TEST_F(SaveTest, AtomicWriteReplacesTheFileOrLeavesTheOldOne) {
    std::string path = data.file("doc.xml");
    writeFile(path, "old");
    EXPECT_TRUE(writeFileAtomically(path, "new"));
    EXPECT_EQ(readFile(path), "new");
    EXPECT_FALSE(fileExists(path + ".tmp"));
    EXPECT_FALSE(writeFileAtomically(data.file("missing-folder/doc.xml"), "x"));
}

TEST_F(SaveTest, FirstStartInstallsBothAndTheMergeChangesNothing) {
    ASSERT_TRUE(installDocument(kSaveFileName));
    ASSERT_TRUE(installDocument(kPermanentFileName));
    ASSERT_TRUE(mergePermanentIntoSave());
    TiXmlDocument save;
    ASSERT_TRUE(loadDocument(save, savePath()));
    TiXmlDocument expected;
    expected.Parse(shell_testing::saveTemplate().c_str());
    TiXmlPrinter a, b;
    save.Accept(&a);
    expected.Accept(&b);
    EXPECT_EQ(a.Str(), b.Str());
    EXPECT_TRUE(fileExists(permanentPath()));
}

TEST_F(SaveTest, LaterStartBringsEveryDurableValueBack) {
    writeFile(permanentPath(), shell_testing::permanentTemplate());
    TiXmlDocument permanent;
    ASSERT_TRUE(loadDocument(permanent, permanentPath()));
    TiXmlElement* root = permanent.RootElement();
    writeNumber(child(child(root, "TotalData"), "ALLTotalCoin"), 1234);
    setAttributeText(child(root, "PTLevel"), "isSelected", "false");
    setAttributeText(child(root, "CLLevel"), "isSelected", "true");
    setAttributeNumber(child(root, "CLLevel"), "sefLevel", 3);
    setAttributeNumber(child(root, "SCFLevel"), "sefLevel", 2);
    setAttributeText(child(root, "NLCLevel"), "isUsed", "true");
    child(root, "TaskData")->FirstChildElement()->NextSiblingElement()->SetAttribute("isHav", "dHJ1ZQ==");
    child(root, "AchieveData")->FirstChildElement()->SetAttribute("isHaved", "dHJ1ZQ==");
    ASSERT_TRUE(saveDocument(permanent));
    writeFile(savePath(), "<Save><stale/></Save>");

    ASSERT_TRUE(installDocument(kSaveFileName));
    ASSERT_TRUE(installDocument(kPermanentFileName));  // present: left alone
    ASSERT_TRUE(mergePermanentIntoSave());

    TiXmlDocument save;
    ASSERT_TRUE(loadDocument(save, savePath()));
    TiXmlElement* s = save.RootElement();
    EXPECT_EQ(readNumber(child(child(s, "TotalSingle"), "ALLTotalCoin")), 1234);
    EXPECT_EQ(attributeText(child(s, "PTLevel"), "isSelected"), "false");
    EXPECT_EQ(attributeText(child(s, "CLLevel"), "isSelected"), "true");
    EXPECT_EQ(attributeNumber(child(s, "CLLevel"), "sefLevel"), 3);
    EXPECT_EQ(attributeNumber(child(s, "SCFLevel"), "sefLevel"), 2);
    EXPECT_EQ(attributeText(child(s, "NLCLevel"), "isUsed"), "true");
    TiXmlElement* task = child(s, "RWTX")->FirstChildElement();
    EXPECT_EQ(attributeText(task, "isHav"), "false");
    EXPECT_EQ(attributeText(task->NextSiblingElement(), "isHav"), "true");
    EXPECT_EQ(attributeText(child(s, "CJTX")->FirstChildElement(), "isHaved"), "true");
    EXPECT_EQ(text(child(child(s, "ONCEAGINSCENE"), "MORE")), "再来") << "captions come from the template";
}

TEST_F(SaveTest, ListsOfOtherLengthsArePairedByPosition) {
    // Durable list one shorter: the last durable counter (AllTotalSMKS) keeps the template's value.
    // Task and achievement lists shorter: the extra entries keep theirs.
    std::string shorter = shell_testing::permanentTemplate(3, 2, 1);
    for (std::string from = "ZmFsc2U=", to = "dHJ1ZQ=="; shorter.find(from) != std::string::npos;)
        shorter.replace(shorter.find(from), from.size(), to);  // every switch "true"
    for (std::string from = "MA=="; shorter.find(from) != std::string::npos;)
        shorter.replace(shorter.find(from), from.size(), "Nw==");  // every number 7
    shorter.replace(shorter.find("<AllTotalSMKS>Nw==</AllTotalSMKS>"), 33, "");
    writeFile(permanentPath(), shorter);
    ASSERT_TRUE(installDocument(kSaveFileName));
    ASSERT_TRUE(mergePermanentIntoSave());
    TiXmlDocument save;
    ASSERT_TRUE(loadDocument(save, savePath()));
    TiXmlElement* totals = child(save.RootElement(), "TotalSingle");
    EXPECT_EQ(readNumber(child(totals, "ALLTotalCoin")), 7);
    EXPECT_EQ(readNumber(child(totals, "AllTotalSMKS")), 0);
    std::vector<std::string> tasks;
    for (TiXmlElement* t = child(save.RootElement(), "RWTX")->FirstChildElement(); t; t = t->NextSiblingElement())
        tasks.push_back(attributeText(t, "isHav"));
    EXPECT_EQ(tasks, (std::vector<std::string>{"true", "true", "false", "false"}));

    // Durable list longer: the extra values run on into the per-run counters.
    writeFile(permanentPath(), shell_testing::permanentTemplate(4));
    ASSERT_TRUE(installDocument(kSaveFileName));
    TiXmlDocument longer;
    ASSERT_TRUE(loadDocument(longer, permanentPath()));
    TiXmlElement* last = child(longer.RootElement(), "TotalData")->LastChild()->ToElement();
    writeNumber(last, 55);
    ASSERT_TRUE(saveDocument(longer));
    ASSERT_TRUE(mergePermanentIntoSave());
    ASSERT_TRUE(loadDocument(save, savePath()));
    EXPECT_EQ(readNumber(child(child(save.RootElement(), "TotalSingle"), "CurrentScore")), 55);
}

TEST_F(SaveTest, MissingAttributesInPermanentDataKeepTheTemplatesValues) {
    std::string p = shell_testing::permanentTemplate();
    p.replace(p.find("<FYLevel isSelected=\"ZmFsc2U=\" isUsed=\"ZmFsc2U=\""), 50, "<FYLevel");
    writeFile(permanentPath(), p);
    ASSERT_TRUE(installDocument(kSaveFileName));
    ASSERT_TRUE(mergePermanentIntoSave());
    TiXmlDocument save;
    ASSERT_TRUE(loadDocument(save, savePath()));
    EXPECT_EQ(attributeText(child(save.RootElement(), "FYLevel"), "isUsed"), "false");
    EXPECT_EQ(attributeNumber(child(save.RootElement(), "FYLevel"), "Totallevle"), 2);
}

TEST_F(SaveTest, UnreadablePermanentDataIsSetAsideAndReplacedByTheTemplate) {
    for (std::string broken : {std::string(""), shell_testing::permanentTemplate().substr(0, 200)}) {
        writeFile(permanentPath(), broken);
        ASSERT_TRUE(installDocument(kSaveFileName));
        ASSERT_TRUE(mergePermanentIntoSave()) << "broken: '" << broken << "'";
        TiXmlDocument permanent;
        EXPECT_TRUE(loadDocument(permanent, permanentPath()));
    }
    EXPECT_EQ(readFile(permanentPath() + ".bad"), "") << "the first broken file is kept";
    EXPECT_EQ(readFile(permanentPath() + ".bad.1"), shell_testing::permanentTemplate().substr(0, 200))
        << "and the second does not overwrite it";
}

TEST_F(SaveTest, InstallWithoutATemplateOrAFolderLeavesWhatIsThere) {
    writeFile(savePath(), "<Save>kept</Save>");
    std::remove(package.file(kSaveFileName).c_str());
    EXPECT_FALSE(installDocument(kSaveFileName));
    EXPECT_EQ(readFile(savePath()), "<Save>kept</Save>");

    XMLRources = data.file("no-such-folder");
    EXPECT_FALSE(installDocument(kPermanentFileName));
    EXPECT_FALSE(fileExists(data.file("no-such-folder/PermanentData.xml")));
    XMLRources.clear();
    EXPECT_FALSE(installDocument(kPermanentFileName));
}

}  // namespace
