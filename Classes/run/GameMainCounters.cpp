// The run's counters: loading them from the run's copies of the two documents, the small
// operations the frame loop and the power-ups call, and writing them back into both documents.
#include <algorithm>
#include <vector>

#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "run/GameMain.h"
#include "run/TaskCatalogue.h"
#include "shell/AppDelegate.h"
#include "shell/JavaBridge.h"

using savestore::child;
using savestore::Element;

namespace {

// A counter of the run scene, signed or unsigned; "none" when neither is set.
struct Counter {
    // The constructors set at most one of these two pointers, so a table row can name an int or an
    // unsigned field directly, and {} stands for no counter.
    int GameMain::*signedMember = nullptr;
    unsigned GameMain::*unsignedMember = nullptr;

    Counter() = default;
    Counter(int GameMain::*member) : signedMember(member) {}
    Counter(unsigned GameMain::*member) : unsignedMember(member) {}

    explicit operator bool() const { return signedMember || unsignedMember; }
    // Unsigned counters keep the same 32 bits: they are stored as signed decimal text.
    int get(const GameMain& run) const {
        if (signedMember) return run.*signedMember;
        if (unsignedMember) return static_cast<int>(run.*unsignedMember);
        // An empty counter reads as 0, so a Sum row without a `minus` subtracts nothing.
        return 0;
    }
    // Best rows compare through this, so a value with the top bit set counts as very large and not
    // as negative.
    unsigned getUnsigned(const GameMain& run) const { return static_cast<unsigned>(get(run)); }
    void set(GameMain& run, int value) const {
        if (signedMember) run.*signedMember = value;
        if (unsignedMember) run.*unsignedMember = static_cast<unsigned>(value);
    }
};

enum class Written {
    Value,         // the counter as it is now
    Sum,           // the counter as loaded plus `plus` (less `minus`): this run's counts, once
    Best,          // raised to `plus` when `plus` reaches it (unsigned)
    IfBestReached  // set to `plus` when the Best row just before was raised
};

struct PersistentKey {
    const char* key;
    Counter loadedInto;
    Counter alsoLoadedInto;  // keeps the value as loaded
    Written written;
    Counter plus;
    Counter minus;
};

using G = GameMain;

// The 31 persistent keys, in the order in which TotalSingle and TotalData hold them. Which of them
// are task-scoped is the task catalogue's to say.
const std::vector<PersistentKey>& persistentKeys() {
    // Row order matters to saveFile: HighScoreCoin must come right after HighScore, because it
    // acts on the outcome of the latest Best row. Placed after HighGetCoin instead, it would
    // follow the coin record and not the distance.
    static const std::vector<PersistentKey> keys = {
        {"LJTotalFHTimes", &G::savedLJTotalFHTimes, {}, Written::Sum, &G::runRevives, {}},
        {"LJTotalGetFHZTimes",
         &G::savedLJTotalGetFHZTimes,
         {},
         Written::Sum,
         &G::pickedShields,
         &G::pickedShieldsAtStart},
        {"LJTotalGetCLTimes",
         &G::savedLJTotalGetCLTimes,
         {},
         Written::Sum,
         &G::pickedMagnets,
         &G::pickedMagnetsAtStart},
        {"LJTotalGetBXTimes",
         &G::savedLJTotalGetBXTimes,
         {},
         Written::Sum,
         &G::pickedChests,
         &G::pickedChestsAtStart},
        {"LJTotalGetZTQTimes",
         &G::savedLJTotalGetZTQTimes,
         {},
         Written::Sum,
         &G::pickedBoosts,
         &G::pickedBoostsAtStart},
        {"LJTotalZSW", &G::savedLJTotalZSW, {}, Written::Sum, &G::runFishHits, {}},
        {"HighGetCoin", &G::bestRunCoins, {}, Written::Best, &G::runCoins, {}},
        {"HighScore", &G::bestMetres, &G::bestMetresAtStart, Written::Best, &G::runMetres, {}},
        {"HighScoreCoin", &G::bestMetresCoins, {}, Written::IfBestReached, &G::runCoins, {}},
        {"ALLTotalSCore", &G::savedALLTotalSCore, {}, Written::Sum, &G::runScore, {}},
        {"ALLTotalSpace", &G::savedALLTotalSpace, {}, Written::Sum, &G::runMetres, {}},
        {"ALLTotalCoin", &G::savedALLTotalCoin, {}, Written::Sum, &G::runCoins, {}},
        {"AllTotalSMKS", &G::ownedSMKS, {}, Written::Value, {}, {}},
        {"TotalDianshu", &G::tasksDone, &G::tasksDoneAtStart, Written::Value, {}, {}},
        {"TotalFHtimes", &G::totalRevives, {}, Written::Value, {}, {}},
        {"TotalScore", &G::savedTotalScore, {}, Written::Sum, &G::runScore, {}},
        {"Totallevel", &G::taskLevel, {}, Written::Value, {}, {}},
        {"Totalcoin", &G::savedTotalcoin, {}, Written::Sum, &G::runCoins, {}},
        {"Totalspace", &G::savedTotalspace, {}, Written::Sum, &G::runMetres, {}},
        {"TotalZSW", &G::savedTotalZSW, {}, Written::Sum, &G::runFishHits, {}},
        {"TotalUseSMKSFHnum", &G::spentSMKS, {}, Written::Value, {}, {}},
        {"TotalgetFHZnum", &G::pickedShields, &G::pickedShieldsAtStart, Written::Value, {}, {}},
        {"TotalgetTGQnum", &G::pickedBoosts, &G::pickedBoostsAtStart, Written::Value, {}, {}},
        {"TotalgetCLnum", &G::pickedMagnets, &G::pickedMagnetsAtStart, Written::Value, {}, {}},
        {"TotalgetBXnum", &G::pickedChests, &G::pickedChestsAtStart, Written::Value, {}, {}},
        {"TotalgetSMKSnum", &G::pickedSMKS, &G::pickedSMKSAtStart, Written::Value, {}, {}},
        {"TotalUSEfyqtKQFHZnum", &G::savedTotalUSEfyqtKQFHZnum, {}, Written::Sum, &G::runSkillUses1, {}},
        {"TotalUSEhjqKQTJQtnum", &G::savedTotalUSEhjqKQTJQtnum, {}, Written::Sum, &G::runSkillUses2, {}},
        {"TotalUSEclqtGetCoin", &G::savedTotalUSEclqtGetCoin, {}, Written::Sum, &G::runSkillCoins3, {}},
        {"TotalUSEfhqtGetCoin", &G::savedTotalUSEfhqtGetCoin, {}, Written::Sum, &G::runSkillCoins4, {}},
        {"TotalUSEryqtGospace", &G::savedTotalUSEryqtGospace, {}, Written::Sum, &G::runShip5Metres, {}},
    };
    return keys;
}

constexpr unsigned kHintFadeAfter = 200;  // shown metres
constexpr float kHintFadeSeconds = 2;

// `root` points into the returned document and is valid only as long as that document lives, so
// callers keep the two together. It is null when the document has no root element after loading.
std::unique_ptr<savestore::Document> openDocument(const char* name, savestore::Element*& root) {
    auto document = std::make_unique<savestore::Document>();
    savestore::loadDocument(*document, getXMLfilePath(name));
    root = document->RootElement();
    return document;
}

}  // namespace

