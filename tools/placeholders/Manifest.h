// The placeholder manifest: what the build draws into the package in place of the real pictures,
// sheets, particle files and sounds, read from Resources/manifest.txt.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace placeholders {

struct Colour {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

enum class Shape { Rect, Circle, Frame };

/// A picture on its own, or one frame of a sheet (name is then the frame's name).
struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    Colour colour;
    Shape shape = Shape::Rect;
};

struct Sheet {
    std::string plist;
    std::string png;
    std::vector<Picture> frames;
};

struct Particle {
    std::string plist;
    /// Particle-file keys the line sets, over the generator's defaults.
    std::map<std::string, std::string> values;
};

struct Sound {
    std::string name;
    double hertz = 440;
    int milliseconds = 200;
};

struct Manifest {
    std::vector<Picture> pictures;
    std::vector<Sheet> sheets;
    std::vector<Particle> particles;
    std::vector<Sound> sounds;
};

/// The keys a particle line may set, with the value written when it does not.
const std::map<std::string, std::string>& particleDefaults();

/// Parses the manifest's text. False with "LINE: reason" in `error` on the first bad line.
bool parseManifest(const std::string& text, Manifest& out, std::string& error);

}  // namespace placeholders
