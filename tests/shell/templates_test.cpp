// The two packaged save-document templates: every screen reads them unchecked, and the start-up merge
// pairs their lists by position, so their structure, encodings and starting state are checked here.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Loads both XML templates afresh for each test and compares them with the tables below. A lookup
// usually runs through child(), then attribute() or textOf(), which turn a missing element into an
// empty string, then number() or word(), which decode base64; a gap in a document so ends as a
// failed expectation and not as a null dereference. The structure tests pin names, order and
// counts, and the later ones build on that shape when they index by position or call at() on a
// level map. The order of the tables is therefore part of what is checked.
const std::filesystem::path kResources =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Resources";

// The durable counters in merge order, then the per-run counters of the save file.
const std::vector<std::string> kDurableCounters = {
    "LJTotalFHTimes",      "LJTotalGetFHZTimes",  "LJTotalGetCLTimes",    "LJTotalGetBXTimes",
    "LJTotalGetZTQTimes",  "LJTotalZSW",          "HighGetCoin",          "HighScore",
    "HighScoreCoin",       "ALLTotalSCore",       "ALLTotalSpace",        "ALLTotalCoin",
    "AllTotalSMKS",        "TotalDianshu",        "TotalFHtimes",         "TotalScore",
    "Totallevel",          "Totalcoin",           "Totalspace",           "TotalZSW",
    "TotalUseSMKSFHnum",   "TotalgetFHZnum",      "TotalgetTGQnum",       "TotalgetCLnum",
    "TotalgetBXnum",       "TotalgetSMKSnum",     "TotalUSEfyqtKQFHZnum", "TotalUSEhjqKQTJQtnum",
    "TotalUSEclqtGetCoin", "TotalUSEfhqtGetCoin", "TotalUSEryqtGospace"};
// These follow the 31 durable counters in the save template and are absent from PermanentData, so
// TotalSingle has 42 children and TotalData 31. A counter that must outlive a run belongs in the
// list above, and in both templates.
const std::vector<std::string> kPerRunCounters = {"CurrentFHtimes",
                                                  "CurrentScore",
                                                  "Currentcoin",
                                                  "Currentspace",
                                                  "CurrentZSW",
                                                  "CurrentUseSMKSFHnum",
                                                  "CurrentUSEfyqtKQFHZnum",
                                                  "CurrentUSEhjqKQTJQtnum",
                                                  "CurrentUSEclqtGetCoin",
                                                  "CurrentUSEfhqtGetCoin",
                                                  "CurrentUSEryqtGospace"};

// The order carries meaning: entry 0 is the ship owned at the start, and entry i has unlock price
// i - 1 and unlock rank 2i in the tests below. Reordering the names shifts all of these.
const std::vector<std::string> kShips = {"PTLevel", "FYLevel", "HJLevel", "CLLevel", "FHLevel", "SZLevel"};
// Asked of the ships in both templates. UnlockCoin is not listed because the tests ask for it in
// the save template alone.
const std::vector<std::string> kShipAttributes = {"isSelected", "isUsed", "Totallevle", "sefLevel", "isFist"};

// Every caption a screen looks up, by group.
const std::vector<std::pair<std::string, std::vector<std::string>>> kCaptions = {
    {"MainSceneZ", {"GAMES", "SJ", "RW", "SD", "ZZ"}},
    {"ROLLTITLES",
     {"RUN0", "RUN1", "RUN2", "RUN3", "RUN4", "RUN5", "RUN6", "RUN7", "RUN8", "RUN9", "RUN10", "RUN11",
      "RUN12", "RUN13"}},
    {"OUT", {"OK", "CANCLE", "OUTOR", "TITLE0", "TITLE1", "TITLE2", "TITLE3", "TITLE4"}},
    {"UpdateSceneZ", {"BACK", "LEVEL", "JIESUO", "ATTRIBUTE"}},
    {"VERSION", {"WHO", "GAMEVERSION", "PLAN", "PRJ", "ART", "MUSIC", "OWN", "CONNECT", "EMAIN"}},
    {"UPDATESCENE", {"LEVELJS", "LEVEL0", "LEVEL1", "LEVEL2", "LEVEL3", "LEVEL4", "LEVEL5"}},
    {"ONCEAGINSCENE",
     {"AGIN", "LEVEL", "PAGE", "CURRENTTASK", "BEST", "THISCURRENT", "MORE", "SHARE", "BACK"}},
    {"PASESCENE", {"LEVEL", "CURRENTTASK", "OUT", "RESTART", "GO", "TITLE"}},
    {"TASKCOMPLE", {"BACK", "ACOUNT"}},
    {"CCONGRATION",
     {"CURRENT", "TITLE", "BACK", "GOLEVEL", "LEVEL2", "LEVEL3", "LEVEL4", "LEVEL5", "LEVEL6"}},
    {"COINSHOP", {"BTITLE", "BACK", "MOREJIFEN"}},
    {"TASK", {"BACK", "TASKCURRENT", "TASKHAVED", "CHENGJIU", "SEFTOTAL"}},
    {"CJ", {"num2", "num3", "num4", "num5", "num6", "num7", "num8", "num9", "num10", "num11"}},
    {"GAMEMAIN", {"BESTTITLE"}},
    {"REVIVE", {"LIVE", "SKIP"}}};

