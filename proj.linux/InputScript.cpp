/*
 * Turns the text of an input script into events ordered by frame. loadInputScript reads the whole
 * file within a size limit, parseInputScript splits it into lines and words, and parseLine checks
 * one line and fills one event. A reason found low down gains its place on the way up: the parser
 * puts the line number before it, the loader the path. A failed load or parse leaves the caller's
 * event list empty.
 */
#include "InputScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

namespace host {

namespace {

// A word of a message, in quotes: a token of any length may stand in a script, but not whole in
// a message.
std::string quoted(const std::string& word) {
    constexpr std::size_t kShownBytes = 32;
    std::size_t cut = word.size();
    // The dots take three bytes themselves, so cutting pays only beyond 35: a word of 35 bytes is
    // shown whole, one of 36 as its first 32 and the dots. The size check also keeps word[cut]
    // below in range.
    if (cut > kShownBytes + 3) {
        cut = kShownBytes;
        // Not inside a UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
    }
    std::string text = "'";
    return text.append(word, 0, cut).append(cut < word.size() ? "...'" : "'");
}

// Only a regular file: a pipe without a writer would block the open, a device such as
// /dev/zero never ends, and a folder reads as nothing. Opened without blocking and checked again
// once open, in case the name changed type since the stat.
bool readScriptFile(const std::string& path, std::string& text, std::string& why) {
    const std::string tooLarge = "larger than " + std::to_string(kMaxInputScriptBytes >> 20) + " MiB";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        why = "not a regular file";
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // From here on info describes the file actually opened, so the size test below cannot be about
    // another file of the same name.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok) why = "not a regular file";
    if (ok && static_cast<unsigned long long>(info.st_size) > kMaxInputScriptBytes) {
        why = tooLarge;
        ok = false;
    }
    text.clear();
    char buffer[16384];
    // Failures inside the loop clear ok and leave it rather than return, so the descriptor is
    // closed on every path.
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            ok = false;
        }
        // Both the end of the file (0) and a read error leave here; only the error has cleared ok.
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > kMaxInputScriptBytes) {  // it grew since the fstat
            why = tooLarge;
            ok = false;
        }
    }
    ::close(fd);
    return ok;
}

// The whole word must be digits: "12x" stops before its end, "-1" has no unsigned reading, and a
// number too large for unsigned gives an error code.
bool parseFrame(const std::string& text, unsigned& frame) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), frame);
    return ec == std::errc() && end == text.data() + text.size();
}

// from_chars also reads "inf" and "nan", which the last test turns away. A leading '+' is refused.
bool parseCoordinate(const std::string& text, float& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Needs at least one word, which the caller ensures by skipping empty lines. On failure the event
// may be partly filled and must be dropped.
bool parseLine(const std::vector<std::string>& words, InputEvent& event, std::string& error) {
    static const std::map<std::string, InputKind> kinds = {{"down", InputKind::Down},
                                                           {"move", InputKind::Move},
                                                           {"up", InputKind::Up},
                                                           {"back", InputKind::Back},
                                                           {"background", InputKind::Background},
                                                           {"foreground", InputKind::Foreground}};
    if (!parseFrame(words[0], event.frame)) {
        error = quoted(words[0]) + " is not a frame number";
        return false;
    }
    if (words.size() < 2) {
        error = "an event must follow the frame number";
        return false;
    }
    auto kind = kinds.find(words[1]);
    if (kind == kinds.end()) {
        error = "unknown event ";
        error += quoted(words[1]) + " (down, move, up, back, background or foreground)";
        return false;
    }
    event.kind = kind->second;
    bool touch =
        event.kind == InputKind::Down || event.kind == InputKind::Move || event.kind == InputKind::Up;
    if (!touch) {
        if (words.size() == 2) return true;
        error = "too many fields ('" + words[1] + "' takes no coordinates)";
        return false;
    }
    if (words.size() > 4) {
        error = "too many fields ('" + words[1] + "' takes X and Y only)";
        return false;
    }
    // With this and the check above passed there are exactly four words, so words[2] and words[3]
    // exist.
    if (words.size() < 4) {
        error = "'" + words[1] + "' needs X and Y";
        return false;
    }
    if (!parseCoordinate(words[2], event.point.x) || !parseCoordinate(words[3], event.point.y)) {
        error = quoted(words[2] + " " + words[3]) + " is not a point";
        return false;
    }
    return true;
}

}  // namespace

bool parseInputScript(const std::string& text, std::vector<InputEvent>& events, std::string& error) {
    events.clear();
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count too, so the number matches the one an editor shows.
        ++number;
        // Without a '#' find gives npos and the line stays whole; "10 back # leave" becomes "10
        // back ".
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        InputEvent event;
        event.line = number;
        if (!parseLine(w, event, error)) {
            error = std::to_string(number) + ": " + error;
            events.clear();
            return false;
        }
        events.push_back(event);
    }
    // Lines need not be written in frame order, but equal frames must keep theirs: "5 down 1 1",
    // "2 back", "5 up 1 1" comes out as back, down, up. An unstable sort could put the up before
    // its down.
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return true;
}

bool loadInputScript(const std::string& path, std::vector<InputEvent>& events, std::string& error) {
    events.clear();
    std::string text, why;
    if (!readScriptFile(path, text, why)) {
        error = "cannot read the input script '" + path + "': " + why;
        return false;
    }
    // The parser's error already starts with the line number, so "3: reason" becomes "path:3:
    // reason".
    if (parseInputScript(text, events, error)) return true;
    error = path + ":" + error;
    return false;
}

}  // namespace host
