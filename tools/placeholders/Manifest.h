// The placeholder manifest: what the build draws into the package in place of the real pictures,
// sheets, particle files and sounds, read from Resources/manifest.txt.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace placeholders {

struct Colour {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

/// Where a picture carries its own name: nowhere, small in its lower right corner, or across its
/// middle (only where the game draws nothing over it).
enum class NamePlace { None, Corner, Middle };

struct Point {
    float x = 0, y = 0;
};

/// A part of a picture in pixels, from its top-left corner.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

/// A picture on its own, or one frame of a sheet (name is then the frame's name).
struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    Colour colour;                ///< the main colour, the one a player sees most of
    std::vector<Colour> colours;  ///< the shape's further colours, in its order; missing ones derived
    std::string shape = "rect";
    std::string symbol;              ///< an emblem drawn over the shape
    std::optional<Colour> ink;       ///< the emblem's and silhouette's colour; white when not given
    std::vector<std::string> cells;  ///< the picture cut along its width, one text a cell
    NamePlace namePlace = NamePlace::None;
    int step = 0;                ///< the frame's place in its animation
    std::vector<Point> outline;  ///< pixels from the centre, y up
    Area area;                   ///< where the shape is drawn; all of it when empty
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

/// A polygon pictures refer to by name.
struct Outline {
    std::string name;
    std::vector<Point> points;
};

struct Manifest {
    std::vector<Picture> pictures;
    std::vector<Sheet> sheets;
    std::vector<Particle> particles;
    std::vector<Sound> sounds;
    std::vector<Outline> outlines;
};

/// The keys a particle line may set, with the value written when it does not.
const std::map<std::string, std::string>& particleDefaults();

/// Parses the manifest's text. False with "LINE: reason" in `error` on the first bad line.
bool parseManifest(const std::string& text, Manifest& out, std::string& error);

}  // namespace placeholders
