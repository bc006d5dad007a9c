// The run's tasks: the test of the current tasks at the end of every running frame, the banner
// and the rank chain step of each completion, and the achievements every save of a run grants.
#include <cstdint>
#include <limits>

#include "engine/platform/AudioEngine.h"
#include "run/GameMain.h"
#include "shell/AppDelegate.h"
#include "shell/TaskCompleLevel.h"

using savestore::child;
using savestore::Element;

namespace {

// Played by setXMLtaskComple, which checks the effects setting first.
constexpr const char* kTaskDoneSound = "soundfx/18taskHover.ogg";
constexpr int kTaskBannerZ = 8;

// The rank chain: every sixth completed task raises the rank, from the sixth to the sixtieth.
constexpr std::uint32_t kTasksPerRank = 6;
constexpr std::uint32_t kLastRankingTask = 60;

// What reaching a rank pays, for ranks 2 to 11.
struct RankReward {
    int coins;
    int smks;
};
constexpr int kFirstPaidRank = 2;
// The index is the rank less kFirstPaidRank, so there must be a row for each rank that
// setXMLtotolDianshu can reach. The last ranking task gives 60 / 6 + 1 = 11, index 9, the closing
// row, which pays nothing. A higher kLastRankingTask needs more rows, or the lookup reads past the
// end.
constexpr RankReward kRankRewards[] = {
    {200, 2}, {300, 3}, {500, 4}, {800, 5}, {1000, 6}, {1500, 7}, {2000, 8}, {3000, 9}, {5000, 10}, {0, 0},
};

// The achievements a save of a run grants, each by one value of the run lying in [least, most].
enum class Evidence { Rank, Balance, LifetimeDistance, RunDistance };
struct RunAchievement {
    int id;
    Evidence evidence;
    std::uint32_t least;
    std::uint32_t most;
};
constexpr std::uint32_t kNoLimit = std::numeric_limits<std::uint32_t>::max();
// Both ends of a range count. The rank rows are windows: rank 5 meets id 2 (4 to 5) but not id 1
// (2 to 3). The open-ended rows add up instead: a balance of 12000 meets ids 21 and 22 in the same
// save.
constexpr RunAchievement kRunAchievements[] = {
    {1, Evidence::Rank, 2, 3},
    {2, Evidence::Rank, 4, 5},
    {3, Evidence::Rank, 6, 7},
    {4, Evidence::Rank, 8, 9},
    {5, Evidence::Rank, 10, kNoLimit},
    {21, Evidence::Balance, 1500, kNoLimit},
    {22, Evidence::Balance, 10500, kNoLimit},
    {23, Evidence::Balance, 200500, kNoLimit},
    {24, Evidence::Balance, 500500, kNoLimit},
    {25, Evidence::Balance, 1000500, kNoLimit},
    {26, Evidence::LifetimeDistance, 10000, kNoLimit},
    {27, Evidence::LifetimeDistance, 50000, kNoLimit},
    {28, Evidence::LifetimeDistance, 100000, kNoLimit},
    {29, Evidence::LifetimeDistance, 1000000, kNoLimit},
    {30, Evidence::RunDistance, 1000, kNoLimit},
    {31, Evidence::RunDistance, 3000, kNoLimit},
    {32, Evidence::RunDistance, 5000, kNoLimit},
    {33, Evidence::RunDistance, 8000, kNoLimit},
    {34, Evidence::RunDistance, 10000, kNoLimit},
    {35, Evidence::RunDistance, 20000, kNoLimit},
};

// Finds the row by the id read from the save element. Null means that no row tests this id, and
// setXMLCJTX then leaves the element as it is.
const RunAchievement* runAchievement(int id) {
    for (const RunAchievement& a : kRunAchievements)
        if (a.id == id) return &a;
    return nullptr;
}

}  // namespace

// Gathers the counters into one value, so the task tests read a snapshot and not the live fields.
// A test can only see a counter that is copied here.
tasks::TaskCounters GameMain::taskCounters() const {
    tasks::TaskCounters c;
    c.runCoins = runCoins;
    c.runMetres = runMetres;
    c.metres = currentSpace;  // 0 at the start, then the whole metres run
    c.runFishHits = runFishHits;
    c.runRevives = runRevives;
    c.runSkillUses1 = runSkillUses1;
    c.runSkillUses2 = runSkillUses2;
    c.runSkillCoins3 = runSkillCoins3;
    c.runSkillCoins4 = runSkillCoins4;
    c.runShip5Metres = runShip5Metres;
    c.savedTotalcoin = savedTotalcoin;
    c.savedTotalspace = savedTotalspace;
    c.savedTotalZSW = savedTotalZSW;
    c.savedTotalUSEfyqtKQFHZnum = savedTotalUSEfyqtKQFHZnum;
    c.savedTotalUSEhjqKQTJQtnum = savedTotalUSEhjqKQTJQtnum;
    c.savedTotalUSEclqtGetCoin = savedTotalUSEclqtGetCoin;
    c.savedTotalUSEfhqtGetCoin = savedTotalUSEfhqtGetCoin;
    c.savedTotalUSEryqtGospace = savedTotalUSEryqtGospace;
    c.pickedShields = pickedShields;
    c.pickedBoosts = pickedBoosts;
    c.pickedMagnets = pickedMagnets;
    c.pickedChests = pickedChests;
    c.pickedSMKS = pickedSMKS;
    c.totalRevives = totalRevives;
    return c;
}

