// What the host's Java side reports to the library: its writable folder, its version and two kinds
// of reward. The natives in proj.android/jni copy their arguments and run these on the render
// thread, or for a reward under the game-state lock on the host's thread. Rewards wait until the
// save documents are installed; after that every reward handed over in one frame is written into
// both documents at the start of the next frame, with one load and one save however many there
// are. While the game is in the background no frame may come before the process is killed, so a
// reward is written before the host's call returns. A reward whose write fails stays in the
// documents the save store keeps, and is announced (its box, the coin shop's banner) once the
// store has written them.
#pragma once

#include <string>

#include "engine/core/Ref.h"

/// Posted on the render thread after rewards were credited into both documents, on disk or kept
/// by the save store until it can write them (for a reward written from a host's thread in the
/// background, at the start of the next frame, before anything handed over earlier); the object is
/// a RewardCredit holding the sums credited. Screens holding older copies of the documents add the
/// amounts to their copies.
inline constexpr const char* kRewardCreditedNotification = "dovrakel.reward-credited";

/// The host class whose static methods the library calls (CreateFile, getAppVersion,
/// showOfferWallStatic).
inline constexpr const char* kHostClass = "com/varnesk/dovrakel/dovrakel";

/// SMKS of one two-SMKS reward.
inline constexpr int kSmksPerReward = 2;

class RewardCredit : public engine::Ref {
public:
    RewardCredit(int coins, int smks) : coins(coins), smks(smks) {}
    const int coins;  ///< added to ALLTotalCoin
    const int smks;   ///< added to AllTotalSMKS
};

/// The host's folder report. A folder that cannot be used counts as no report: the loading screen
/// waits for a usable one.
void GetRource(const std::string& path);
/// The host's version report.
void SendVersion(int code, const std::string& name);
/// The two-SMKS reward.
void SendInformation();
/// The offer-wall credit of `points` coins; none for points <= 0.
void sendInfoxx(int points);
// Once written, a reward raises IsintegralComing and is added to ISintegralCoin or ISintegralSMKS;
// the two sums start again from 0 when the coin shop has cleared the flag. Balances and sums stay
// within 0..INT_MAX.

/// Called once the loading screen has installed and merged the documents: applies held rewards
/// at once.
void markSaveDocumentsReady();
bool saveDocumentsReady();
/// The application's background handler (true) and foreground handler (false): while no frame
/// runs, rewards are written at once. Going away and coming back try the documents the save store
/// keeps.
void setFramesStopped(bool stopped);
/// The end of the game: writes the rewards still waiting for a frame and the documents the save
/// store keeps, before the process exits.
void writePendingRewardsAndSaves();
/// Back to the state at load (tests).
void resetJavaBridge();
