// Durable elements and attributes missing from a document come back at the next start: from the
// other document where it holds a whole value, else from the template, so that no value written
// into one document alone is lost at every start.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/Globals.h"
#include "shell/SaveFixture.h"
#include "shell/SaveInstall.h"
#include "shell/SaveStore.h"

using namespace savestore;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

const std::string kResources = DOVRAKEL_SOURCE_DIR "/Resources/";

// The durable values of a document, walked over the packaged template's structure. A value is
// named the same in both documents ("TotalData HighScore", "PTLevel sefLevel", "TaskData 3 isHav");
// `visit` gets the element and the attribute (null for a counter's text) or null where it is
// missing.
using Visit = std::function<void(const std::string& name, Element* element, const char* attribute)>;

void forEachDurable(Document& document, bool permanent, const Visit& visit) {
    Document fromTemplate;
    ASSERT_TRUE(loadDocument(fromTemplate, kResources + kPermanentFileName));
    Element* root = document.RootElement();
    const struct {
        const char *permanent, *save, *attribute;
    } lists[] = {{"TotalData", "TotalSingle", nullptr},
                 {"TaskData", "RWTX", "isHav"},
                 {"AchieveData", "CJTX", "isHaved"}};
    for (const auto& list : lists) {
        Element* own = child(root, permanent ? list.permanent : list.save);
        int position = 0;
        Element* entry = own ? own->FirstChildElement() : nullptr;
        for (const Element* t = child(fromTemplate.RootElement(), list.permanent)->FirstChildElement(); t;
             t = t->NextSiblingElement(), ++position) {
            if (!list.attribute) {
                visit(std::string(list.permanent) + " " + t->Name(), child(own, t->Name()), nullptr);
                continue;
            }
            visit(std::string(list.permanent) + " " + std::to_string(position) + " " + list.attribute, entry,
                  list.attribute);
            if (entry) entry = entry->NextSiblingElement();
        }
    }
    for (const auto& [element, names] : shell_testing::durableAttributes())
        for (const char* name : names) visit(std::string(element) + " " + name, child(root, element), name);
}

// Every durable value as stored ("missing" where the element or attribute is not there).
std::map<std::string, std::string> durableValues(const std::string& path, bool permanent) {
    Document document;
    EXPECT_TRUE(loadDocument(document, path)) << path;
    std::map<std::string, std::string> values;
    forEachDurable(document, permanent, [&](const std::string& name, Element* e, const char* attribute) {
        const char* value = !e ? nullptr : attribute ? e->Attribute(attribute) : e->GetText();
        values[name] = value ? value : "missing";
    });
    return values;
}

// Gives every durable value of the document its own number, from `first` on.
void numberEverything(const std::string& path, bool permanent, int first) {
    Document document;
    ASSERT_TRUE(loadDocument(document, path));
    forEachDurable(document, permanent, [&](const std::string&, Element* e, const char* attribute) {
        ASSERT_TRUE(e);
        const std::string value = ruvoSaveData(itostring(first++));
        if (attribute)
            e->SetAttribute(attribute, value.c_str());
        else
            setText(e, value);
    });
    ASSERT_TRUE(saveDocument(document, path));
}

std::vector<std::string> childNames(const Element* parent) {
    std::vector<std::string> names;
    for (const Element* e = parent ? parent->FirstChildElement() : nullptr; e; e = e->NextSiblingElement())
        names.push_back(e->Name());
    return names;
}

// What is taken out of PermanentData.xml, and the durable values (by name prefix) it held.
struct Removal {
    std::string what;
    std::function<void(Element* root)> remove;
    std::vector<std::string> lost;  // names of durable values starting with one of these
};

Element* lastEntry(Element* root, const char* list) {
    return child(root, list)->LastChildElement();
}

