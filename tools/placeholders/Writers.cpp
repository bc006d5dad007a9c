/*
 * Builds the package's text and sound files in memory and writes finished bytes to disk. The two
 * plist builders share one XML head and escape names and string values on the way in, while the
 * WAV builder appends tags and little-endian numbers to a byte vector. The builders keep no state
 * and do not touch the disk; their result goes to writeFile, whose string form hands over to the
 * byte form.
 */
#include "Writers.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

namespace placeholders {

namespace {

// Works byte by byte: the bytes of a multi-byte UTF-8 character never equal these ASCII ones, so
// such text passes through unchanged. Quotes stay as they are, so the result suits element text
// but not attribute values.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Leaves the root plist element open; each builder that starts with this head has to close it.
const char* kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

void putString(std::ostringstream& out, const std::string& indent, const std::string& key,
               const std::string& value) {
    out << indent << "<key>" << escapeXml(key) << "</key>\n"
        << indent << "<string>" << escapeXml(value) << "</string>\n";
}

// Emits the lowest byte first whatever the host's byte order, as WAV requires: 22050 (0x5622) in
// two bytes becomes 0x22, 0x56. `bytes` must not exceed the size of T, or the shift runs past the
// value's width.
template <class T>
void putLittleEndian(std::vector<std::uint8_t>& out, T value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xff));
}

// Takes exactly four characters and no terminator, which is why "fmt " is passed with its trailing
// space.
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// "{a,b}" and "{{x,y},{w,h}}", as sheet tools write points, sizes and rectangles.
std::string pair(int a, int b) {
    std::ostringstream text;
    text << '{' << a << ',' << b << '}';
    return text.str();
}

// For example, rect(2, 2, 10, 20) gives "{{2,2},{10,20}}".
std::string rect(int x, int y, int w, int h) {
    std::ostringstream text;
    text << '{' << pair(x, y) << ',' << pair(w, h) << '}';
    return text.str();
}

}  // namespace

// Frames and placements are matched by index without a check, so `placements` must hold an entry
// for each frame, in the same order.
std::string sheetPlist(const Sheet& sheet, const std::vector<Placement>& placements, int width, int height) {
    std::ostringstream out;
    out << kPlistHead << "<dict>\n    <key>frames</key>\n    <dict>\n";
    for (std::size_t i = 0; i < sheet.frames.size(); ++i) {
        const Picture& f = sheet.frames[i];
        const Placement& p = placements[i];
        out << "        <key>" << escapeXml(f.name) << "</key>\n        <dict>\n";
        putString(out, "            ", "frame", rect(p.x, p.y, f.width, f.height));
        putString(out, "            ", "offset", "{0,0}");
        out << "            <key>rotated</key>\n            <false/>\n";
        putString(out, "            ", "sourceColorRect", rect(0, 0, f.width, f.height));
        putString(out, "            ", "sourceSize", pair(f.width, f.height));
        out << "        </dict>\n";
    }
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the folder is empty and the
    // texture keeps its whole path. Only the folder's length is cut from the png path, so both
    // files must share the folder: "ui/a.plist" and "ui/a.png" give "a.png".
    std::string folder = sheet.plist.substr(0, sheet.plist.rfind('/') + 1);
    std::string texture = sheet.png.substr(folder.size());
    out << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
        << "        <key>format</key>\n        <integer>2</integer>\n";
    putString(out, "        ", "realTextureFileName", texture);
    putString(out, "        ", "size", pair(width, height));
    putString(out, "        ", "textureFileName", texture);
    out << "    </dict>\n</dict>\n</plist>\n";
    return out.str();
}

std::string particlePlist(const Particle& particle) {
    // An entry's value replaces the default of the same key, and a key without a default is added.
    // The map also sorts the keys, so equal input gives equal output.
    std::map<std::string, std::string> values = particleDefaults();
    for (const auto& [key, value] : particle.values) values[key] = value;
    std::ostringstream out;
    out << kPlistHead << "<dict>\n";
    for (const auto& [key, value] : values) {
        out << "    <key>" << escapeXml(key) << "</key>\n";
        // The key decides the element type. Blend values are parsed and rounded, so "1.0" is
        // written as 1, and stod throws if the text is no number; the remaining values are written
        // as reals with their text unchanged.
        if (key == "textureFileName")
            out << "    <string>" << escapeXml(value) << "</string>\n";
        else if (key == "blendFuncSource" || key == "blendFuncDestination")
            out << "    <integer>" << std::lround(std::stod(value)) << "</integer>\n";
        else
            out << "    <real>" << value << "</real>\n";
    }
    out << "</dict>\n</plist>\n";
    return out.str();
}

std::vector<std::uint8_t> toneWav(const Sound& sound, int sampleRate) {
    // Multiplying before dividing keeps the precision: 100 ms at 22050 Hz gives 2205 samples.
    const long samples = static_cast<long>(sampleRate) * sound.milliseconds / 1000;
    // Capped at half the tone so that the two ramps of a short sound do not overlap.
    const long fade = std::min<long>(samples / 2, sampleRate / 100);  // 10 ms
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes. With 2205
    // samples the data takes 4410 bytes and this field holds 4446.
    putLittleEndian(out, 36u + dataBytes, 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLittleEndian(out, 16u, 4);  // chunk size
    putLittleEndian(out, 1u, 2);   // PCM
    putLittleEndian(out, 1u, 2);   // mono
    putLittleEndian(out, static_cast<std::uint32_t>(sampleRate), 4);
    putLittleEndian(out, static_cast<std::uint32_t>(sampleRate) * 2, 4);  // bytes per second
    putLittleEndian(out, 2u, 2);                                          // bytes per frame
    putLittleEndian(out, 16u, 2);                                         // bits per sample
    putTag(out, "data");
    putLittleEndian(out, dataBytes, 4);
    for (long i = 0; i < samples; ++i) {
        double envelope = 1;
        // The smaller ramp wins, so the first and last samples are 0. A tone too short for a ramp
        // has a fade of 0 and skips this division.
        if (fade > 0)
            envelope =
                std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(samples - 1 - i) / fade});
        double v = 0.3 * envelope * std::sin(2 * std::numbers::pi * sound.hertz * i / sampleRate);
        // Peaks at about 0.3 * 32767 = 9830, well inside 16 bits. Going through int16_t to
        // uint16_t keeps the two's complement pattern, so -1 is stored as 0xff 0xff.
        putLittleEndian(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))),
                        2);
    }
    return out;
}

bool writeFile(const std::string& path, const std::string& bytes, std::string& error) {
    return writeFile(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error);
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::error_code ec;
    // The error code is not read here: if a folder is missing afterwards, opening the file fails
    // and the check below reports it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check flushes the buffer, so a late failure such as a full disk is caught
    // too.
    out.close();
    if (!out) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace placeholders
