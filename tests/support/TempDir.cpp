/*
 * Gives tests a scratch folder that lives as long as its TempDir, and plain helpers to write, read
 * and find files.
 */
#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dovrakel-test-XXXXXX").string();
    // mkdtemp replaces the Xs in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened gives an empty string, just as an empty file does.
    s << in.rdbuf();
    return s.str();
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

void writePng(const std::string& path, int width, int height, unsigned rgba) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888);
    if (!s) throw std::runtime_error(SDL_GetError());
    // The colour is packed with red in the highest byte: 0xff8000ff is opaque orange.
    SDL_FillRect(s, nullptr, rgba);
    int saved = IMG_SavePNG(s, path.c_str());
    // Freed before the result is tested, so the throw does not leak the surface.
    SDL_FreeSurface(s);
    if (saved != 0) throw std::runtime_error(IMG_GetError());
}

}  // namespace testing_support
