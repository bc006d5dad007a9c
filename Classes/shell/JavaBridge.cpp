#include "shell/JavaBridge.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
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

// Credited into the documents, not yet on disk: announced once the store has written them.
struct Unannounced {
    long long coins = 0;
    long long smks = 0;
    std::vector<std::string> boxTitles;  // one SMKS box each
    bool empty() const { return coins == 0 && smks == 0 && boxTitles.empty(); }
};

bool documentsReady = false;
bool framesStopped = false;
std::vector<Reward> pendingRewards;
Unannounced unannounced;
bool creditQueued = false;
bool unloadableLogged = false;
// Bumped by resetJavaBridge, so a credit queued before it does nothing afterwards.
unsigned generation = 0;

int clampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX));
}

// Adds `amount` to one counter in both documents, taking the new value from the save file's copy.
// A balance is never below 0: a stored value that reads as less counts from 0.
bool addToCounter(const char* counter, long long amount, savestore::Document& save,
                  savestore::Document& permanent) {
    using namespace savestore;
    Element* saveCounter = child(child(save.RootElement(), "TotalSingle"), counter);
    Element* permanentCounter = child(child(permanent.RootElement(), "TotalData"), counter);
    if (!saveCounter || !permanentCounter) return false;
    int value = clampToInt(saturatingAdd(std::max(0, readNumber(saveCounter)), amount));
    writeNumber(saveCounter, value);
    writeNumber(permanentCounter, value);
    return true;
}

// The boxes and the coin shop's banner, for what is on disk now.
void announceWrittenRewards() {
    if (unannounced.empty()) return;
    Unannounced written;
    std::swap(written, unannounced);
    for (const std::string& title : written.boxTitles) engine::showMessageBox("", title);
    // What the coin shop announces is what was credited since it last looked, each kind on its own.
    if (!IsintegralComing) ISintegralCoin = ISintegralSMKS = 0;
    ISintegralCoin = clampToInt(saturatingAdd(ISintegralCoin, written.coins));
    ISintegralSMKS = clampToInt(saturatingAdd(ISintegralSMKS, written.smks));
    IsintegralComing = true;
}

// Credits every pending reward with one load and one save of both documents. Screens holding
// copies hear of it at once; the boxes and the banner wait until the store has written it.
void creditPendingRewards() {
    if (!documentsReady || pendingRewards.empty()) return;
    long long coins = 0, smks = 0;
    for (const Reward& r : pendingRewards) {
        if (r.smks)
            smks += kSmksPerReward;
        else
            coins += r.points;
    }

    savestore::Document save;
    savestore::Document permanent;
    const bool credited = savestore::loadDocument(save, getXMLfilePath(kSaveFileName)) &&
                          savestore::loadDocument(permanent, getXMLfilePath(kPermanentFileName)) &&
                          (coins == 0 || addToCounter("ALLTotalCoin", coins, save, permanent)) &&
                          (smks == 0 || addToCounter("AllTotalSMKS", smks, save, permanent));
    if (!credited) {
        // Held for the next reward, the return to the foreground or the end of the game.
        if (!unloadableLogged)
            std::fprintf(stderr, "rewards: %zu rewards (%lld coins, %lld SMKS) wait for readable documents\n",
                         pendingRewards.size(), coins, smks);
        unloadableLogged = true;
        return;
    }
    unloadableLogged = false;
    using savestore::child;
    const std::string title = savestore::text(child(child(save.RootElement(), "ONCEAGINSCENE"), "MORE"));
    for (const Reward& r : pendingRewards)
        if (r.smks) unannounced.boxTitles.push_back(title);
    pendingRewards.clear();
    unannounced.coins = saturatingAdd(clampToInt(unannounced.coins), coins);
    unannounced.smks = saturatingAdd(clampToInt(unannounced.smks), smks);

    // Screens redraw their balances when they hear of it: on the render thread, which holds the GL
    // context. From a host's thread in the background that is the next frame, ahead of input
    // handed over before it: a tap must neither save a screen's copies without the credit nor
    // open a screen that reads the credit from the files and then hears of it too.
    engine::Director::instance().renderQueue().runOnRenderThreadFirst(
        [coins = clampToInt(coins), smks = clampToInt(smks)] {
            auto* note = new RewardCredit(coins, smks);
            engine::Director::instance().notificationCenter().post(kRewardCreditedNotification, note);
            note->release();
        });
    // Kept by the store when the disk refuses it, and announced when the store has written it.
    if (savestore::saveBothDocuments(save, permanent)) announceWrittenRewards();
}

void queueCredit() {
    if (!documentsReady || pendingRewards.empty() || creditQueued) return;
    // Through the queue, so the rest of this frame's rewards join the same save.
    creditQueued = true;
    engine::Director::instance().renderQueue().post([queuedIn = generation] {
        if (queuedIn != generation) return;
        creditQueued = false;
        creditPendingRewards();
    });
}

void addReward(Reward reward) {
    pendingRewards.push_back(reward);
    // No frame may come before the process is killed, in the background or once the player has
    // confirmed the quit: written before the host's call returns.
    if (framesStopped || engine::Director::instance().isEnding())
        creditPendingRewards();
    else
        queueCredit();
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
    savestore::setKeptDocumentsWrittenHook(announceWrittenRewards);
    creditPendingRewards();
}

bool saveDocumentsReady() {
    return documentsReady;
}

void setFramesStopped(bool stopped) {
    framesStopped = stopped;
    if (stopped) {
        // A credit queued for a frame that may not come is written now, and so is what the disk
        // refused before: the retry waits for frames, and the process may be killed without one.
        creditPendingRewards();
        savestore::writeKeptDocuments();
    } else {
        savestore::writeKeptDocuments();
        queueCredit();
    }
}

void writePendingRewardsAndSaves() {
    creditPendingRewards();
    savestore::writeKeptDocuments();
}

void resetJavaBridge() {
    documentsReady = false;
    framesStopped = false;
    pendingRewards.clear();
    unannounced = {};
    creditQueued = false;
    unloadableLogged = false;
    ++generation;
}
