// A decoded picture: RGBA8 pixels, row 0 at the top. A plain value (not a Ref) so worker threads
// can decode into one and hand it to the render thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Image {
public:
    /// Decodes PNG or JPEG bytes; false (and the image left empty) when they cannot be decoded.
    bool initWithImageData(const unsigned char* data, std::size_t size);
    /// Reads the file through FileUtils and decodes it; false when missing or undecodable.
    bool initWithImageFile(const std::string& name);
    /// Takes pixels as they are; false when the size does not match width * height * 4.
    bool initWithRawData(std::vector<std::uint8_t> rgba, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    /// width * height * 4 bytes, rows top to bottom.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    /// Hands the pixels over, leaving the image empty.
    std::vector<std::uint8_t> takePixels() {
        width_ = height_ = 0;
        return std::move(pixels_);
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
