/*
 * Builds the texts of the two save files the tests begin with and lays them out before each test.
 * Both texts use the same code for their counters and ships, so those parts have one form in the
 * two files. SetUp writes them into the package directory and points XMLRources at the data
 * directory, where savePath and permanentPath also lead, so the templates stay apart from the
 * files kept there.
 */
#include "shell/SaveFixture.h"

#include "shell/Globals.h"
#include "shell/SaveStore.h"

namespace shell_testing {

namespace {
const char* kShips[] = {"PTLevel", "FYLevel", "HJLevel", "CLLevel", "FHLevel", "SZLevel"};

// A count of 2 gives c0 and c1, then the two totals; 0 gives the totals alone.
std::string counterList(int counters) {
    std::string out;
    for (int i = 0; i < counters; ++i) out += "<c" + std::to_string(i) + ">MA==</c" + std::to_string(i) + ">";
    return out + "<ALLTotalCoin>MA==</ALLTotalCoin><AllTotalSMKS>MA==</AllTotalSMKS>";
}

std::string ships() {
    std::string out;
    // Only the first ship is selected and used. Totallevle is i * 2, so the six carry 0, 2, 4, 6,
    // 8 and 10 and can be told apart by it.
    for (int i = 0; i < 6; ++i)
        out += std::string("<") + kShips[i] + " isSelected=\"" + ruvoSaveData(i == 0 ? "true" : "false") +
               "\" isUsed=\"" + ruvoSaveData(i == 0 ? "true" : "false") + "\" Totallevle=\"" +
               ruvoSaveData(itostring(i * 2)) + "\" sefLevel=\"MA==\" isFist=\"MA==\" />";
    return out;
}
}  // namespace

std::string saveTemplate(int counters, int tasks, int achievements) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Save><TotalSingle>" +
                    counterList(counters) + "<CurrentScore>MA==</CurrentScore></TotalSingle>" + ships() +
                    "<NLCLevel isUsed=\"ZmFsc2U=\" sefLevel=\"MA==\" /><XYXLevel sefLevel=\"MA==\" />"
                    "<SCFLevel sefLevel=\"MA==\" /><RWTX>";
    for (int i = 1; i <= tasks; ++i)
        x += "<task id=\"" + ruvoSaveData(itostring(i)) +
             "\" isHav=\"ZmFsc2U=\"><taskString>任务</taskString>"
             "<taskStringY>task</taskStringY><value>10</value></task>";
    x += "</RWTX><CJTX>";
    for (int i = 1; i <= achievements; ++i)
        x += "<achieve id=\"" + ruvoSaveData(itostring(i)) +
             "\" isHaved=\"ZmFsc2U=\"><label>成就</label>"
             "<labelY>achievement</labelY></achieve>";
    return x + "</CJTX><ONCEAGINSCENE><MORE>再来</MORE></ONCEAGINSCENE></Save>\n";
}

std::string permanentTemplate(int counters, int tasks, int achievements) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Permanent><TotalData>" +
                    counterList(counters) + "</TotalData>" + ships() +
                    "<NLCLevel isUsed=\"ZmFsc2U=\" sefLevel=\"MA==\" /><XYXLevel sefLevel=\"MA==\" />"
                    "<SCFLevel sefLevel=\"MA==\" /><TaskData>";
    // Unlike the save template's tasks, these entries carry no id or text, so only their order
    // tells them apart.
    for (int i = 0; i < tasks; ++i) x += "<t isHav=\"ZmFsc2U=\" />";
    x += "</TaskData><AchieveData>";
    for (int i = 0; i < achievements; ++i) x += "<a isHaved=\"ZmFsc2U=\" />";
    return x + "</AchieveData></Permanent>\n";
}

// Both templates write the attributes listed here, so a change to ships() or to the fixed elements
// after it needs the same change in this table. It is built on the first call and lives until the
// program ends, so the reference stays valid.
const std::vector<std::pair<const char*, std::vector<const char*>>>& durableAttributes() {
    static const std::vector<std::pair<const char*, std::vector<const char*>>> table = {
        {"PTLevel", {"isSelected", "isUsed", "Totallevle", "sefLevel", "isFist"}},
        {"FYLevel", {"isSelected", "isUsed", "Totallevle", "sefLevel", "isFist"}},
        {"HJLevel", {"isSelected", "isUsed", "Totallevle", "sefLevel", "isFist"}},
        {"CLLevel", {"isSelected", "isUsed", "Totallevle", "sefLevel", "isFist"}},
        {"FHLevel", {"isSelected", "isUsed", "Totallevle", "sefLevel", "isFist"}},
        {"SZLevel", {"isSelected", "isUsed", "Totallevle", "sefLevel", "isFist"}},
        {"NLCLevel", {"isUsed", "sefLevel"}},
        {"XYXLevel", {"sefLevel"}},
        {"SCFLevel", {"sefLevel"}}};
    return table;
}

void SaveTest::SetUp() {
    GameTest::SetUp();
    testing_support::writeFile(package.file(kSaveFileName), saveTemplate());
    testing_support::writeFile(package.file(kPermanentFileName), permanentTemplate());
    engine::FileUtils::instance().setPackageRoot(package.path());
    XMLRources = data.path();
}

std::string SaveTest::savePath() const {
    return data.file(kSaveFileName);
}
std::string SaveTest::permanentPath() const {
    return data.file(kPermanentFileName);
}

}  // namespace shell_testing
