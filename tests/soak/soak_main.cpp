// The soak: the game played for a given number of minutes at headless speed, as a restless player
// would play it: runs started from the main menu, random steering, crashes, paid and declined
// revives, the results layer's retry and menu, pause with continue, restart and exit, the back
// key, the pause button and trips to the background. The input comes from a seeded generator
// whose seed is printed, and the game's clock follows the played time from a second derived from
// it, so a seed and a frame count replay the same session.
//
// It reports the resident memory (sampled from /proc/self/statm) and the heap in use after the
// warm-up, the growth of each read from the floor the readings swing above, and the largest node
// count of the running scene and body count of the run's world. It fails when the heap in use grows
// past the limit (a leak), when the resident memory does in a build without ASan (whose allocator
// keeps what is freed and so creeps up without a leak), when the counts explode, or when the session
// never crashed and revived (the player then did not play). Sanitizer errors end the program at
// once (the build makes UBSan errors fatal, and ASan's always are), so a finished soak had none.
//
//   soak [minutes] [--seed N] [--limit-kb K]
#include <box2d/box2d.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/HostLifecycle.h"
#include "engine/core/RefPtr.h"
#include "engine/platform/Device.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "run/GameMain.h"
#include "run/PauseLayer.h"
#include "run/ResultsLayer.h"
#include "run/ReviveLayer.h"
#include "shell/AppDelegate.h"
#include "shell/CCBalance.h"
#include "shell/JavaBridge.h"
#include "shell/LoadingScene.h"
#include "shell/MainScene.h"
#include "shell/RunTags.h"
#include "shell/SaveStore.h"
#include "support/TempDir.h"

// ASan parks freed memory in a quarantine to catch late uses; the default 256 MB would take most
// of a short soak to fill and read as growth. A small one still catches uses soon after the free.
#if defined(__SANITIZE_ADDRESS__)
// ASan's count of the bytes in use on its heap.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAsanAllocator = true;
#else
constexpr bool kAsanAllocator = false;
#endif

extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=8:detect_leaks=1";
}

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFramesPerSecond = 60;
// A run seldom lasts this long under random steering; a longer one is left through the pause dialog.
constexpr int kLongestRunFrames = 150 * kFramesPerSecond;
// A screen the player has no plan for (another developer's dialog, a screen reached by chance) is
// left for the main menu after this long.
constexpr int kStrangerFrames = 10 * kFramesPerSecond;
// Far more than any session shows; a leak of nodes or bodies passes them within minutes.
constexpr int kNodeCeiling = 20000;
constexpr int kBodyCeiling = 2000;
constexpr int kSeededSMKS = 1000000;
// Where the main menu's start area is (design points).
constexpr float kMenuStartX = 640, kMenuStartY = 360;
// The run's "no network" settings address, as the desktop host uses headless.
constexpr const char* kOfflineSettingsUrl = "http://127.0.0.1:0/gamesetting/dovrakel/config.txt";

struct Options {
    double minutes = 2;
    unsigned seed = 0;
    bool seedGiven = false;
    long limitKb = 1024;  ///< the growth allowed from the warm-up on
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            options.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
            options.seedGiven = true;
        } else if (arg == "--limit-kb" && i + 1 < argc) {
            options.limitKb = std::strtol(argv[++i], nullptr, 10);
        } else if (!arg.empty() && arg[0] != '-') {
            options.minutes = std::strtod(arg.c_str(), nullptr);
            if (!(options.minutes > 0)) return false;
        } else {
            return false;
        }
    }
    return true;
}

/// The reading a tenth of the way up from the lowest; 0 for none.
long lowTenth(std::vector<long> readings) {
    if (readings.empty()) return 0;
    const auto at = readings.begin() + static_cast<std::ptrdiff_t>(readings.size() / 10);
    std::nth_element(readings.begin(), at, readings.end());
    return *at;
}

