// A temporary folder that is removed with everything in it when the test ends, and small file helpers.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
/// A one-colour RGBA PNG (folders created).
void writePng(const std::string& path, int width, int height, unsigned rgba = 0xff8040ff);

}  // namespace testing_support