std::vector<Removal> removals() {
    std::vector<Removal> out;
    Document fromTemplate;
    EXPECT_TRUE(loadDocument(fromTemplate, kResources + kPermanentFileName));
    for (const std::string& counter : childNames(child(fromTemplate.RootElement(), "TotalData")))
        out.push_back({"counter " + counter,
                       [counter](Element* root) {
                           Element* list = child(root, "TotalData");
                           list->DeleteChild(child(list, counter.c_str()));
                       },
                       {"TotalData " + counter + "\x01"}});
    for (const char* element : {"PTLevel", "FYLevel", "HJLevel", "CLLevel", "FHLevel", "SZLevel", "NLCLevel",
                                "XYXLevel", "SCFLevel"})
        out.push_back({std::string("element ") + element,
                       [element](Element* root) { root->DeleteChild(child(root, element)); },
                       {std::string(element) + " "}});
    const int lastTask =
        static_cast<int>(childNames(child(fromTemplate.RootElement(), "TaskData")).size()) - 1;
    const int lastAchievement =
        static_cast<int>(childNames(child(fromTemplate.RootElement(), "AchieveData")).size()) - 1;
    out.push_back({"the last task",
                   [](Element* root) { child(root, "TaskData")->DeleteChild(lastEntry(root, "TaskData")); },
                   {"TaskData " + std::to_string(lastTask) + " "}});
    out.push_back(
        {"the last achievement",
         [](Element* root) { child(root, "AchieveData")->DeleteChild(lastEntry(root, "AchieveData")); },
         {"AchieveData " + std::to_string(lastAchievement) + " "}});
    out.push_back({"an attribute of a submarine",
                   [](Element* root) { child(root, "CLLevel")->DeleteAttribute("sefLevel"); },
                   {"CLLevel sefLevel"}});
    out.push_back(
        {"a task's switch",
         [](Element* root) { child(root, "TaskData")->FirstChildElement()->DeleteAttribute("isHav"); },
         {"TaskData 0 "}});
    for (const char* list : {"TotalData", "TaskData", "AchieveData"})
        out.push_back({std::string("the whole ") + list,
                       [list](Element* root) { root->DeleteChild(child(root, list)); },
                       {std::string(list) + " "}});
    return out;
}

