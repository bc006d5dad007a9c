#include "shell/JavaBridge.h"

#include <cstdio>
#include <limits>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/MessageBox.h"
#include "shell/Globals.h"
#include "shell/SaveStore.h"

namespace {

struct Reward {
    bool smks;   // the two-SMKS reward, else an offer-wall credit
    int points;  // coins of an offer-wall credit
};

bool documentsReady = false;
std::vector<Reward> pendingRewards;
bool creditQueued = false;
// Bumped by resetJavaBridge, so a credit queued before it does nothing afterwards.
unsigned generation = 0;

int clampToInt(long long value) {
    return static_cast<int>(value > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                                    : value);
}

// Adds `amount` to one counter in both documents, taking the new value from the save file's copy.
bool addToCounter(const char* counter, long long amount, savestore::Document& save,
                  savestore::Document& permanent) {
    using namespace savestore;
    Element* saveCounter = child(child(save.RootElement(), "TotalSingle"), counter);
    Element* permanentCounter = child(child(permanent.RootElement(), "TotalData"), counter);
    if (!saveCounter || !permanentCounter) return false;
    int value = saturatingAdd(readNumber(saveCounter), amount);
    writeNumber(saveCounter, value);
    writeNumber(permanentCounter, value);
    return true;
}

// Writes every pending reward with one load and one save of both documents, then announces them
// in the order they came. Rewards that cannot be written are not announced (logged).
void creditPendingRewards() {
    std::vector<Reward> rewards;
    rewards.swap(pendingRewards);
    if (rewards.empty()) return;
    long long coins = 0, smks = 0;
    for (const Reward& r : rewards) {
        if (r.smks)
            smks += kSmksPerReward;
        else
            coins += r.points;
    }

    savestore::Document save;
    savestore::Document permanent;
    bool loaded = savestore::loadDocument(save, getXMLfilePath(kSaveFileName));
    if (loaded && smks > 0) {
        using savestore::child;
        std::string title = savestore::text(child(child(save.RootElement(), "ONCEAGINSCENE"), "MORE"));
        for (const Reward& r : rewards)
            if (r.smks) engine::showMessageBox("", title);
    }
    loaded = loaded && savestore::loadDocument(permanent, getXMLfilePath(kPermanentFileName));
    bool written = loaded && (coins == 0 || addToCounter("ALLTotalCoin", coins, save, permanent)) &&
                   (smks == 0 || addToCounter("AllTotalSMKS", smks, save, permanent)) &&
                   savestore::saveBothDocuments(save, permanent);
    if (!written) {
        std::fprintf(stderr, "rewards: %zu rewards (%lld coins, %lld SMKS) could not be written\n",
                     rewards.size(), coins, smks);
        return;
    }
    // What the coin shop announces is what was credited since it last looked, each kind on its own.
    if (!IsintegralComing) ISintegralCoin = ISintegralSMKS = 0;
    ISintegralCoin = saturatingAdd(ISintegralCoin, coins);
    ISintegralSMKS = saturatingAdd(ISintegralSMKS, smks);
    IsintegralComing = true;
    auto* note = new RewardCredit(clampToInt(coins), clampToInt(smks));
    engine::Director::instance().notificationCenter().post(kRewardCreditedNotification, note);
    note->release();
}

void addReward(Reward reward) {
    pendingRewards.push_back(reward);
    if (!documentsReady || creditQueued) return;
    // Through the queue, so the rest of this frame's rewards join the same save.
    creditQueued = true;
    engine::Director::instance().renderQueue().post([queuedIn = generation] {
        if (queuedIn != generation) return;
        creditQueued = false;
        creditPendingRewards();
    });
}

}  // namespace

void GetRource(const std::string& path) {
    XMLRources = path;
}

void SendVersion(int code, const std::string& name) {
    VersionCode = code;
    versionName = name;
}

void SendInformation() {
    addReward({true, 0});
}

void sendInfoxx(int points) {
    if (points > 0) addReward({false, points});
}

void markSaveDocumentsReady() {
    documentsReady = true;
    creditPendingRewards();
}

bool saveDocumentsReady() {
    return documentsReady;
}

void resetJavaBridge() {
    documentsReady = false;
    pendingRewards.clear();
    creditQueued = false;
    ++generation;
}