// Serves as list length and as highest task type, so the threshold table indexed by type needs
// kTaskCount + 1 = 61 entries.
constexpr int kTaskCount = 60;
constexpr int kAchievementCount = 35;
// Levels count from 0, so an owner has six level elements, while the price tables hold five
// entries and begin at level 1.
constexpr int kTopLevel = 5;

// ---------------------------------------------------------------- small readers

/// Strict standard base64: whole groups of four, "=" only as trailing padding.
std::optional<std::string> decode64(const std::string& text) {
    // A character's position is its six-bit value: "A" is 0 and "/" is 63.
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Refusing empty text here also keeps text.size() - 2 below from wrapping round, as at least
    // four characters remain.
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    // At most two "=" are stripped. "M===" keeps one of them, and the alphabet lookup then refuses
    // it, as it does an "=" in the middle.
    std::size_t end = text.size();
    while (end > text.size() - 2 && text[end - 1] == '=') --end;
    std::string out;
    // Example: "MTA=" gives the values 12, 19 and 0. After two of them 12 bits are held, and the
    // top eight are 49, "1". The third makes 10 held bits, and the top eight are 48, "0". The
    // result is "10", and the last two bits are dropped.
    unsigned bits = 0;
    int held = 0;
    for (std::size_t i = 0; i < end; ++i) {
        const std::size_t value = alphabet.find(text[i]);
        if (value == std::string::npos) return std::nullopt;
        // Bytes already written stay in the upper bits and are shifted out in time. Unsigned
        // arithmetic makes that well defined, and the mask below cuts them off.
        bits = (bits << 6) | static_cast<unsigned>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out += static_cast<char>((bits >> held) & 0xFF);
        }
    }
    return out;
}

