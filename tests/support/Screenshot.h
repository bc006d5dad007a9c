// A PNG written by the game read back for tests: its size and the colour of a pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< rows from the top
    /// Red, green and blue of the pixel at (x, y), counted from the top-left corner.
    std::vector<int> rgb(int x, int y) const;
};

/// The picture, or nullopt when it cannot be read.
std::optional<Screenshot> loadScreenshot(const std::string& path);

}  // namespace testing_support