void GameMain::loadXML() {
    saveDoc = openDocument(kSaveFileName, saveRoot);
    // A borrowed pointer: saveDoc keeps ownership, and removeXML empties this list before it frees
    // the document.
    xmlDocs.push_back(saveDoc.get());
    permanentDoc = openDocument(kPermanentFileName, permanentRoot);
    // Needs saveRoot from above, and comes before the observer is added because it overwrites both
    // balances that credits are added to.
    getXMLdata();
    // The shell writes a reward into the files itself; taking it into the balances here keeps
    // the run's next save from writing the balance it loaded over it.
    engine::Director::instance().notificationCenter().addObserver(
        this, kRewardCreditedNotification, [this](engine::Ref* object) {
            if (auto* credit = dynamic_cast<RewardCredit*>(object)) {
                // The credit goes into the loaded base of the ALLTotalCoin row, not into runCoins,
                // so it affects neither the run's coin record nor the display. With 100 loaded, a
                // credit of 50 and 20 coins collected, the next save writes 170.
                savedALLTotalCoin = saturatingAdd(savedALLTotalCoin, credit->coins);
                ownedSMKS = saturatingAdd(ownedSMKS, credit->smks);
            }
        });
}

void GameMain::getXMLdata() {
    const Element* totals = child(saveRoot, "TotalSingle");
    const Element* permanentTotals = child(permanentRoot, "TotalData");
    for (const PersistentKey& k : persistentKeys()) {
        // A key the save file lacks is read from PermanentData.xml, the one document this run's
        // saves will write it into.
        const Element* stored = child(totals, k.key);
        int value = savestore::readNumber(stored ? stored : child(permanentTotals, k.key));
        k.loadedInto.set(*this, value);
        if (k.alsoLoadedInto) k.alsoLoadedInto.set(*this, value);
    }
    runRevives = runScore = runCoins = runMetres = runFishHits = 0;
    runSkillUses1 = runSkillUses2 = runSkillCoins3 = runSkillCoins4 = runShip5Metres = 0;
}

