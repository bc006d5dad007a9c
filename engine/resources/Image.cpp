/*
 * Turns encoded pictures, from memory or a named file, into RGBA pixels kept with their size. Both
 * loaders end in the raw-data step, which checks before it stores, so a failed load leaves the
 * earlier picture as it was.
 */
#include "engine/resources/Image.h"

#include "engine/resources/FileUtils.h"
#include "platform/ImageDecoder.h"

namespace engine {

bool Image::initWithImageData(const unsigned char* data, std::size_t size) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    if (!platform::decodeImage(data, size, w, h, rgba)) return false;
    return initWithRawData(std::move(rgba), w, h);
}

bool Image::initWithImageFile(const std::string& name) {
    std::vector<unsigned char> bytes = FileUtils::instance().getFileData(name);
    return !bytes.empty() && initWithImageData(bytes.data(), bytes.size());
}

bool Image::initWithRawData(std::vector<std::uint8_t> rgba, int width, int height) {
    // A 2 by 3 picture must bring exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        return false;
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    return true;
}

}  // namespace engine
