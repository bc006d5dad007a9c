// The save store's costs at start-up and at every save: install and merge of the two packaged
// templates, one atomic save of both documents, and the frame that writes a burst of host
// rewards (500 handed over at once; they used to take one load and save each).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Director.h"
#include "engine/resources/FileUtils.h"
#include "shell/Globals.h"
#include "shell/JavaBridge.h"
#include "shell/SaveInstall.h"
#include "shell/SaveStore.h"

#ifndef DOVRAKEL_SOURCE_DIR
#define DOVRAKEL_SOURCE_DIR "."
#endif

namespace {

struct Folders {
    Folders() {
        char pattern[] = "/tmp/dovrakel-bench-XXXXXX";
        data = mkdtemp(pattern);
        engine::FileUtils::instance().setPackageRoot(std::string(DOVRAKEL_SOURCE_DIR) + "/Resources");
        XMLRources = data;
    }
    ~Folders() { std::filesystem::remove_all(data); }
    std::string data;
};

void BM_InstallAndMerge(benchmark::State& state) {
    Folders folders;
    for (auto _ : state) savestore::installAndMergeDocuments();
}
BENCHMARK(BM_InstallAndMerge)->Unit(benchmark::kMillisecond);

void BM_SaveBothDocuments(benchmark::State& state) {
    Folders folders;
    savestore::installAndMergeDocuments();
    savestore::Document save, permanent;
    savestore::loadDocument(save, getXMLfilePath(kSaveFileName));
    savestore::loadDocument(permanent, getXMLfilePath(kPermanentFileName));
    for (auto _ : state) savestore::saveBothDocuments(save, permanent);
}
BENCHMARK(BM_SaveBothDocuments)->Unit(benchmark::kMillisecond);

void BM_RewardBurstFrame(benchmark::State& state) {
    Folders folders;
    savestore::installAndMergeDocuments();
    markSaveDocumentsReady();
    engine::RenderQueue& queue = engine::Director::instance().renderQueue();
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i) queue.post([] { sendInfoxx(1); });
        queue.drain();  // the frame the rewards arrive in
        queue.drain();  // the next one, which writes them
    }
    resetJavaBridge();
}
BENCHMARK(BM_RewardBurstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
