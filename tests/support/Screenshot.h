// A PNG written by the game read back for tests: its size and the colour of a pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SdlRenderer;
}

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

/// An offscreen renderer that the director draws with while this lives.
class ScreenCapture {
public:
    ScreenCapture();
    ~ScreenCapture();
    bool isReady() const;
    /// Writes the last frame drawn to `path` as a PNG and reads it back; nullopt when either fails.
    std::optional<Screenshot> save(const std::string& path);

private:
    std::unique_ptr<engine::SdlRenderer> renderer_;
};

}  // namespace testing_support