/// Decimal text exactly as the game writes an integer: optional "-", digits, no padding.
bool isDecimal(const std::string& text) {
    // The limit counts the sign too, so "-999999999" is the longest negative number that passes.
    if (text.empty() || text.size() > 10) return false;
    const std::size_t start = text[0] == '-' ? 1 : 0;
    // A lone "-" has no digits. Without this line all_of would accept the empty range after the
    // sign.
    if (start == text.size()) return false;
    if (!std::all_of(text.begin() + start, text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // A leading zero is allowed when it is the sole digit: "0" passes and "007" fails.
    return text.size() - start == 1 || text[start] != '0';
}

std::string textOf(const tinyxml2::XMLElement* element) {
    // GetText() gives null when the element does not begin with text, and a std::string must not
    // be built from null.
    const char* text = element ? element->GetText() : nullptr;
    return text ? text : "";
}

std::string attribute(const tinyxml2::XMLElement* element, const char* name) {
    // A missing attribute and an empty one look the same to callers, so the tests for mere
    // presence call Attribute() directly.
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

/// The decoded word of a base64 text; "<invalid>" when it is not base64.
std::string word(const std::string& stored) {
    // The marker contains "<", so isDecimal() refuses it and it equals none of the expected words.
    return decode64(stored).value_or("<invalid>");
}

/// The integer a base64 number holds; fails the test and gives -1 when it holds none.
long number(const std::string& stored) {
    const std::string decoded = word(stored);
    // The check comes before stol, which would throw on text without a number and would read "12x"
    // as 12.
    if (!isDecimal(decoded)) {
        ADD_FAILURE() << "'" << stored << "' is not a base64 number";
        return -1;
    }
    return std::stol(decoded);
}

tinyxml2::XMLElement* child(tinyxml2::XMLElement* parent, const std::string& name) {
    return parent ? parent->FirstChildElement(name.c_str()) : nullptr;
}

std::vector<tinyxml2::XMLElement*> children(tinyxml2::XMLElement* parent) {
    // Keeps document order, which the pairing by position rests on, and skips comments and text
    // nodes. Null gives an empty list, and a loop over that checks nothing, so a test that needs
    // entries has to assert the size or the names.
    std::vector<tinyxml2::XMLElement*> out;
    if (!parent) return out;
    for (tinyxml2::XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement())
        out.push_back(e);
    return out;
}

std::vector<std::string> names(const std::vector<tinyxml2::XMLElement*>& elements) {
    // Comparing the result with a list catches a missing, extra or misplaced child in one step.
    std::vector<std::string> out;
    for (const tinyxml2::XMLElement* e : elements) out.push_back(e->Value());
    return out;
}

/// The level children of a submarine or attribute element, by decoded id.
std::map<long, tinyxml2::XMLElement*> levels(tinyxml2::XMLElement* element) {
    // Keyed by id, so the level elements may stand in any order in the file.
    std::map<long, tinyxml2::XMLElement*> out;
    for (tinyxml2::XMLElement* level : children(element)) {
        EXPECT_STREQ(level->Value(), "level");
        // emplace keeps the first element of a repeated id and reports false, which fails the
        // test. An id that cannot be decoded fails inside number() and is filed under -1.
        EXPECT_TRUE(out.emplace(number(attribute(level, "id")), level).second)
            << element->Value() << " repeats a level id";
    }
    return out;
}

long levelNumber(tinyxml2::XMLElement* level, const char* name) {
    // A missing level child passes through as empty text, so it fails the test in number() and
    // gives -1.
    return number(textOf(child(level, name)));
}

bool hasChinese(const std::string& text) {
    // Looks for one byte outside ASCII, so a caption mixing Chinese with digits passes. The cast
    // is needed where char is signed: the first UTF-8 byte of a Chinese character may be 0xE4,
    // which would otherwise compare as -28.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}
bool isEnglish(const std::string& text) {
    // The empty case is tested apart because all_of is true for an empty range. The accepted range
    // is printable ASCII including the space, so a line break fails.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// ---------------------------------------------------------------- fixture

class TemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // kResources climbs from this source file through shell and tests to the project root. A
        // failed ASSERT in SetUp keeps the test body from running, so the tests may use both roots
        // unchecked.
        ASSERT_EQ(save_.LoadFile((kResources / "comvarneskdovrakel.xml").c_str()), tinyxml2::XML_SUCCESS)
            << "save template: " << save_.ErrorStr();
        ASSERT_EQ(permanent_.LoadFile((kResources / "PermanentData.xml").c_str()), tinyxml2::XML_SUCCESS)
            << "PermanentData template: " << permanent_.ErrorStr();
        save = save_.RootElement();
        permanent = permanent_.RootElement();
        ASSERT_NE(save, nullptr);
        ASSERT_NE(permanent, nullptr);
    }

    // Borrowed from the documents below: these pointers are valid while the fixture lives and must
    // not be deleted.
    tinyxml2::XMLElement* save = nullptr;
    tinyxml2::XMLElement* permanent = nullptr;

private:
    // Owns every node the tests touch. Each test gets its own fixture, so nothing one test did to
    // a tree could reach another.
    tinyxml2::XMLDocument save_;
    tinyxml2::XMLDocument permanent_;
};

// ---------------------------------------------------------------- structure

TEST_F(TemplatesTest, BothTemplatesDeclareUtf8) {
    for (tinyxml2::XMLElement* root : {save, permanent}) {
        // The declaration must be the very first node; ToDeclaration() gives null for anything
        // else, even a comment.
        const tinyxml2::XMLDeclaration* declaration = root->GetDocument()->FirstChild()->ToDeclaration();
        ASSERT_NE(declaration, nullptr);
        EXPECT_STREQ(declaration->Value(), "xml version=\"1.0\" encoding=\"UTF-8\"");
    }
}

TEST_F(TemplatesTest, CountersStandInTheSameOrderInBothTemplates) {
    // The save template's list is the durable one with the per-run counters appended, so the first
    // 31 positions match PermanentData one to one.
    std::vector<std::string> single = kDurableCounters;
    single.insert(single.end(), kPerRunCounters.begin(), kPerRunCounters.end());
    EXPECT_EQ(names(children(child(save, "TotalSingle"))), single);
    EXPECT_EQ(names(children(child(permanent, "TotalData"))), kDurableCounters);
}

TEST_F(TemplatesTest, TaskAndAchievementListsPairByPosition) {
    const auto tasks = children(child(save, "RWTX"));
    const auto taskFlags = children(child(permanent, "TaskData"));
    // Fatal on a mismatch because types is indexed up to kTaskCount - 1 below.
    ASSERT_EQ(tasks.size(), std::size_t(kTaskCount));
    EXPECT_EQ(taskFlags.size(), tasks.size());
    std::vector<long> types;
    for (tinyxml2::XMLElement* task : tasks) {
        EXPECT_STREQ(task->Value(), "task");
        types.push_back(number(attribute(task, "id")));
    }
    // Tasks may stand in any order. After sorting, the ids must read 1 to 60, so a repeat shows as
    // a shift: 1, 2, 2, 4 fails at type 3.
    std::sort(types.begin(), types.end());
    for (int type = 1; type <= kTaskCount; ++type)
        EXPECT_EQ(types[type - 1], type) << "every task type appears once";
    for (tinyxml2::XMLElement* flag : taskFlags) EXPECT_NE(flag->Attribute("isHav"), nullptr);

    const auto achievements = children(child(save, "CJTX"));
    const auto grants = children(child(permanent, "AchieveData"));
    ASSERT_EQ(achievements.size(), std::size_t(kAchievementCount));
    EXPECT_EQ(grants.size(), achievements.size());
    // Achievements, unlike tasks, must stand in id order: position 0 holds id 1 and position 34
    // holds id 35.
    for (int i = 0; i < kAchievementCount; ++i) {
        EXPECT_STREQ(achievements[i]->Value(), "achieve");
        EXPECT_EQ(number(attribute(achievements[i], "id")), i + 1) << "ids ascend from 1";
    }
    for (tinyxml2::XMLElement* grant : grants) EXPECT_NE(grant->Attribute("isHaved"), nullptr);
}

TEST_F(TemplatesTest, TasksAndAchievementsCarryWhatTheirReadersUse) {
    for (tinyxml2::XMLElement* task : children(child(save, "RWTX"))) {
        for (const char* name : {"id", "isHav"}) EXPECT_NE(task->Attribute(name), nullptr) << name;
        // The comparison is exact, so an added or reordered child fails too.
        EXPECT_EQ(names(children(task)), (std::vector<std::string>{"taskString", "taskStringY", "value"}));
    }
    for (tinyxml2::XMLElement* achievement : children(child(save, "CJTX"))) {
        for (const char* name : {"id", "isHaved"}) EXPECT_NE(achievement->Attribute(name), nullptr) << name;
        EXPECT_EQ(names(children(achievement)), (std::vector<std::string>{"label", "labelY"}));
    }
}

TEST_F(TemplatesTest, SubmarinesAndAttributesHoldALevelForEveryUpgradeLevel) {
    struct Owner {
        std::string element;
        std::vector<std::string> attributes;
        std::vector<std::string> levelChildren;
    };
    std::vector<Owner> owners;
    // A copy, so that UnlockCoin is asked for here without becoming a demand on PermanentData.
    std::vector<std::string> shipAttributes = kShipAttributes;
    shipAttributes.push_back("UnlockCoin");
    for (const std::string& ship : kShips)
        owners.push_back({ship, shipAttributes, {"xGuo", "coin", "effect", "effectY"}});
    // The child names shift meaning between owners. On a ship "coin" is the price of the level; on
    // NLCLevel and XYXLevel it is the value the level grants, and the price is in "sjCoin".
    owners.push_back({"NLCLevel", {"isUsed", "sefLevel"}, {"coin", "sjCoin", "effect", "effectY"}});
    owners.push_back({"XYXLevel", {"sefLevel"}, {"coin", "sjCoin", "effect", "effectY"}});
    owners.push_back({"SCFLevel", {"sefLevel"}, {"sjCoin", "effect", "effectY"}});

    for (const Owner& owner : owners) {
        SCOPED_TRACE(owner.element);
        tinyxml2::XMLElement* element = child(save, owner.element);
        ASSERT_NE(element, nullptr);
        for (const std::string& name : owner.attributes)
            EXPECT_NE(element->Attribute(name.c_str()), nullptr) << name;
        const auto byId = levels(element);
        // Together with the loop over 0 to 5 this excludes extra levels: six entries, and each of
        // the six ids present.
        EXPECT_EQ(byId.size(), std::size_t(kTopLevel + 1));
        for (int id = 0; id <= kTopLevel; ++id) {
            // Fatal, because at() below would throw for a missing level.
            ASSERT_EQ(byId.count(id), 1u) << "level " << id;
            EXPECT_EQ(names(children(byId.at(id))), owner.levelChildren) << "level " << id;
        }
    }
}

TEST_F(TemplatesTest, PermanentDataHoldsEveryValueTheMergeCopies) {
    for (const std::string& ship : kShips) {
        tinyxml2::XMLElement* element = child(permanent, ship);
        ASSERT_NE(element, nullptr) << ship;
        for (const std::string& name : kShipAttributes)
            EXPECT_NE(element->Attribute(name.c_str()), nullptr) << ship << " " << name;
    }
    // NLCLevel is the one attribute element that also needs isUsed; the loop below asks all three
    // for sefLevel.
    ASSERT_NE(child(permanent, "NLCLevel"), nullptr);
    EXPECT_NE(child(permanent, "NLCLevel")->Attribute("isUsed"), nullptr);
    for (const char* name : {"NLCLevel", "XYXLevel", "SCFLevel"}) {
        ASSERT_NE(child(permanent, name), nullptr) << name;
        EXPECT_NE(child(permanent, name)->Attribute("sefLevel"), nullptr) << name;
    }
}

TEST_F(TemplatesTest, SaveFileHoldsEveryCaptionTheScreensShow) {
    for (const auto& [group, captions] : kCaptions) {
        tinyxml2::XMLElement* element = child(save, group);
        ASSERT_NE(element, nullptr) << group;
        for (const std::string& caption : captions) {
            // A missing caption reads as empty text and so fails the same check as an untranslated
            // one.
            const std::string text = textOf(child(element, caption));
            EXPECT_TRUE(hasChinese(text))
                << group << "/" << caption << " should be a Chinese caption: '" << text << "'";
        }
    }
}

TEST_F(TemplatesTest, EveryValueElementHoldsText) {
    // Writers replace the value of an element's first child node, so no value element may be empty.
    std::vector<tinyxml2::XMLElement*> pending = {save, child(permanent, "TotalData")};
    while (!pending.empty()) {
        tinyxml2::XMLElement* element = pending.back();
        pending.pop_back();
        const auto inner = children(element);
        // An element with child elements is a container: its children are queued and it needs no
        // text of its own.
        if (!inner.empty()) {
            pending.insert(pending.end(), inner.begin(), inner.end());
            continue;
        }
        // Text further down is not enough. A comment in front of it would be the first child, and
        // fails here.
        const tinyxml2::XMLNode* first = element->FirstChild();
        EXPECT_TRUE(first && first->ToText() && !std::string(first->Value()).empty())
            << "<" << element->Value() << "> under <" << element->Parent()->ToElement()->Name()
            << "> has no text";
    }
}

// ---------------------------------------------------------------- encodings

TEST_F(TemplatesTest, EveryStoredValueDecodesAsItsEncodingSays) {
    enum class Encoding { Number, Switch, ZeroOne };
    // Lists every attribute name allowed in either template. A new attribute must be entered here
    // with its encoding, or the walk below reports it.
    const std::map<std::string, Encoding> attributes = {
        {"id", Encoding::Number},         {"Totallevle", Encoding::Number}, {"sefLevel", Encoding::Number},
        {"UnlockCoin", Encoding::Number}, {"isSelected", Encoding::Switch}, {"isUsed", Encoding::Switch},
        {"isHav", Encoding::Switch},      {"isHaved", Encoding::Switch},    {"isFist", Encoding::ZeroOne}};
    // ASSERT_TRUE returns from the lambda alone, so a bad value skips its own switch and the walk
    // goes on to report the rest.
    const auto check = [](const std::string& where, const std::string& stored, Encoding encoding) {
        const std::optional<std::string> decoded = decode64(stored);
        ASSERT_TRUE(decoded) << where << ": '" << stored << "' is not standard base64";
        switch (encoding) {
            case Encoding::Number:
                EXPECT_TRUE(isDecimal(*decoded)) << where << " holds '" << *decoded << "'";
                break;
            case Encoding::Switch:
                EXPECT_TRUE(*decoded == "true" || *decoded == "false")
                    << where << " holds '" << *decoded << "'";
                break;
            case Encoding::ZeroOne:
                EXPECT_TRUE(*decoded == "0" || *decoded == "1") << where << " holds '" << *decoded << "'";
                break;
        }
    };

    for (tinyxml2::XMLElement* root : {save, permanent}) {
        std::vector<tinyxml2::XMLElement*> pending = {root};
        while (!pending.empty()) {
            tinyxml2::XMLElement* element = pending.back();
            pending.pop_back();
            const std::string name = element->Value();
            // The root's parent is the document, for which ToElement() gives null; its parent name
            // is then left empty.
            const tinyxml2::XMLElement* above = element->Parent()->ToElement();
            const std::string parent = above ? above->Name() : "";
            const std::string where = parent + "/" + name;
            for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
                const auto known = attributes.find(a->Name());
                if (known == attributes.end())
                    ADD_FAILURE() << where << " has an attribute nobody reads: " << a->Name();
                else
                    check(where + "@" + a->Name(), a->Value(), known->second);
            }
            // Counters are recognised by their parent, since their names vary, and the numbers
            // inside levels by their own name.
            if (parent == "TotalSingle" || parent == "TotalData" || name == "xGuo" || name == "coin" ||
                name == "sjCoin")
                check(where, textOf(element), Encoding::Number);
            // Task goals are stored as plain digits, unlike the other numbers, so they bypass the
            // base64 check.
            if (name == "value") {
                EXPECT_TRUE(isDecimal(textOf(element))) << where << " is a plain number";
            }
            const auto inner = children(element);
            pending.insert(pending.end(), inner.begin(), inner.end());
        }
    }
}

// ---------------------------------------------------------------- starting state

TEST_F(TemplatesTest, BothTemplatesStartAFreshGame) {
    for (auto [root, counters] : {std::pair{save, "TotalSingle"}, std::pair{permanent, "TotalData"}}) {
        SCOPED_TRACE(root->Value());
        // Totallevel starts at 1 and every other counter at 0, in both templates.
        for (tinyxml2::XMLElement* counter : children(child(root, counters)))
            EXPECT_EQ(number(textOf(counter)), std::string(counter->Value()) == "Totallevel" ? 1 : 0)
                << counter->Value();
        for (std::size_t i = 0; i < kShips.size(); ++i) {
            tinyxml2::XMLElement* ship = child(root, kShips[i]);
            // The first entry of kShips is both selected and usable from the start, and the other
            // five are neither.
            const std::string owned = i == 0 ? "true" : "false";
            EXPECT_EQ(word(attribute(ship, "isSelected")), owned) << kShips[i];
            EXPECT_EQ(word(attribute(ship, "isUsed")), owned) << kShips[i];
            EXPECT_EQ(word(attribute(ship, "isFist")), "0") << kShips[i];
            EXPECT_EQ(number(attribute(ship, "sefLevel")), 0) << kShips[i];
        }
        // The energy bar opens with the first special submarine.
        EXPECT_EQ(word(attribute(child(root, "NLCLevel"), "isUsed")), "false");
        for (const char* name : {"NLCLevel", "XYXLevel", "SCFLevel"})
            EXPECT_EQ(number(attribute(child(root, name), "sefLevel")), 0) << name;
    }
    for (tinyxml2::XMLElement* task : children(child(save, "RWTX")))
        EXPECT_EQ(word(attribute(task, "isHav")), "false");
    for (tinyxml2::XMLElement* task : children(child(permanent, "TaskData")))
        EXPECT_EQ(word(attribute(task, "isHav")), "false");
    for (tinyxml2::XMLElement* a : children(child(save, "CJTX")))
        EXPECT_EQ(word(attribute(a, "isHaved")), "false");
    for (tinyxml2::XMLElement* a : children(child(permanent, "AchieveData")))
        EXPECT_EQ(word(attribute(a, "isHaved")), "false");
}

TEST_F(TemplatesTest, FirstStartMergeLeavesTheSaveTemplateAsItIs) {
    // On a first start PermanentData.xml is the template itself; copying it over must change nothing.
    const auto durable = children(child(permanent, "TotalData"));
    // The loop stops at the shorter list, which is the durable one when the counter test holds.
    // The per-run counters after it have no partner and are not compared.
    const auto single = children(child(save, "TotalSingle"));
    for (std::size_t i = 0; i < durable.size() && i < single.size(); ++i)
        EXPECT_EQ(textOf(durable[i]), textOf(single[i])) << durable[i]->Value();
    // Compares the stored text and not the decoded value, so even two encodings of one value would
    // count as a change.
    for (const std::string& ship : kShips)
        for (const std::string& name : kShipAttributes)
            EXPECT_EQ(attribute(child(permanent, ship), name.c_str()),
                      attribute(child(save, ship), name.c_str()))
                << ship << " " << name;
    EXPECT_EQ(attribute(child(permanent, "NLCLevel"), "isUsed"),
              attribute(child(save, "NLCLevel"), "isUsed"));
    for (const char* name : {"NLCLevel", "XYXLevel", "SCFLevel"})
        EXPECT_EQ(attribute(child(permanent, name), "sefLevel"), attribute(child(save, name), "sefLevel"));
}

// ---------------------------------------------------------------- values

TEST_F(TemplatesTest, ChargedPricesAgreeWithTheShownPrices) {
    // The upgrade screen shows fixed price tables but charges what the save file holds.
    struct Shown {
        const char* element;
        const char* price;  // the level child the upgrade charges
        std::vector<long> prices;
    };
    // PTLevel and SZLevel have no row, so their level prices are not compared.
    const std::vector<Shown> upgrades = {{"FYLevel", "coin", {1000, 2000, 4000, 6000, 10000}},
                                         {"HJLevel", "coin", {2000, 4000, 6000, 8000, 15000}},
                                         {"CLLevel", "coin", {2000, 5000, 8000, 15000, 20000}},
                                         {"FHLevel", "coin", {2000, 5000, 8000, 15000, 20000}},
                                         {"NLCLevel", "sjCoin", {5000, 8000, 15000, 20000, 30000}},
                                         {"XYXLevel", "sjCoin", {4000, 8000, 12000, 20000, 25000}},
                                         {"SCFLevel", "sjCoin", {8000, 15000, 25000, 40000, 60000}}};
    for (const Shown& shown : upgrades) {
        const auto byId = levels(child(save, shown.element));
        // Prices start at level 1 and the vector at 0. For FYLevel, level 3 must charge prices[2],
        // which is 4000.
        for (int level = 1; level <= kTopLevel; ++level)
            EXPECT_EQ(levelNumber(byId.at(level), shown.price), shown.prices[level - 1])
                << shown.element << " level " << level;
    }
    const std::vector<long> unlockPrices = {5000, 15000, 30000, 50000, 100000};
    // Starts at 1 because the ship at index 0 is owned from the start. The last one, SZLevel at
    // index 5, must cost unlockPrices[4], which is 100000.
    for (std::size_t i = 1; i < kShips.size(); ++i)
        EXPECT_EQ(number(attribute(child(save, kShips[i]), "UnlockCoin")), unlockPrices[i - 1]) << kShips[i];
}

TEST_F(TemplatesTest, SubmarinesUnlockAtTheRanksThatAnnounceThem) {
    // The rank-up dialog names submarine i at rank 2i, and achievements 1 to 5 share those windows.
    for (std::size_t i = 1; i < kShips.size(); ++i) {
        // FYLevel at index 1 needs 2, and SZLevel at index 5 needs 10.
        EXPECT_EQ(number(attribute(child(save, kShips[i]), "Totallevle")), long(2 * i)) << kShips[i];
    }
}

TEST_F(TemplatesTest, ShipSkillValuesSuitTheirSkills) {
    // Timed skills start blinking 2 s before their end; the rocket dash hands the submarine back at
    // travel D - 50, which a boost frame (5/3 travel) only meets when D is a multiple of 50.
    for (const char* ship : {"FYLevel", "CLLevel", "FHLevel", "HJLevel"}) {
        SCOPED_TRACE(ship);
        const bool dash = std::string(ship) == "HJLevel";
        const auto byId = levels(child(save, ship));
        // Reset for each ship, so that levels are compared within one ship. Zero lets any positive
        // level 0 value pass.
        long previous = 0;
        for (int level = 0; level <= kTopLevel; ++level) {
            const long value = levelNumber(byId.at(level), "xGuo");
            if (dash) {
                // Together with the next check this makes 100 the smallest dash; 50 itself would
                // put the hand-back at travel 0.
                EXPECT_GT(value, 50) << "level " << level;
                EXPECT_EQ(value % 50, 0) << "level " << level;
            } else {
                // At 2 s or less the blinking would have to begin at or before the start, so the
                // smallest whole value allowed is 3.
                EXPECT_GT(value, 2) << "level " << level;
            }
            // Equal values pass, so a level may leave the skill as it was.
            EXPECT_GE(value, previous) << "an upgrade never shortens the skill, level " << level;
            previous = value;
        }
    }
}

TEST_F(TemplatesTest, AttributeValuesImproveWithEachLevel) {
    const auto energy = levels(child(save, "NLCLevel"));
    const auto luck = levels(child(save, "XYXLevel"));
    for (int level = 0; level <= kTopLevel; ++level) {
        // Charges must fall strictly from level to level and stay above 0, so with whole numbers
        // level 0 has to be at least 6.
        const long charge = levelNumber(energy.at(level), "coin");
        EXPECT_GT(charge, 0) << "the charge bar divides by it, level " << level;
        if (level > 0) {
            EXPECT_LT(charge, levelNumber(energy.at(level - 1), "coin")) << "level " << level;
        }
        // Chances must rise strictly within 0 to 99, so level 0 can be at most 94 and level 5 is
        // at least 5.
        const long chance = levelNumber(luck.at(level), "coin");
        EXPECT_GE(chance, 0);
        EXPECT_LT(chance, 100) << "a percent below certainty, level " << level;
        if (level > 0) {
            EXPECT_GT(chance, levelNumber(luck.at(level - 1), "coin")) << "level " << level;
        }
    }
}

TEST_F(TemplatesTest, TaskGoalsMatchTheEvaluatorThresholds) {
    // Index = task type; the number each type's completion test compares with.
    const long thresholds[kTaskCount + 1] = {
        0,     100,   1,   1000,  2000, 1000, 3,    200,   5,     500,   300,  5,     500,  1500, 2000, 10,
        1000,  2000,  3,   750,   500,  10,   5000, 5,     10,    5000,  4,    2000,  1000, 50,   5,    5,
        8000,  2000,  15,  10000, 2000, 5,    2500, 10000, 5,     3000,  2000, 20,    5000, 20,   75,   20000,
        20000, 20000, 100, 5,     8000, 40,   30,   30000, 50000, 50000, 8,    50000, 10000};
    for (tinyxml2::XMLElement* task : children(child(save, "RWTX"))) {
        const long type = number(attribute(task, "id"));
        // These two stop the test before the table is read outside its bounds; number() gives -1
        // for an id it cannot decode.
        ASSERT_GE(type, 1);
        ASSERT_LE(type, kTaskCount);
        // Compared as text, so the stored goal must be written exactly so: type 15 needs "10", and
        // "010" fails.
        EXPECT_EQ(textOf(child(task, "value")), std::to_string(thresholds[type])) << "task type " << type;
    }
}

TEST_F(TemplatesTest, TextsComeInChineseAndEnglish) {
    // Gathers each element with the names of its Chinese and English children, so one loop can
    // check tasks, achievements and levels alike.
    std::vector<std::pair<tinyxml2::XMLElement*, std::pair<const char*, const char*>>> texts;
    for (tinyxml2::XMLElement* task : children(child(save, "RWTX")))
        texts.push_back({task, {"taskString", "taskStringY"}});
    for (tinyxml2::XMLElement* a : children(child(save, "CJTX"))) texts.push_back({a, {"label", "labelY"}});
    for (const char* owner : {"PTLevel", "FYLevel", "HJLevel", "CLLevel", "FHLevel", "SZLevel", "NLCLevel",
                              "XYXLevel", "SCFLevel"})
        for (tinyxml2::XMLElement* level : children(child(save, owner)))
            texts.push_back({level, {"effect", "effectY"}});
    for (const auto& [element, pair] : texts) {
        // A missing child gives empty text, which fails both checks. English is held to ASCII, so
        // a Chinese text copied into the English child fails as well.
        const std::string chinese = textOf(child(element, pair.first));
        const std::string english = textOf(child(element, pair.second));
        EXPECT_TRUE(hasChinese(chinese)) << element->Value() << "/" << pair.first << ": '" << chinese << "'";
        EXPECT_TRUE(isEnglish(english)) << element->Value() << "/" << pair.second << ": '" << english << "'";
    }
}

}  // namespace