// The five lists are parallel: index i describes the same task in each, so they are cleared and
// filled together. The element pointers lead into the two open documents and are valid only while
// those live.
void GameMain::initPaseData() {
    // Without an application object, or with any flag other than 1, the key is "taskString".
    taskTextKey = app && app->languageFlag == 1 ? "taskStringY" : "taskString";
    taskIds.clear();
    taskElements.clear();
    permanentTaskElements.clear();
    taskTexts.clear();
    taskDoneThisRun.clear();
    for (const tasks::CurrentTask& current : tasks::pickCurrentTasks(saveRoot, permanentRoot)) {
        taskIds.push_back(current.id);
        taskElements.push_back(current.task);
        permanentTaskElements.push_back(current.partner);
        taskTexts.push_back(savestore::text(child(current.task, taskTextKey.c_str())));
        taskDoneThisRun.push_back(false);
    }
    // With no current tasks this is false.
    fishHitCounting = std::any_of(taskIds.begin(), taskIds.end(), tasks::countsFishHits);
}

void GameMain::setXMLspace(unsigned shownMetres) {
    // The addition is unsigned, so an int -1 passed in wraps round to 0, and 0 gives 1.
    runMetres = static_cast<int>(shownMetres + 1);
    // Assigned, not added: the whole shown distance counts for submarine 5, whether or not a skill
    // is on.
    if (shipChosen == 5) runShip5Metres = runMetres;
    // An argument of 199 gives 200 and returns here; 200 gives 201 and starts the fade. The flag
    // is set even when no hint exists, so the lookup happens once.
    if (hintFaded || static_cast<unsigned>(runMetres) <= kHintFadeAfter) return;
    hintFaded = true;
    if (engine::Node* hint = childByTag(kTagHint)) {
        // An action still running on the hint would otherwise go on alongside the fade.
        hint->stopAllActions();
        hint->runAction(engine::Sequence::create(
            {engine::FadeOut::create(kHintFadeSeconds),
             engine::CallFuncN::create([](engine::Node* node) { node->removeFromParentAndCleanup(true); })}));
    }
}

void GameMain::setXMLjb(int) {
    addRunCoins(skillOn && shipChosen == 4 ? 4 : 2);
}

void GameMain::addRunCoins(int coins) {
    runCoins = saturatingAdd(runCoins, coins);
    if (coinLabel) coinLabel->setString(itostring(runCoins));
}

void GameMain::countSkillGem() {
    ownedSMKS = saturatingAdd(ownedSMKS, 1);
}

void GameMain::countPaidRevive(int cost) {
    ownedSMKS = saturatingAdd(ownedSMKS, -static_cast<long long>(cost));
    spentSMKS = saturatingAdd(spentSMKS, cost);
    runRevives = saturatingAdd(runRevives, 1);
    totalRevives = saturatingAdd(totalRevives, 1);
}