/// The bytes the program holds on its heap, in KB: what a leak grows, without the allocator's
/// and ASan's own swings.
long heapKb() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return static_cast<long>(mallinfo2().uordblks / 1024);
#endif
}

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int countNodes(const engine::Node* node) {
    int count = 1;
    for (const engine::Node* child : node->children()) count += countNodes(child);
    return count;
}

template <class T>
T* findBelow(engine::Node* root) {
    if (!root) return nullptr;
    for (engine::Node* child : root->children()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
        if (T* found = findBelow<T>(child)) return found;
    }
    return nullptr;
}

engine::Vec2 centreOf(engine::Node* node) {
    const engine::Size size = node->contentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

/// The `index`-th button of the first menu below `dialog`, null when there is none.
engine::Node* button(engine::Node* dialog, std::size_t index) {
    engine::Menu* menu = findBelow<engine::Menu>(dialog);
    if (!menu || index >= menu->children().size()) return nullptr;
    return menu->children().at(index);
}

/// The documents as the templates ship them, with SMKS for every revive the player will pay.
bool seedDocuments(const std::string& folder) {
    savestore::Document save, permanent;
    const std::string templates = std::string(DOVRAKEL_SOURCE_DIR) + "/Resources/";
    if (!savestore::loadDocument(save, templates + kSaveFileName) ||
        !savestore::loadDocument(permanent, templates + kPermanentFileName))
        return false;
    savestore::writeNumber(
        savestore::child(savestore::child(save.RootElement(), "TotalSingle"), "AllTotalSMKS"), kSeededSMKS);
    savestore::writeNumber(
        savestore::child(savestore::child(permanent.RootElement(), "TotalData"), "AllTotalSMKS"),
        kSeededSMKS);
    return savestore::saveDocument(save, folder + "/" + kSaveFileName) &&
           savestore::saveDocument(permanent, folder + "/" + kPermanentFileName);
}

enum class Screen { Loading, Menu, Run, Pause, Revive, Balance, Results, Stranger };
struct Seen {
    Screen screen = Screen::Loading;
    GameMain* run = nullptr;
    engine::Node* dialog = nullptr;  // the dialog the screen is about
};

Seen look() {
    Seen seen;
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return seen;
    if (findBelow<MainScene>(scene)) {
        seen.screen = Screen::Menu;
        return seen;
    }
    seen.run = findBelow<GameMain>(scene);
    if (!seen.run) {
        seen.screen = findBelow<LoadingScene>(scene) ? Screen::Loading : Screen::Stranger;
        return seen;
    }
    seen.screen = Screen::Run;
    // The pause dialog lies over anything else the run shows.
    for (engine::Node* child : seen.run->children())
        if (auto* pause = dynamic_cast<PauseLayer*>(child)) return {Screen::Pause, seen.run, pause};
    for (engine::Node* child : seen.run->children()) {
        if (auto* results = dynamic_cast<OnceAginLayer*>(child)) return {Screen::Results, seen.run, results};
        if (auto* offer = dynamic_cast<ReviveLayer*>(child)) {
            if (CCBalance* balance = findBelow<CCBalance>(offer)) return {Screen::Balance, seen.run, balance};
            return {Screen::Revive, seen.run, offer};
        }
        // Another developer's dialog over the run.
        if (dynamic_cast<ModalDialogLayer*>(child)) return {Screen::Stranger, seen.run, child};
    }
    return seen;
}

struct Tally {
    long frames = 0;
    int runs = 0, gameOvers = 0, revivesPaid = 0, declined = 0, timeouts = 0, retries = 0, toMenu = 0;
    int pauses = 0, continues = 0, restarts = 0, exits = 0, toggles = 0, backKeys = 0, pauseButton = 0;
    int backgroundTrips = 0, strangers = 0, balances = 0;
};

struct Sample {
    double seconds;
    long kb;      ///< resident
    long heapKb;  ///< in use on the heap
};

class Player {
public:
    Player(unsigned seed, engine::HostLifecycle& lifecycle) : random_(seed), lifecycle_(lifecycle) {}

    void frame(long frame) {
        frame_ = frame;
        releaseDueTouches();
        if (inBackground_) {
            if (frame_ >= foregroundAt_) {
                lifecycle_.enterForeground();
                inBackground_ = false;
            }
            return;
        }
        const Seen seen = look();
        if (seen.screen != screen_ || seen.dialog != dialog_ || seen.run != run_) enter(seen);
        switch (screen_) {
            case Screen::Run:
                playTheRun(seen.run);
                break;
            case Screen::Loading:
                break;
            default:
                if (frame_ >= actAt_) act(seen);
                break;
        }
    }

    Tally tally;

private:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }

    void enter(const Seen& seen) {
        if (seen.screen == Screen::Revive && screen_ != Screen::Revive) ++tally.gameOvers;
        if (screen_ == Screen::Revive && !offerTaken_ && seen.screen != Screen::Balance) ++tally.timeouts;
        if (seen.run && seen.run != run_) {
            ++tally.runs;
            runStartedAt_ = frame_;
        }
        if (seen.screen == Screen::Balance) ++tally.balances;
        if (seen.screen == Screen::Stranger) ++tally.strangers;
        if (seen.screen != Screen::Balance && !(screen_ == Screen::Balance && seen.screen == Screen::Revive))
            offerTaken_ = false;
        if (seen.screen != Screen::Run) lift();
        screen_ = seen.screen;
        dialog_ = seen.dialog;
        run_ = seen.run;
        actAt_ = frame_ + delayFor(seen.screen);
    }

    int delayFor(Screen screen) {
        switch (screen) {
            case Screen::Menu:
                return between(20, 150);
            case Screen::Pause:
                return between(10, 120);
            // Now and then the offer runs out: its countdown is three seconds.
            case Screen::Revive:
                return chance(0.15) ? 100000 : between(10, 170);
            case Screen::Results:
                return between(20, 150);
            case Screen::Stranger:
                return kStrangerFrames;
            default:
                return between(10, 60);
        }
    }

    void tap(engine::Node* node) {
        if (!node) return;
        tapAt(centreOf(node));
    }
    void tapAt(engine::Vec2 at) {
        lift();
        engine::Director::instance().handleTouch(engine::TouchPhase::Began, 0, at);
        upAt_ = frame_ + 1;
        upPoint_ = at;
        fingerDown_ = true;
    }
    void lift() {
        if (!fingerDown_) return;
        engine::Director::instance().handleTouch(engine::TouchPhase::Ended, 0, upPoint_);
        fingerDown_ = false;
    }
    void releaseDueTouches() {
        if (fingerDown_ && frame_ >= upAt_) lift();
    }

    void act(const Seen& seen) {
        actAt_ = frame_ + 10 * kFramesPerSecond;  // tried again when nothing came of it
        switch (seen.screen) {
            case Screen::Menu:
                tapAt({kMenuStartX, kMenuStartY});
                break;
            case Screen::Pause: {
                // Buttons in order: music, sound, exit, restart, continue.
                if (leaveLongRun_ || chance(0.2)) {
                    leaveLongRun_ = false;
                    ++tally.exits;
                    tap(button(seen.dialog, 2));
                } else if (chance(0.1)) {
                    ++tally.toggles;
                    tap(button(seen.dialog, static_cast<std::size_t>(between(0, 1))));
                    actAt_ = frame_ + between(10, 60);
                } else if (chance(0.25)) {
                    ++tally.restarts;
                    tap(button(seen.dialog, 3));
                } else {
                    ++tally.continues;
                    tap(button(seen.dialog, 4));
                }
                break;
            }
            case Screen::Revive:
                offerTaken_ = true;
                if (chance(0.65)) {
                    ++tally.revivesPaid;
                    tap(button(seen.dialog, 0));
                } else {
                    ++tally.declined;
                    tap(button(seen.dialog, 1));
                }
                break;
            case Screen::Balance:
                // Cancel, the second button: the coin shop is not part of this play.
                tap(button(seen.dialog, 1));
                break;
            case Screen::Results:
                // Buttons in order: retry, upgrades, menu, music, sound.
                if (chance(0.08)) {
                    ++tally.toggles;
                    tap(button(seen.dialog, static_cast<std::size_t>(between(3, 4))));
                    actAt_ = frame_ + between(10, 60);
                } else if (chance(0.6)) {
                    ++tally.retries;
                    tap(button(seen.dialog, 0));
                } else {
                    ++tally.toMenu;
                    tap(button(seen.dialog, 2));
                }
                break;
            case Screen::Stranger:
                // Nothing the player knows: back to the main menu as a fresh start would be.
                engine::Director::instance().resume();
                engine::Director::instance().replaceScene(MainScene::scene());
                break;
            default:
                break;
        }
    }

    void playTheRun(GameMain* run) {
        if (frame_ - runStartedAt_ > kLongestRunFrames && !run->dying) {
            leaveLongRun_ = true;
            runStartedAt_ = frame_;
            ++tally.backKeys;
            lift();
            engine::Director::instance().handleBackKey();
            return;
        }
        // Now and then, also during the crash: the back key, the pause button, the background.
        if (chance(1.0 / 1500)) {
            ++tally.backKeys;
            lift();
            engine::Director::instance().handleBackKey();
            return;
        }
        if (chance(1.0 / 2500)) {
            if (engine::Node* pause = run->childByTag(kTagPauseButton); pause && !pause->children().empty()) {
                ++tally.pauseButton;
                tap(pause->children().front());
                return;
            }
        }
        if (chance(1.0 / 4000)) {
            ++tally.backgroundTrips;
            lift();
            lifecycle_.enterBackground();
            inBackground_ = true;
            foregroundAt_ = frame_ + between(5, 90);
            return;
        }
        // Steering: hold somewhere for a while, let go for a while.
        if (fingerDown_) {
            if (frame_ >= upAt_) lift();
            return;
        }
        if (frame_ < steerAt_) return;
        const engine::Vec2 at(static_cast<float>(between(200, 1100)), static_cast<float>(between(60, 600)));
        engine::Director::instance().handleTouch(engine::TouchPhase::Began, 0, at);
        fingerDown_ = true;
        upPoint_ = at;
        upAt_ = frame_ + between(3, 70);
        steerAt_ = upAt_ + between(3, 80);
    }

    std::mt19937 random_;
    engine::HostLifecycle& lifecycle_;
    long frame_ = 0;
    Screen screen_ = Screen::Loading;
    // Held until the next change is seen, so a later dialog or run never comes at the address of
    // the one last seen and goes unnoticed.
    engine::RefPtr<engine::Node> dialog_;
    engine::RefPtr<GameMain> run_;
    long actAt_ = 0, runStartedAt_ = 0, steerAt_ = 0, upAt_ = 0, foregroundAt_ = 0;
    engine::Vec2 upPoint_;
    bool fingerDown_ = false, inBackground_ = false, offerTaken_ = false, leaveLongRun_ = false;
};

