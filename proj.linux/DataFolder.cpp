#include "DataFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace host {

bool prepareDataFolder(const std::string& path, std::string& why) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            why = std::strerror(errno);
            return false;
        }
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        if (ec) {
            why = "it cannot be created (" + ec.message() + ")";
            return false;
        }
    } else if (!S_ISDIR(info.st_mode)) {
        why = "it is not a folder";
        return false;
    }
    // A real file, not the permission bits: they do not stop root, and a read-only or virtual
    // file system does not show in them.
    std::string probe = path + "/.dovrakel-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        why = std::string("no file can be created in it (") + std::strerror(errno) + ")";
        return false;
    }
    ::close(fd);
    if (::unlink(probe.c_str()) != 0) {
        why = std::string("a file created in it cannot be removed (") + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace host
