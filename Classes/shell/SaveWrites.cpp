#include "shell/SaveWrites.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/core/Director.h"
#include "shell/SaveStore.h"

namespace savestore {

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

struct KeptState {
    std::mutex mutex;
    Files kept;  // PermanentData.xml first, the order they are renamed in
    std::function<void()> writtenHook;
    std::function<bool(const std::string&)> fault;
    unsigned lastTryFrame = 0;
    bool retryQueued = false;
    // Bumped by resetSaveWrites, so a retry queued before it does nothing afterwards.
    unsigned generation = 0;
};

KeptState& state() {
    static KeptState s;
    return s;
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool isPermanentData(const std::string& path) {
    const std::string name = std::string("/") + kPermanentFileName;
    return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
}

bool writeTemporary(const std::string& target, const std::string& bytes, bool quiet) {
    const std::string temp = target + ".tmp";
    bool faulted = false;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        faulted = state().fault && state().fault(target);
    }
    if (faulted) {
        if (!quiet) std::fprintf(stderr, "save: cannot write %s: %s\n", temp.c_str(), std::strerror(ENOSPC));
        return false;
    }
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (!quiet) std::fprintf(stderr, "save: cannot write %s: %s\n", temp.c_str(), std::strerror(errno));
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    bool ok = written == bytes.size() && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok && !quiet)
        std::fprintf(stderr, "save: writing %s failed: %s\n", temp.c_str(), std::strerror(errno));
    return ok;
}

// Makes the renames themselves durable.
void syncFolder(const std::string& path) {
    int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// How many of the files, from the first, are on disk afterwards.
std::size_t writeFiles(const Files& files, bool quiet) {
    std::size_t written = 0;
    for (; written < files.size(); ++written)
        if (!writeTemporary(files[written].first, files[written].second, quiet)) break;
    bool ok = written == files.size();
    std::size_t renamed = 0;
    for (; ok && renamed < files.size(); ++renamed) {
        const std::string& path = files[renamed].first;
        if (::rename((path + ".tmp").c_str(), path.c_str()) != 0) {
            if (!quiet)
                std::fprintf(stderr, "save: replacing %s failed: %s\n", path.c_str(), std::strerror(errno));
            break;
        }
        ++documentTraffic().writes;
    }
    for (std::size_t i = renamed; i < files.size(); ++i) {
        ::unlink((files[i].first + ".tmp").c_str());
        if (!quiet)
            std::fprintf(stderr, "save: %s not written; the old file is kept\n", files[i].first.c_str());
    }
    for (std::size_t i = 0; i < renamed; ++i) syncFolder(files[i].first);
    return renamed;
}

std::string namesOf(const Files& files) {
    std::string names;
    for (const auto& file : files) names += (names.empty() ? "" : " and ") + file.first;
    return names;
}

void queueRetry();

// Writes the kept documents, with `files` taken in first (newer bytes replace the kept ones of their
// path). True when none of `files` is left kept.
bool writeWithKept(const Files& files) {
    KeptState& s = state();
    bool allWritten = false;
    bool landed = false;
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        const bool waiting = !s.kept.empty();
        for (const auto& file : files) {
            auto same = std::find_if(s.kept.begin(), s.kept.end(),
                                     [&](const auto& k) { return k.first == file.first; });
            if (same != s.kept.end())
                same->second = file.second;
            else
                s.kept.push_back(file);
        }
        std::stable_partition(s.kept.begin(), s.kept.end(),
                              [](const auto& k) { return isPermanentData(k.first); });
        const Files trying = s.kept;
        s.lastTryFrame = engine::Director::instance().frameCount();
        lock.unlock();  // the fault seam takes it while writing
        // While they wait, tries say nothing: the first failure said why, and the next word is
        // that they were written.
        const std::size_t renamed = writeFiles(trying, waiting);
        lock.lock();
        for (std::size_t i = 0; i < renamed; ++i) {
            auto done = std::find(s.kept.begin(), s.kept.end(), trying[i]);
            if (done != s.kept.end()) s.kept.erase(done);
        }
        allWritten = std::none_of(files.begin(), files.end(), [&](const auto& file) {
            return std::any_of(s.kept.begin(), s.kept.end(),
                               [&](const auto& k) { return k.first == file.first; });
        });
        landed = waiting && s.kept.empty();
        if (landed) {
            std::fprintf(stderr, "save: %s written at last\n", namesOf(trying).c_str());
        } else if (!waiting && !s.kept.empty()) {
            std::fprintf(
                stderr,
                "save: %s could not be written; the game goes on with them and writes them at its next "
                "save, trying again every second\n",
                namesOf(s.kept).c_str());
        }
    }
    if (landed) {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            hook = s.writtenHook;
        }
        if (hook) hook();
    } else {
        queueRetry();
    }
    return allWritten;
}

// A task on every frame while documents are kept; it writes them once a second of game time has
// passed since the last try. Frames that do not run (the game in the background) try nothing.
void queueRetry() {
    KeptState& s = state();
    unsigned generation = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.retryQueued || s.kept.empty()) return;
        s.retryQueued = true;
        generation = s.generation;
    }
    engine::Director::instance().renderQueue().post([generation] {
        KeptState& s = state();
        engine::Director& director = engine::Director::instance();
        const double interval = director.animationInterval();
        const unsigned framesPerSecond = interval > 0 ? static_cast<unsigned>(1.0 / interval + 0.5) : 1;
        bool due = false;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (generation != s.generation) return;
            s.retryQueued = false;
            due = !s.kept.empty() && director.frameCount() - s.lastTryFrame >= std::max(framesPerSecond, 1u);
        }
        if (due)
            writeWithKept({});
        else
            queueRetry();
    });
}

}  // namespace

bool writeFilesAtomically(const Files& files) {
    return writeFiles(files, false) == files.size();
}

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
    return writeFilesAtomically({{path, bytes}});
}

bool saveDocument(const Document& document, const std::string& path) {
    return writeWithKept({{path, printDocument(document)}});
}

bool saveDocumentBytes(const std::string& path, const std::string& bytes) {
    return writeWithKept({{path, bytes}});
}

bool saveBothDocuments(const Document& save, const Document& permanent) {
    return writeWithKept({{getXMLfilePath(kPermanentFileName), printDocument(permanent)},
                          {getXMLfilePath(kSaveFileName), printDocument(save)}});
}

bool hasKeptDocuments() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return !state().kept.empty();
}

bool keptDocument(const std::string& path, std::string& bytes) {
    std::lock_guard<std::mutex> lock(state().mutex);
    for (const auto& k : state().kept) {
        if (k.first != path) continue;
        bytes = k.second;
        return true;
    }
    return false;
}

bool writeKeptDocuments() {
    if (hasKeptDocuments()) writeWithKept({});
    return !hasKeptDocuments();
}

void setKeptDocumentsWrittenHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().writtenHook = std::move(hook);
}

void setWriteFault(std::function<bool(const std::string& path)> fails) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().fault = std::move(fails);
}

void resetSaveWrites() {
    std::lock_guard<std::mutex> lock(state().mutex);
    KeptState& s = state();
    s.kept.clear();
    s.writtenHook = nullptr;
    s.fault = nullptr;
    s.lastTryFrame = 0;
    s.retryQueued = false;
    ++s.generation;
}

}  // namespace savestore
