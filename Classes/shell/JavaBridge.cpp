#include "shell/JavaBridge.h"

#include <functional>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/MessageBox.h"
#include "shell/Globals.h"
#include "shell/SaveStore.h"

namespace {

bool documentsReady = false;
std::vector<std::function<void()>> heldRewards;

void runWhenReady(std::function<void()> reward) {
    if (documentsReady)
        reward();
    else
        heldRewards.push_back(std::move(reward));
}

// Adds `amount` to one counter in both documents, taking the new value from the save file's copy.
bool addToCounter(const char* counter, int amount, TiXmlDocument& save, TiXmlDocument& permanent) {
    using namespace savestore;
    TiXmlElement* saveCounter = child(child(save.RootElement(), "TotalSingle"), counter);
    TiXmlElement* permanentCounter = child(child(permanent.RootElement(), "TotalData"), counter);
    if (!saveCounter || !permanentCounter) return false;
    int value = readNumber(saveCounter) + amount;
    writeNumber(saveCounter, value);
    writeNumber(permanentCounter, value);
    return true;
}

bool credit(const char* counter, int amount, int coins, int smks) {
    TiXmlDocument save;
    TiXmlDocument permanent;
    if (!savestore::loadDocument(save, getXMLfilePath(kSaveFileName)) ||
        !savestore::loadDocument(permanent, getXMLfilePath(kPermanentFileName)))
        return false;
    if (!addToCounter(counter, amount, save, permanent)) return false;
    if (!savestore::saveDocument(save) || !savestore::saveDocument(permanent)) return false;
    auto* note = new RewardCredit(coins, smks);
    engine::Director::instance().notificationCenter().post(kRewardCreditedNotification, note);
    note->release();
    return true;
}

}  // namespace

void GetRource(const std::string& path) { XMLRources = path; }

void SendVersion(int code, const std::string& name) {
    VersionCode = code;
    versionName = name;
}

void SendInformation() {
    runWhenReady([] {
        TiXmlDocument save;
        if (savestore::loadDocument(save, getXMLfilePath(kSaveFileName))) {
            using savestore::child;
            std::string title = savestore::text(child(child(save.RootElement(), "ONCEAGINSCENE"), "MORE"));
            engine::showMessageBox("", title);
        }
        // A reward that could not be written is not announced as credited.
        if (credit("AllTotalSMKS", 2, 0, 2)) IsintegralComing = true;
    });
}

void sendInfoxx(int points) {
    runWhenReady([points] {
        if (credit("ALLTotalCoin", points, points, 0) && !IsintegralComing) {
            ISintegralCoin = points;
            IsintegralComing = true;
        }
    });
}

void markSaveDocumentsReady() {
    documentsReady = true;
    std::vector<std::function<void()>> held;
    held.swap(heldRewards);
    for (auto& reward : held) reward();
}

bool saveDocumentsReady() { return documentsReady; }

void resetJavaBridge() {
    documentsReady = false;
    heldRewards.clear();
}