void GameMain::setXMLship(int) {
    if (!skillOn) return;
    if (shipChosen == 3) runSkillCoins3 = saturatingAdd(runSkillCoins3, 2);
    if (shipChosen == 4) runSkillCoins4 = saturatingAdd(runSkillCoins4, 4);
}

void GameMain::setXMLprops(int tag) {
    switch (tag) {
        case kTagShieldPickup:
            pickedShields = saturatingAdd(pickedShields, 1);
            break;
        case kTagBoostPickup:
            pickedBoosts = saturatingAdd(pickedBoosts, 1);
            break;
        case kTagMagnetPickup:
            pickedMagnets = saturatingAdd(pickedMagnets, 1);
            break;
        case kTagChestPickup:
            pickedChests = saturatingAdd(pickedChests, 1);
            break;
        case kTagGemPickup:
            ownedSMKS = saturatingAdd(ownedSMKS, 1);
            pickedSMKS = saturatingAdd(pickedSMKS, 1);
            break;
        default:
            break;
    }
}

void GameMain::setXMLzsw() {
    runFishHits = saturatingAdd(runFishHits, 1);
}

void GameMain::setXMLDouble() {
    if (shipChosen == 1) runSkillUses1 = saturatingAdd(runSkillUses1, 1);
    if (shipChosen == 2) runSkillUses2 = saturatingAdd(runSkillUses2, 1);
}

void GameMain::setXMLscroe() {
    runScore = saturatingAdd(metres, 10LL * propsPicked + 1);
}

void GameMain::saveFile() {
    if (leftRun || !saveRoot || !permanentRoot) return;
    setXMLscroe();
    setXMLCJTX();
    Element* totals = child(saveRoot, "TotalSingle");
    Element* permanentTotals = child(permanentRoot, "TotalData");
    bool bestRaised = false;
    for (const PersistentKey& k : persistentKeys()) {
        int value = k.loadedInto.get(*this);
        switch (k.written) {
            case Written::Value:
                break;
            case Written::Sum:
                value = saturatingAdd(value, static_cast<long long>(k.plus.get(*this)) - k.minus.get(*this));
                break;
            case Written::Best:
                bestRaised = k.plus.getUnsigned(*this) >= k.loadedInto.getUnsigned(*this);
                if (bestRaised) k.loadedInto.set(*this, value = k.plus.get(*this));
                break;
            case Written::IfBestReached:
                // Written as loaded otherwise, like every key: a stored value that reads as no
                // number is not kept for good.
                if (bestRaised) k.loadedInto.set(*this, value = k.plus.get(*this));
                break;
        }
        // A lifetime sum that tasks measure holds its value only while a current task uses it.
        if (tasks::isTaskScopedKey(k.key) && std::none_of(taskIds.begin(), taskIds.end(), [&](int id) {
                return tasks::progressKey(id) == k.key;
            }))
            value = 0;
        savestore::writeNumber(child(totals, k.key), value);
        savestore::writeNumber(child(permanentTotals, k.key), value);
    }
    // A write the disk refuses is kept by the store: the next screen loads these values, and
    // they reach the files with the next save or retry.
    savestore::saveBothDocuments(*saveDoc, *permanentDoc);
}

void GameMain::saveBeforeLeaving() {
    saveFile();
    // Set after the save, because saveFile returns at once when the flag is up. A second call
    // therefore writes nothing.
    leftRun = true;
}

const tinyxml2::XMLElement* GameMain::runSaveRoot() const {
    return saveRoot;
}

void GameMain::removeXML() {
    // The observer captures this layer, so it must be gone before the layer is. The borrowed
    // pointers are then dropped before the documents that own their targets; with null roots, a
    // later saveFile returns without writing.
    engine::Director::instance().notificationCenter().removeObserver(this, kRewardCreditedNotification);
    xmlDocs.clear();
    saveRoot = permanentRoot = nullptr;
    saveDoc.reset();
    permanentDoc.reset();
}
