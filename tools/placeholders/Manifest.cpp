/*
 * Reads the text that lists placeholder pictures, sprite sheets, particles, sounds and outlines,
 * and turns it into a Manifest. parseManifest cuts the text into lines and words and feeds them in
 * order to one Parser, which picks the handler by the first word and appends the result. Order
 * matters: frames belong to the sheet line before them, and an outline must be named before a
 * picture uses it. The first line that fails ends the reading, with its number put before the
 * message.
 */
#include "Manifest.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>

#include "Shapes.h"

namespace placeholders {

namespace {

std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool parseInt(const std::string& text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole word has to be used up, so "12px" is refused, as is a number too large for an int.
    // from_chars takes no leading plus sign or space either.
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseDouble(const std::string& text, double& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa".
bool parseColour(const std::string& text, Colour& colour) {
    // The two allowed lengths guarantee that the digits come in pairs, so text[i + 1] below stays
    // inside the string.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    std::uint8_t parts[4] = {0, 0, 0, 255};
    for (std::size_t i = 1; i < text.size(); i += 2) {
        int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        // i runs 1, 3, 5 and perhaps 7, which lands on parts 0 to 3. "#ff8000" gives 255, 128, 0
        // and keeps the alpha of 255 set above.
        parts[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    colour = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

// "X,Y" numbers.
bool parseNumbers(const std::string& text, std::vector<float>& numbers) {
    numbers.clear();
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        double value;
        if (!parseDouble(part, value)) return false;
        numbers.push_back(static_cast<float>(value));
    }
    // getline yields no empty part after a final comma, so "1,2," has to be caught here. An empty
    // part in the middle, as in "1,,2", already failed in parseDouble.
    return !numbers.empty() && !text.empty() && text.back() != ',';
}

// Package names stay inside the package: relative, no "..", no empty components.
bool isPackageName(const std::string& name) {
    // The closing slash needs its own test because getline would pass over the empty component
    // after it.
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    std::istringstream in(name);
    for (std::string part; std::getline(in, part, '/');)
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

std::string folderOf(const std::string& name) {
    std::size_t slash = name.rfind('/');
    // The slash stays on: "ui/a.plist" gives "ui/", so a png under "ui2/" does not pass as being
    // in the same folder. A name without a folder gives "", which every name begins with.
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// Holds what must be remembered from one line to the next. Each handler returns false after
// setting error, and entries are added straight to the caller's Manifest, so those read before a
// failure remain in it.
struct Parser {
    explicit Parser(Manifest& manifest) : out(manifest) {}

    Manifest& out;
    std::string error;
    std::set<std::string> files;       // every file written, to refuse two entries writing one
    std::set<std::string> frameNames;  // frame names are global in the sprite frame cache
    Sheet* sheet = nullptr;            // the sheet that `frame` lines belong to
    // Kept because an empty sheet is noticed only at a later line or at the end of the text, when
    // the message still has to point back to the sheet.
    int sheetLine = 0;

    // Returns false so that a check can report and leave in one statement.
    bool fail(const std::string& why) {
        error = why;
        return false;
    }

    bool claimFile(const std::string& name) {
        if (!isPackageName(name)) return fail("'" + name + "' is not a file name inside the package");
        // insert tells whether the name was new, so the test and the record are one step.
        if (!files.insert(name).second) return fail("'" + name + "' is written by an earlier line");
        return true;
    }

    // NAME WIDTH HEIGHT COLOUR [SHAPE] [COLOUR ...] [KEY=VALUE ...], from words[1].
    bool picture(const std::vector<std::string>& w, Picture& p) {
        // Serves both picture and frame lines; w[0] puts the right word into the message.
        if (w.size() < 5)
            return fail("expected: " + w[0] +
                        " NAME WIDTH HEIGHT COLOUR [SHAPE] [COLOUR ...] [KEY=VALUE ...]");
        p.name = w[1];
        if (!parseInt(w[2], p.width) || !parseInt(w[3], p.height) || p.width <= 0 || p.height <= 0 ||
            p.width > 4096 || p.height > 4096)
            return fail("size '" + w[2] + " " + w[3] + "' is not two whole numbers from 1 to 4096");
        if (!parseColour(w[4], p.colour)) return fail("colour '" + w[4] + "' is not #rrggbb or #rrggbbaa");
        std::size_t i = 5;
        // A shape is recognised as a bare word, with no leading '#' and no '=', and only directly
        // after the first colour. A bare word further on reaches option and is refused there.
        if (i < w.size() && w[i][0] != '#' && w[i].find('=') == std::string::npos) {
            if (!isShape(w[i])) return fail("shape '" + w[i] + "' is not one of: " + shapeWords());
            p.shape = w[i++];
        }
        // Further colours and options may be mixed freely; the colours keep the order in which
        // they are written.
        for (; i < w.size(); ++i) {
            Colour c;
            if (w[i][0] == '#') {
                if (!parseColour(w[i], c)) return fail("colour '" + w[i] + "' is not #rrggbb or #rrggbbaa");
                p.colours.push_back(c);
            } else if (!option(w[i], p)) {
                return false;
            }
        }
        return true;
    }

    // KEY=VALUE of a picture.
    bool option(const std::string& word, Picture& p) {
        // Only the first '=' separates, so a value may contain more of them. An empty key or an
        // empty value is refused.
        std::size_t eq = word.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == word.size())
            return fail("'" + word + "' is not a colour or KEY=VALUE");
        const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        std::vector<float> numbers;
        if (key == "name") {
            static const std::map<std::string, NamePlace> places = {
                {"none", NamePlace::None}, {"corner", NamePlace::Corner}, {"middle", NamePlace::Middle}};
            auto it = places.find(value);
            if (it == places.end()) return fail("name '" + value + "' is not none, corner or middle");
            p.namePlace = it->second;
        } else if (key == "symbol") {
            if (!isSymbol(value)) return fail("symbol '" + value + "' is not one of: " + symbolWords());
            p.symbol = value;
        } else if (key == "ink") {
            Colour c;
            if (!parseColour(value, c)) return fail("ink '" + value + "' is not #rrggbb or #rrggbbaa");
            p.ink = c;
        } else if (key == "cells") {
            std::istringstream in(value);
            // Empty cells in the middle count, a final comma adds none: "A,,B," gives "A", "" and
            // "B". A second cells= adds to the first, while the other keys replace their earlier
            // value. No cell can hold a space, since the line was split at spaces before.
            for (std::string text; std::getline(in, text, ',');) p.cells.push_back(text);
        } else if (key == "step") {
            if (!parseInt(value, p.step) || p.step < 0)
                return fail("step '" + value + "' is not a whole number");
        } else if (key == "outline") {
            auto it = std::find_if(out.outlines.begin(), out.outlines.end(),
                                   [&](const Outline& o) { return o.name == value; });
            if (it == out.outlines.end())
                return fail("outline '" + value + "' is not named by an earlier line");
            p.outline = it->points;
        } else if (key == "at") {
            // X and Y may be negative; only the two sizes are checked against zero.
            if (!parseNumbers(value, numbers) || numbers.size() != 4 || numbers[2] <= 0 || numbers[3] <= 0)
                return fail("at '" + value + "' is not X,Y,WIDTH,HEIGHT");
            p.area = {static_cast<int>(numbers[0]), static_cast<int>(numbers[1]),
                      static_cast<int>(numbers[2]), static_cast<int>(numbers[3])};
        } else {
            return fail("unknown key '" + key + "' (name, symbol, ink, cells, step, outline or at)");
        }
        return true;
    }

    // NAME X,Y X,Y X,Y ...
    bool outline(const std::vector<std::string>& w) {
        // The keyword, the name and at least three points make five words.
        if (w.size() < 5) return fail("expected: outline NAME X,Y X,Y X,Y ...");
        Outline o{w[1], {}};
        for (std::size_t i = 2; i < w.size(); ++i) {
            std::vector<float> numbers;
            if (!parseNumbers(w[i], numbers) || numbers.size() != 2)
                return fail("point '" + w[i] + "' is not X,Y");
            o.points.push_back({numbers[0], numbers[1]});
        }
        for (const Outline& known : out.outlines)
            if (known.name == o.name) return fail("outline '" + o.name + "' is named twice");
        out.outlines.push_back(o);
        return true;
    }

    // A sheet without frames would be an empty texture.
    bool closeSheet() {
        // Looked at before the pointer is cleared. With no sheet open this succeeds and changes
        // nothing, so it can be called before any entry.
        bool empty = sheet && sheet->frames.empty();
        sheet = nullptr;
        if (empty) return fail("sheet of line " + std::to_string(sheetLine) + " has no frame lines");
        return true;
    }

    bool line(const std::vector<std::string>& w, int number) {
        const std::string& kind = w[0];
        // Every entry other than a frame ends the open sheet. Comments and blank lines are dropped
        // before they get here, so they may stand between a sheet's frames.
        if (kind != "frame" && !closeSheet()) return false;
        if (kind == "picture") {
            Picture p;
            if (!picture(w, p) || !claimFile(p.name)) return false;
            out.pictures.push_back(p);
            return true;
        }
        if (kind == "outline") return outline(w);
        if (kind == "sheet") {
            if (w.size() != 3) return fail("expected: sheet PLIST PNG");
            // Both names are claimed, so a sheet whose plist and png have the same name is refused
            // as well.
            if (!claimFile(w[1]) || !claimFile(w[2])) return false;
            // The sheet names its texture relative to its own folder, and the package refuses "..".
            if (w[2].rfind(folderOf(w[1]), 0) != 0)
                return fail("the sheet's png must sit in the plist's folder");
            out.sheets.push_back({w[1], w[2], {}});
            // Points into the vector, so it stays valid only while out.sheets does not reallocate.
            // parseManifest reserves one place for each line, which is more than the sheets can
            // need.
            sheet = &out.sheets.back();
            sheetLine = number;
            return true;
        }
        if (kind == "frame") {
            if (!sheet) return fail("a frame line must follow a sheet line or another frame");
            Picture p;
            if (!picture(w, p)) return false;
            // Frames write no file of their own, so they are not claimed; their names are checked
            // across all sheets instead of within one.
            if (!frameNames.insert(p.name).second) return fail("frame '" + p.name + "' is named twice");
            sheet->frames.push_back(p);
            return true;
        }
        if (kind == "particle") {
            if (w.size() < 2) return fail("expected: particle PLIST [KEY=VALUE ...]");
            if (!claimFile(w[1])) return false;
            Particle particle{w[1], {}};
            // Only the values written on the line are stored here; particleDefaults supplies the
            // known keys but is not copied in.
            for (std::size_t i = 2; i < w.size(); ++i)
                if (!particleValue(w[i], particle)) return false;
            out.particles.push_back(particle);
            return true;
        }
        if (kind == "sound") {
            if (w.size() < 2 || w.size() > 4) return fail("expected: sound NAME [HERTZ [MILLISECONDS]]");
            // Pitch and length keep the values Sound starts with when their words are left out.
            Sound s{w[1]};
            if (w.size() > 2 && (!parseDouble(w[2], s.hertz) || s.hertz <= 0 || s.hertz > 20000))
                return fail("pitch '" + w[2] + "' is not a number of hertz from 0 to 20000");
            if (w.size() > 3 &&
                (!parseInt(w[3], s.milliseconds) || s.milliseconds <= 0 || s.milliseconds > 60000))
                return fail("length '" + w[3] + "' is not a whole number of milliseconds from 1 to 60000");
            if (!claimFile(s.name)) return false;
            out.sounds.push_back(s);
            return true;
        }
        return fail("unknown entry '" + kind + "' (picture, sheet, frame, particle, sound or outline)");
    }

    // KEY=VALUE; startColor/finishColor (and their Variance) take a colour for their four keys.
    bool particleValue(const std::string& word, Particle& particle) {
        std::size_t eq = word.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == word.size())
            return fail("'" + word + "' is not KEY=VALUE");
        std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        const auto& defaults = particleDefaults();
        // A colour key is found by its Red member in the defaults: "startColor" matches through
        // "startColorRed". The single key "startColorRed" does not match, since there is no
        // "startColorRedRed", and goes on to be read as a plain number.
        if (defaults.count(key + "Red")) {
            Colour c;
            if (!parseColour(value, c)) return fail("colour '" + value + "' is not #rrggbb or #rrggbbaa");
            const std::pair<const char*, std::uint8_t> parts[] = {
                {"Red", c.r}, {"Green", c.g}, {"Blue", c.b}, {"Alpha", c.a}};
            for (auto [suffix, byte] : parts) {
                std::ostringstream text;
                // Bytes become fractions from 0 to 1: "#ff8000" stores "1", "0.501961", "0" and
                // "1". The last is the alpha of a colour written without one, which also holds for
                // the Variance keys; "#rrggbb00" is how to write no alpha variance.
                text << byte / 255.0;
                particle.values[key + suffix] = text.str();
            }
            return true;
        }
        auto known = defaults.find(key);
        if (known == defaults.end()) return fail("unknown particle key '" + key + "'");
        double number;
        bool textual = key == "textureFileName";
        if (!textual && !parseDouble(value, number))
            return fail("particle value '" + value + "' is not a number");
        // The parsed number served only as a check; the text is kept as written. A key given twice
        // keeps its last value.
        particle.values[key] = value;
        return true;
    }
};

}  // namespace

// Doubles as the list of accepted keys: particleValue refuses a key that is not here, and a key
// ending in Red makes the name before it a colour key. Such a row therefore needs its Green, Blue
// and Alpha beside it. The table is built on the first call and shared afterwards.
const std::map<std::string, std::string>& particleDefaults() {
    // A slow, rising puff of small white dots: visible in a screenshot, harmless anywhere.
    static const std::map<std::string, std::string> defaults = {
        {"textureFileName", ""},
        {"maxParticles", "50"},
        {"duration", "-1"},
        {"emitterType", "0"},
        {"angle", "90"},
        {"angleVariance", "20"},
        {"speed", "60"},
        {"speedVariance", "20"},
        {"gravityx", "0"},
        {"gravityy", "0"},
        {"radialAcceleration", "0"},
        {"radialAccelVariance", "0"},
        {"tangentialAcceleration", "0"},
        {"tangentialAccelVariance", "0"},
        {"particleLifespan", "1.5"},
        {"particleLifespanVariance", "0.5"},
        {"startParticleSize", "16"},
        {"startParticleSizeVariance", "4"},
        {"finishParticleSize", "4"},
        {"finishParticleSizeVariance", "0"},
        {"sourcePositionx", "0"},
        {"sourcePositiony", "0"},
        {"sourcePositionVariancex", "10"},
        {"sourcePositionVariancey", "10"},
        {"rotationStart", "0"},
        {"rotationStartVariance", "0"},
        {"rotationEnd", "0"},
        {"rotationEndVariance", "0"},
        {"maxRadius", "100"},
        {"maxRadiusVariance", "0"},
        {"minRadius", "0"},
        {"rotatePerSecond", "0"},
        {"rotatePerSecondVariance", "0"},
        {"startColorRed", "1"},
        {"startColorGreen", "1"},
        {"startColorBlue", "1"},
        {"startColorAlpha", "1"},
        {"startColorVarianceRed", "0"},
        {"startColorVarianceGreen", "0"},
        {"startColorVarianceBlue", "0"},
        {"startColorVarianceAlpha", "0"},
        {"finishColorRed", "1"},
        {"finishColorGreen", "1"},
        {"finishColorBlue", "1"},
        {"finishColorAlpha", "0"},
        {"finishColorVarianceRed", "0"},
        {"finishColorVarianceGreen", "0"},
        {"finishColorVarianceBlue", "0"},
        {"finishColorVarianceAlpha", "0"},
        {"blendFuncSource", "770"},
        {"blendFuncDestination", "771"},
    };
    return defaults;
}

bool parseManifest(const std::string& text, Manifest& out, std::string& error) {
    // Whatever the caller had in out is gone from here on, even when the reading fails.
    out = Manifest();
    // Sheets are pointed to while their frames are read: keep them from moving.
    out.sheets.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    Parser parser(out);
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank lines and comments are skipped, so that the number matches the line
        // in the text.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words = splitWords(line);
        // A comment starts the line; inside a line '#' begins a colour.
        if (words.empty() || words[0][0] == '#') continue;
        if (!parser.line(words, number)) {
            error = std::to_string(number) + ": " + parser.error;
            return false;
        }
    }
    if (!parser.closeSheet()) {
        error = std::to_string(number) + ": " + parser.error;
        return false;
    }
    return true;
}

}  // namespace placeholders
