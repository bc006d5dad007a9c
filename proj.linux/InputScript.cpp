/*
 * Turns the text of an input script into a list of events sorted by frame. Loading reads the whole
 * file into memory and hands it to the parser, which cuts off comments, splits each line into
 * words and checks them. The first bad line ends the parse with an empty list. Its message then
 * grows on the way out: the reason gets the line number in front, and the loader puts the path
 * before that.
 */
#include "InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace host {

namespace {

// Comparing the end pointer refuses leftovers: "12x" converts 12 but stops at the x. A sign or a
// number too large for unsigned fails as well.
bool parseFrame(const std::string& text, unsigned& frame) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), frame);
    return ec == std::errc() && end == text.data() + text.size();
}

// from_chars accepts "inf" and "nan" as floats, so the isfinite check has to turn them away.
bool parseCoordinate(const std::string& text, float& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Reads words[0] unchecked, so the caller must pass at least one word.
bool parseLine(const std::vector<std::string>& words, InputEvent& event, std::string& error) {
    static const std::map<std::string, InputKind> kinds = {{"down", InputKind::Down},
                                                           {"move", InputKind::Move},
                                                           {"up", InputKind::Up},
                                                           {"back", InputKind::Back},
                                                           {"background", InputKind::Background},
                                                           {"foreground", InputKind::Foreground}};
    if (!parseFrame(words[0], event.frame)) {
        error = "'" + words[0] + "' is not a frame number";
        return false;
    }
    if (words.size() < 2) {
        error = "an event must follow the frame number";
        return false;
    }
    auto kind = kinds.find(words[1]);
    if (kind == kinds.end()) {
        error = "unknown event '" + words[1] + "' (down, move, up, back, background or foreground)";
        return false;
    }
    event.kind = kind->second;
    bool touch =
        event.kind == InputKind::Down || event.kind == InputKind::Move || event.kind == InputKind::Up;
    if (!touch) {
        if (words.size() == 2) return true;
        error = "'" + words[1] + "' takes no coordinates";
        return false;
    }
    if (words.size() != 4) {
        error = "'" + words[1] + "' needs X and Y";
        return false;
    }
    if (!parseCoordinate(words[2], event.point.x) || !parseCoordinate(words[3], event.point.y)) {
        error = "'" + words[2] + " " + words[3] + "' is not a point";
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
        ++number;
        // Without a '#', find returns npos and substr keeps the whole line.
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
    // A plain sort could put an "up" before the "down" written ahead of it on the same frame.
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return true;
}

// When the file cannot be opened, events keeps its former contents.
bool loadInputScript(const std::string& path, std::vector<InputEvent>& events, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the input script '" + path + "'";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (parseInputScript(text.str(), events, error)) return true;
    error = path + ":" + error;
    return false;
}

}  // namespace host