// The desktop plays the Java host's part: its CreateFile reports the writable folder.
class SoakApp : public AppDelegate {
public:
    bool applicationDidFinishLaunching() override {
        GetRource(engine::FileUtils::instance().writablePath());
        return AppDelegate::applicationDidFinishLaunching();
    }
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [minutes] [--seed N] [--limit-kb K]\n", argv[0]);
        return 2;
    }
    if (!options.seedGiven) options.seed = std::random_device{}();
    std::printf("soak: %.1f minutes, seed %u (again: soak %g --seed %u)\n", options.minutes, options.seed,
                options.minutes, options.seed);
    std::fflush(stdout);

    testing_support::TempDir data;
    if (!seedDocuments(data.path())) {
        std::fprintf(stderr, "soak: cannot seed the documents in %s\n", data.path().c_str());
        return 1;
    }
    engine::FileUtils::instance().setPackageRoot(DOVRAKEL_PACKAGE_DIR);
    engine::FileUtils::instance().setWritablePath(data.path());
    engine::Device::setLanguage(engine::LanguageType::Other);
    engine::TextureCache::instance().setResultsPerFrame(4);
    setRemoteSettingsUrl(kOfflineSettingsUrl);
    const std::time_t clockBase = 1700000000 + static_cast<std::time_t>(options.seed % 100000000);
    engine::pinClock(clockBase);

    // Readings at a steady pace of the clock, with room for all of them from the start, so that the
    // soak's own record does not grow the memory it measures.
    constexpr double kSampleSeconds = 0.25;
    std::vector<Sample> rss;
    rss.reserve(static_cast<std::size_t>(options.minutes * 60 / kSampleSeconds) + 64);
    double nextSample = 0;
    int largestNodes = 0, largestBodies = 0;
    long frames = 0;
    Tally tally;
    {
        SoakApp app;
        engine::HostLifecycle lifecycle;
        if (!lifecycle.start(app)) {
            std::fprintf(stderr, "soak: the game did not start\n");
            return 1;
        }
        Player player(options.seed, lifecycle);
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        const double seconds = options.minutes * 60;
        int minutesShown = 0;
        for (double elapsed = 0; elapsed < seconds && !lifecycle.hasQuit(); ++frames) {
            if (frames % kFramesPerSecond == 0) engine::pinClock(clockBase + frames / kFramesPerSecond);
            player.frame(frames);
            lifecycle.frame(kFrame);
            if (frames % 10 == 0) {
                if (engine::Scene* scene = engine::Director::instance().runningScene())
                    largestNodes = std::max(largestNodes, countNodes(scene));
                if (GameMain* run = findBelow<GameMain>(engine::Director::instance().runningScene()))
                    if (run->world) largestBodies = std::max(largestBodies, run->world->GetBodyCount());
            }
            if (frames % kFramesPerSecond == 0) {
                elapsed = std::chrono::duration<double>(Clock::now() - start).count();
                if (elapsed < nextSample) continue;
                nextSample = elapsed + kSampleSeconds;
                rss.push_back({elapsed, residentKb(), heapKb()});
                if (static_cast<int>(elapsed / 60) > minutesShown) {
                    std::vector<long> minute, minuteHeap;
                    for (const Sample& s : rss)
                        if (s.seconds >= minutesShown * 60) {
                            minute.push_back(s.kb);
                            minuteHeap.push_back(s.heapKb);
                        }
                    minutesShown = static_cast<int>(elapsed / 60);
                    std::printf(
                        "soak: minute %d: %ld frames, resident %ld KB, floors of the minute: resident %ld "
                        "KB, "
                        "heap %ld KB; %d runs, %d game overs\n",
                        minutesShown, frames, rss.back().kb, lowTenth(minute), lowTenth(minuteHeap),
                        player.tally.runs, player.tally.gameOvers);
                    std::fflush(stdout);
                }
            }
        }
        tally = player.tally;
        if (lifecycle.hasQuit()) std::printf("soak: the game quit after %ld frames\n", frames);
        engine::Director::instance().reset();
    }

    // The memory from the warm-up on: minute 5, or a quarter of a short soak.
    const double total = rss.empty() ? 0 : rss.back().seconds;
    const double warm = std::min(300.0, total / 4);
    std::vector<Sample> window;
    for (const Sample& s : rss)
        if (s.seconds >= warm) window.push_back(s);
    // The memory swings by many megabytes from moment to moment (pictures of a dialog loaded and
    // let go, the allocator handing pages back), so growth is read from the floor it swings above:
    // the low tenth of the readings of each half of the window. A leak lifts that floor.
    long firstPeak = 0, secondPeak = 0, low = window.empty() ? 0 : window.front().kb, high = 0;
    std::vector<long> firstHalf, secondHalf, firstHeap, secondHeap;
    for (std::size_t i = 0; i < window.size(); ++i) {
        const bool first = i < window.size() / 2;
        long& peak = first ? firstPeak : secondPeak;
        peak = std::max(peak, window[i].kb);
        (first ? firstHalf : secondHalf).push_back(window[i].kb);
        (first ? firstHeap : secondHeap).push_back(window[i].heapKb);
        low = std::min(low, window[i].kb);
        high = std::max(high, window[i].kb);
    }
    const long firstFloor = lowTenth(firstHalf), secondFloor = lowTenth(secondHalf);
    const long growth = secondFloor - firstFloor;
    // The heap in use, read the same way: it grows with a leak but not with the allocator's or
    // ASan's own holdings, which the resident memory also counts.
    const long firstHeapFloor = lowTenth(firstHeap), secondHeapFloor = lowTenth(secondHeap);

    std::printf("soak: %ld frames in %.0f s (%.0f frames/s), seed %u\n", frames, total,
                total > 0 ? frames / total : 0.0, options.seed);
    std::printf(
        "soak: runs %d, game overs %d, revives paid %d, declined %d, timed out %d; results: retry %d, menu "
        "%d\n",
        tally.runs, tally.gameOvers, tally.revivesPaid, tally.declined, tally.timeouts, tally.retries,
        tally.toMenu);
    std::printf(
        "soak: pauses by back key %d, by button %d, from the background %d; continue %d, restart %d, exit "
        "%d; "
        "toggles %d; balance dialogs %d; unknown screens %d\n",
        tally.backKeys, tally.pauseButton, tally.backgroundTrips, tally.continues, tally.restarts,
        tally.exits, tally.toggles, tally.balances, tally.strangers);
    std::printf("soak: sanitizer errors 0 (any would have ended the program)\n");
    std::printf(
        "soak: resident memory from %.0f s to %.0f s: %ld KB to %ld KB (low %ld, high %ld); peaks of the "
        "two halves %ld and %ld KB; their floors (low tenth) %ld and %ld KB: growth %ld KB (goal %ld)\n",
        warm, total, window.empty() ? 0 : window.front().kb, window.empty() ? 0 : window.back().kb, low, high,
        firstPeak, secondPeak, firstFloor, secondFloor, growth, options.limitKb);
    const long heapGrowth = secondHeapFloor - firstHeapFloor;
    std::printf("soak: heap in use, floors of the two halves %ld and %ld KB: growth %ld KB (limit %ld)\n",
                firstHeapFloor, secondHeapFloor, heapGrowth, options.limitKb);
    std::printf("soak: largest node count %d (ceiling %d), largest body count %d (ceiling %d)\n",
                largestNodes, kNodeCeiling, largestBodies, kBodyCeiling);

    bool ok = true;
    if (heapGrowth > options.limitKb) {
        std::printf("soak: FAIL: the heap in use grew by %ld KB\n", heapGrowth);
        ok = false;
    }
    if (growth > options.limitKb) {
        if (kAsanAllocator) {
            std::printf("soak: the resident memory grew by %ld KB under ASan's allocator\n", growth);
        } else {
            std::printf("soak: FAIL: the resident memory grew by %ld KB\n", growth);
            ok = false;
        }
    }
    if (largestNodes > kNodeCeiling || largestBodies > kBodyCeiling) {
        std::printf("soak: FAIL: the node or body count exploded\n");
        ok = false;
    }
    if (tally.gameOvers == 0 || tally.revivesPaid == 0) {
        std::printf("soak: FAIL: the session never crashed and revived\n");
        ok = false;
    }
    std::printf("soak: %s\n", ok ? "passed" : "FAILED");
    return ok ? 0 : 1;
}