// Tests the open slots against one snapshot taken before the loop. A slot completes once: without
// taskSlotDone, a test that still holds on the next frame would show the banner and count the task
// again.
void GameMain::dealTaskEveryTimes() {
    const tasks::TaskCounters counters = taskCounters();
    // taskSlotDone is indexed without a check of its own and relies on these two bounds. The other
    // vectors may be shorter, so each is checked where it is used.
    for (std::size_t slot = 0; slot < taskIds.size() && slot < tasks::kMaxCurrentTasks; ++slot) {
        if (taskSlotDone[slot]) continue;
        if (!tasks::taskTestHolds(taskIds[slot], counters)) continue;
        Element* task = slot < taskElements.size() ? taskElements[slot] : nullptr;
        Element* partner = slot < permanentTaskElements.size() ? permanentTaskElements[slot] : nullptr;
        // The same mark goes to the task's element and to its permanent partner. Either may be
        // missing for a slot; the banner and the count below follow all the same.
        if (task) savestore::setAttributeText(task, "isHav", "true");
        if (partner) savestore::setAttributeText(partner, "isHav", "true");
        if (slot < taskDoneThisRun.size()) taskDoneThisRun[slot] = true;
        setXMLtaskComple(savestore::text(child(task, taskTextKey.c_str())));
        taskSlotDone[slot] = true;
        setXMLtotolDianshu();
    }
}

void GameMain::setXMLtaskComple(std::string text) {
    if (app && app->effectsOn) engine::AudioEngine::instance().playEffect(kTaskDoneSound);
    TaskCompleLevel* banner = TaskCompleLevel::create();
    if (!banner) return;
    banner->initDialog(text);
    addChild(banner, kTaskBannerZ, kTagTaskBanner);
}

// Counts one completion and derives the rank from the total. When tasksDone goes from 11 to 12,
// the rank is 12 / 6 + 1 = 3, and table index 1 adds 300 coins and 3 to ownedSMKS.
void GameMain::setXMLtotolDianshu() {
    tasksDone = saturatingAdd(tasksDone, 1);
    const std::uint32_t count = static_cast<std::uint32_t>(tasksDone);
    // The count is unsigned here, so a negative tasksDone would turn into a huge number and leave
    // as well. Below six the division would give rank 1, which has no row in the table.
    if (count > kLastRankingTask || count < kTasksPerRank) return;
    const std::uint32_t rank = count / kTasksPerRank + 1;
    // Between two multiples of six the division gives the rank already held: 13 to 17 all give 3.
    // This return keeps the reward from being paid again for each of them.
    if (static_cast<std::uint32_t>(taskLevel) >= rank) return;
    taskLevel = static_cast<int>(rank);
    const RankReward& reward = kRankRewards[rank - kFirstPaidRank];
    savedALLTotalCoin = saturatingAdd(savedALLTotalCoin, reward.coins);
    ownedSMKS = saturatingAdd(ownedSMKS, reward.smks);
}

// Walks the save's achieve elements and the children of AchieveData side by side and marks both of
// a pair. They are matched by position alone, since the partner's id is not read, so both lists
// must keep the same order. The walk ends with the shorter list.
void GameMain::setXMLCJTX() {
    // The values this save writes: the balance and the lifetime distance as saveFile sums them.
    const auto value = [this](Evidence evidence) -> std::uint32_t {
        switch (evidence) {
            case Evidence::Rank:
                return static_cast<std::uint32_t>(taskLevel);
            case Evidence::Balance:
                // The run's coins are added to the stored balance for the test only; no field
                // changes here. A balance of 1400 with 150 coins from the run gives 1550 and meets
                // the 1500 of id 21.
                return static_cast<std::uint32_t>(saturatingAdd(savedALLTotalCoin, runCoins));
            case Evidence::LifetimeDistance:
                return static_cast<std::uint32_t>(saturatingAdd(savedALLTotalSpace, runMetres));
            case Evidence::RunDistance:
                return static_cast<std::uint32_t>(runMetres);
        }
        return 0;
    };
    Element* achieve = child(child(saveRoot, "CJTX"), "achieve");
    Element* partner = child(permanentRoot, "AchieveData");
    partner = partner ? partner->FirstChildElement() : nullptr;
    for (; achieve && partner;
         achieve = achieve->NextSiblingElement("achieve"), partner = partner->NextSiblingElement()) {
        // Only the exact text "false" is open for granting, so a granted entry is not written
        // again. The continue still runs the loop's step, which keeps the two lists in line.
        if (savestore::attributeText(achieve, "isHaved") != "false") continue;
        const RunAchievement* a = runAchievement(savestore::attributeNumber(achieve, "id"));
        if (!a) continue;
        const std::uint32_t v = value(a->evidence);
        if (v < a->least || v > a->most) continue;
        savestore::setAttributeText(achieve, "isHaved", "true");
        savestore::setAttributeText(partner, "isHaved", "true");
    }
}
