// libFuzzer target: a start over two arbitrary documents, then host rewards. The input is
//   byte 0      switches: 1 PermanentData.xml present, 2 save file present, 4 a folder stands
//               for PermanentData.xml, 8 a named pipe for the save file, 16 an SMKS reward too,
//               32 temporaries left by a killed save, 64 an earlier PermanentData.xml.bad
//   bytes 1-4   the offer-wall points, little-endian, sent once before and once after the install
//   the rest    PermanentData.xml, a NUL byte, the save file
// Whatever the documents hold, the start leaves two readable documents, and every reward either
// lands in both with the balance held in the int range, or in neither and is not announced; a
// coin reward is written whenever both documents have a balance.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/Director.h"
#include "engine/resources/FileUtils.h"
#include "shell/Globals.h"
#include "shell/JavaBridge.h"
#include "shell/SaveInstall.h"
#include "shell/SaveStore.h"
#include "support/ProcessState.h"

#ifndef DOVRAKEL_SOURCE_DIR
#define DOVRAKEL_SOURCE_DIR "."
#endif

namespace {

std::string& folder() {
    static std::string path;
    return path;
}

void removeFolder() {
    std::error_code ignored;
    if (!folder().empty()) std::filesystem::remove_all(folder(), ignored);
}

// One writable folder for the whole run, on $TMPDIR, emptied before every input.
void prepareFolder() {
    if (folder().empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dovrakel-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        folder() = pattern;
        std::atexit(removeFolder);
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        std::filesystem::remove_all(entry.path());
}

void writeBytes(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The balance of both documents; false when either cannot be read or has none.
bool balances(int& save, int& permanent) {
    using namespace savestore;
    Document s, p;
    if (!loadDocument(s, getXMLfilePath(kSaveFileName)) ||
        !loadDocument(p, getXMLfilePath(kPermanentFileName)))
        std::abort();  // the start always leaves two readable documents
    const Element* a = child(child(s.RootElement(), "TotalSingle"), "ALLTotalCoin");
    const Element* b = child(child(p.RootElement(), "TotalData"), "ALLTotalCoin");
    if (!a || !b) return false;
    save = readNumber(a);
    permanent = readNumber(b);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const unsigned switches = data[0];
    std::uint32_t raw = 0;
    std::memcpy(&raw, data + 1, 4);
    const int points = static_cast<int>(raw);
    const std::string rest(reinterpret_cast<const char*>(data + 5), size - 5);
    const std::size_t split = rest.find('\0');
    const std::string permanentBytes = rest.substr(0, split);
    const std::string saveBytes = split == std::string::npos ? "" : rest.substr(split + 1);

    testing_support::resetEngine();
    testing_support::resetGame();
    prepareFolder();
    engine::FileUtils::instance().setPackageRoot(DOVRAKEL_SOURCE_DIR "/Resources");
    XMLRources = folder();
    const std::string permanentPath = getXMLfilePath(kPermanentFileName);
    const std::string savePath = getXMLfilePath(kSaveFileName);
    if (switches & 4)
        std::filesystem::create_directory(permanentPath);
    else if (switches & 1)
        writeBytes(permanentPath, permanentBytes);
    if (switches & 8)
        mkfifo(savePath.c_str(), 0644);
    else if (switches & 2)
        writeBytes(savePath, saveBytes);

    if (switches & 32)
        for (const std::string* path : {&permanentPath, &savePath}) writeBytes(*path + ".tmp", saveBytes);
    if (switches & 64) writeBytes(permanentPath + ".bad", permanentBytes);

    savestore::installAndMergeDocuments();
    struct stat info {};
    for (const std::string* path : {&permanentPath, &savePath})
        if (::lstat((*path + ".tmp").c_str(), &info) == 0) std::abort();  // removed at the start
    if (switches & 64) {
        std::string kept;
        if (!savestore::readRegularFile(permanentPath + ".bad", kept) || kept != permanentBytes) std::abort();
    }
    int before = 0, permanentBefore = 0;
    const bool counted = balances(before, permanentBefore);
    if (counted && before != permanentBefore) std::abort();  // the merge brought the durable value

    sendInfoxx(points);  // held until the documents are ready
    if (switches & 16) SendInformation();
    markSaveDocumentsReady();
    int save = 0, permanent = 0;
    if (balances(save, permanent) != counted) std::abort();
    if (!counted) return 0;
    if (save != permanent) std::abort();  // in both or in neither
    // The held batch may fail only for want of an SMKS counter; then nothing of it was written.
    const bool firstCredited = IsintegralComing;
    if (save != (points > 0 && firstCredited ? saturatingAdd(before, points) : before)) std::abort();

    sendInfoxx(points);
    engine::RenderQueue& queue = engine::Director::instance().renderQueue();
    while (queue.pending() > 0) queue.drain();
    const int middle = save;
    if (!balances(save, permanent) || save != permanent) std::abort();
    if (save != (points > 0 ? saturatingAdd(middle, points) : middle)) std::abort();
    if (points > 0 && !IsintegralComing) std::abort();  // a credit that was written is announced
    return 0;
}
