/*
 * Turns file names into paths and reads whole files. A relative name is joined to the package
 * root, while an absolute one is accepted only inside the writable folder. Reading and existence
 * checks go through the same lookup, so both follow these rules. The mutex guards the path
 * settings and is not held while a file's bytes are read.
 */
#include "engine/resources/FileUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Compares whole segments between slashes, so "a/../b" is caught while "a..b" passes.
bool climbsOut(const std::string& name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

bool isFontName(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    // The lambda takes unsigned char because tolower is undefined for negative char values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ttf" || ext == ".ttc";
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    // With an error_code the check answers false on a file system error instead of throwing.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// True when `path` lies inside `folder` (both absolute, `path` free of "..").
bool isInside(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    // The closing slash keeps "/data/app" from accepting "/data/apple/x".
    std::string prefix = folder.back() == '/' ? folder : folder + "/";
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

FileUtils::FileUtils() : fallbackFont_(kDefaultFallbackFont) {}

void FileUtils::setPackageRoot(const std::string& root) {
    std::lock_guard lock(mutex_);
    root_ = root;
}

std::string FileUtils::packageRoot() const {
    std::lock_guard lock(mutex_);
    return root_;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard lock(mutex_);
    writable_ = path;
}

std::string FileUtils::writablePath() const {
    std::lock_guard lock(mutex_);
    return writable_;
}

void FileUtils::setFallbackFontPath(const std::string& path) {
    std::lock_guard lock(mutex_);
    fallbackFont_ = path;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty() || climbsOut(name)) return "";
    std::lock_guard lock(mutex_);
    // While no writable path is set, isInside refuses everything, so each absolute name gives an
    // empty path.
    if (name.front() == '/') return isInside(name, writable_) ? name : "";
    std::string path;
    if (!root_.empty()) path = root_.back() == '/' ? root_ + name : root_ + "/" + name;
    // Captions may ask for a font the package does not ship; the CJK system font covers them.
    if (isFontName(name) && !isRegularFile(path) && isRegularFile(fallbackFont_)) return fallbackFont_;
    return path;
}

// A missing file and an empty one both come back as an empty vector, so callers cannot tell them
// apart.
std::vector<unsigned char> FileUtils::getFileData(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    std::ifstream in;
    if (isRegularFile(path)) in.open(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "engine: file '%s' not found\n", name.c_str());
        return {};
    }
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileUtils::isFileExist(const std::string& name) const {
    return isRegularFile(fullPathForFilename(name));
}

void FileUtils::reset() {
    std::lock_guard lock(mutex_);
    root_.clear();
    writable_.clear();
    fallbackFont_ = kDefaultFallbackFont;
}

}  // namespace engine
