// Reads the game's files: assets from the package root, saves from the writable folder the host
// reports, and one system CJK font as a fallback for captions. Nothing else is ever read.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    /// The system font used when a .ttf/.ttc is missing from the package (Debian fonts-wqy-microhei).
    static constexpr const char* kDefaultFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    static FileUtils& instance();

    /// The folder the package's assets live in (set by the host, or by tests).
    void setPackageRoot(const std::string& root);
    std::string packageRoot() const;
    /// The folder the game may write to, as the host reports it.
    void setWritablePath(const std::string& path);
    std::string writablePath() const;
    /// Replaces the fallback font (tests point it at a file of their own).
    void setFallbackFontPath(const std::string& path);

    /// Package root + "/" + name. Refused ("") when the name is empty, climbs out with a ".."
    /// component, or is absolute (except a path inside the writable folder). A missing font falls
    /// back to the system CJK font when that exists.
    std::string fullPathForFilename(const std::string& name) const;
    /// The whole file; empty (and logged) when it is missing or refused.
    std::vector<unsigned char> getFileData(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    /// Back to a fresh process: no package root, no writable folder, the default fallback font.
    void reset();

private:
    FileUtils();

    mutable std::mutex mutex_;
    std::string root_;
    std::string writable_;
    std::string fallbackFont_;
};

}  // namespace engine
