// The save store's costs at start-up and at every save: install and merge of the two packaged
// templates, and one atomic save of both documents.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/resources/FileUtils.h"
#include "shell/Globals.h"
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
    savestore::installDocument(kSaveFileName);
    savestore::installDocument(kPermanentFileName);
    savestore::Document save, permanent;
    savestore::loadDocument(save, getXMLfilePath(kSaveFileName));
    savestore::loadDocument(permanent, getXMLfilePath(kPermanentFileName));
    for (auto _ : state) savestore::saveBothDocuments(save, permanent);
}
BENCHMARK(BM_SaveBothDocuments)->Unit(benchmark::kMillisecond);

}  // namespace