bool isLost(const std::string& name, const Removal& removal) {
    for (std::string prefix : removal.lost) {
        // A counter's prefix ends in \x01: its name exactly.
        if (!prefix.empty() && prefix.back() == '\x01') {
            prefix.pop_back();
            if (name == prefix) return true;
        } else if (name.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

class MissingDurables : public shell_testing::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        for (const char* name : {kSaveFileName, kPermanentFileName})
            writeFile(package.file(name), readFile(kResources + name));
    }

    // A first start in an empty folder, then every durable value numbered differently in the two documents,
    // as if the last play had written the save file alone.
    void playedIntoTheSaveFileAlone() {
        std::filesystem::remove(savePath());
        std::filesystem::remove(permanentPath());
        ASSERT_TRUE(installAndMergeDocuments());
        numberEverything(permanentPath(), true, 1000);
        numberEverything(savePath(), false, 5000);
    }

    static void editDocument(const std::string& path, const std::function<void(Element* root)>& change) {
        Document document;
        ASSERT_TRUE(loadDocument(document, path));
        change(document.RootElement());
        ASSERT_TRUE(saveDocument(document, path));
    }
    void removeFromPermanentData(const Removal& removal) { editDocument(permanentPath(), removal.remove); }
};

// Each durable element or attribute taken out of PermanentData.xml: the start puts it back with
// the previous save file's value, and both documents then hold PermanentData.xml's values for the
// rest, and the save file's for what was missing.
TEST_F(MissingDurables, ComeBackIntoPermanentDataWithThePreviousSaveFilesValues) {
    for (const Removal& removal : removals()) {
        SCOPED_TRACE(removal.what);
        playedIntoTheSaveFileAlone();
        const auto permanentBefore = durableValues(permanentPath(), true);
        const auto saveBefore = durableValues(savePath(), false);
        removeFromPermanentData(removal);

        ASSERT_TRUE(installAndMergeDocuments());
        std::map<std::string, std::string> expected = permanentBefore;
        int lost = 0;
        for (auto& [name, value] : expected)
            if (isLost(name, removal)) value = saveBefore.at(name), ++lost;
        EXPECT_GT(lost, 0);
        EXPECT_EQ(durableValues(permanentPath(), true), expected);
        EXPECT_EQ(durableValues(savePath(), false), expected);
    }
}

// A restored counter stands where the template has it, for the readers that walk the list.
TEST_F(MissingDurables, ARestoredCounterStandsAtItsPlaceInTheTemplate) {
    Document fromTemplate;
    ASSERT_TRUE(loadDocument(fromTemplate, kResources + kPermanentFileName));
    const std::vector<std::string> order = childNames(child(fromTemplate.RootElement(), "TotalData"));
    for (const std::size_t index : {std::size_t{0}, std::size_t{7}, order.size() - 1}) {
        SCOPED_TRACE(order[index]);
        playedIntoTheSaveFileAlone();
        removeFromPermanentData(removals()[index]);
        ASSERT_TRUE(installAndMergeDocuments());
        Document permanent;
        ASSERT_TRUE(loadDocument(permanent, permanentPath()));
        EXPECT_EQ(childNames(child(permanent.RootElement(), "TotalData")), order);
    }
}

// Without a whole value in the save file (none there, one cut short, no save file at all) the
// restored element takes the template's value.
TEST_F(MissingDurables, TakeTheTemplatesValueWhereTheSaveFileHasNoWholeOne) {
    Document fromTemplate;
    ASSERT_TRUE(loadDocument(fromTemplate, kResources + kPermanentFileName));
    const std::string templateLevel =
        text(child(child(fromTemplate.RootElement(), "TotalData"), "Totallevel"));
    const std::string templateSelected =
        child(fromTemplate.RootElement(), "PTLevel")->Attribute("isSelected");
    const struct {
        const char* what;
        std::function<void(Element* saveRoot)> spoil;  // null: no save file
    } cases[] = {
        {"cut short",
         [](Element* root) {
             setText(child(child(root, "TotalSingle"), "Totallevel"), "MT");
             child(root, "PTLevel")->SetAttribute("isSelected", "ZmFsc2");
         }},
        {"missing",
         [](Element* root) {
             Element* totals = child(root, "TotalSingle");
             totals->DeleteChild(child(totals, "Totallevel"));
             child(root, "PTLevel")->DeleteAttribute("isSelected");
         }},
        {"no save file", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        playedIntoTheSaveFileAlone();
        editDocument(permanentPath(), [](Element* root) {
            child(root, "TotalData")->DeleteChild(child(child(root, "TotalData"), "Totallevel"));
            root->DeleteChild(child(root, "PTLevel"));
        });
        if (c.spoil) {
            editDocument(savePath(), c.spoil);
        } else {
            std::filesystem::remove(savePath());
        }

        ASSERT_TRUE(installAndMergeDocuments());
        for (const bool inPermanent : {true, false}) {
            const auto values = durableValues(inPermanent ? permanentPath() : savePath(), inPermanent);
            EXPECT_EQ(values.at("TotalData Totallevel"), templateLevel) << inPermanent;
            EXPECT_EQ(values.at("PTLevel isSelected"), templateSelected) << inPermanent;
            EXPECT_EQ(values.at("TotalData HighScore"), ruvoSaveData("1007")) << "the rest as stored";
        }
    }
}

// A save file that lacks elements when the merge runs (one that could not be installed again)
// gets them from its template and takes PermanentData.xml's values into them.
TEST_F(MissingDurables, TheMergeFillsASaveFileThatLacksThem) {
    playedIntoTheSaveFileAlone();
    editDocument(savePath(), [](Element* root) {
        child(root, "TotalSingle")->DeleteChild(child(child(root, "TotalSingle"), "ALLTotalCoin"));
        root->DeleteChild(child(root, "SCFLevel"));
        root->DeleteChild(child(root, "CJTX"));
    });

    ASSERT_TRUE(mergePermanentIntoSave());
    EXPECT_EQ(durableValues(savePath(), false), durableValues(permanentPath(), true));
    Document save;
    ASSERT_TRUE(loadDocument(save, savePath()));
    EXPECT_FALSE(text(child(child(child(save.RootElement(), "CJTX"), "achieve"), "label")).empty())
        << "a restored achievement has its texts";
}

// A complete PermanentData.xml is not written at the start.
TEST_F(MissingDurables, ACompletePermanentDataIsLeftAsItIs) {
    playedIntoTheSaveFileAlone();
    const std::string before = readFile(permanentPath());
    const unsigned writes = documentTraffic().writes;
    ASSERT_TRUE(installDocument(kPermanentFileName));
    EXPECT_EQ(documentTraffic().writes, writes);
    EXPECT_EQ(readFile(permanentPath()), before);
}

}  // namespace
