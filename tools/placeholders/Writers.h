// The text and sound files of the placeholder package: the sheet plist (texture-packer format 2),
// the particle plist (particle-designer keys) and sine tones as WAV data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Manifest.h"
#include "Painter.h"

namespace placeholders {

/// The sheet's plist: each frame untrimmed and unrotated at its placement on a width x height
/// texture named relative to the plist's folder.
std::string sheetPlist(const Sheet& sheet, const std::vector<Placement>& placements, int width, int height);

/// The particle file: the generator's defaults with the entry's values over them.
std::string particlePlist(const Particle& particle);

/// A mono 16-bit PCM WAV holding a sine tone that fades in and out (no clicks).
std::vector<std::uint8_t> toneWav(const Sound& sound, int sampleRate = 22050);

/// Writes the bytes, creating the folders on the way; false with a reason in `error`.
bool writeFile(const std::string& path, const std::string& bytes, std::string& error);
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace placeholders
