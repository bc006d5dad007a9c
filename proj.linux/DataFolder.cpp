/*
 * Proves by trial that a folder can be written, then keeps other processes out of it with flock on
 * a file inside. take() creates that file but no folder, so a missing folder needs
 * prepareDataFolder() first.
 */
#include "DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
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
        // With an error_code, a file system failure comes back as text for why instead of an
        // exception.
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
    // mkstemp writes the name it picked over the X's in probe, and the unlink below relies on
    // that.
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

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the file lets the lock go
}

bool DataFolderLock::take(const std::string& folder, std::string& why) {
    const std::string path = folder + "/" + kFileName;
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor, and the lock with
    // it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        why = std::string("its lock file cannot be opened (") + std::strerror(errno) + ")";
        return false;
    }
    int taken;
    while ((taken = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (taken != 0) {
        why = errno == EWOULDBLOCK ? "in use by another dovrakel"
                                   : std::string("it cannot be locked (") + std::strerror(errno) + ")";
        ::close(fd);
        return false;
    }
    // A failed take() returns before this, so an earlier lock stays held. Taking the same folder
    // twice fails: flock counts the second open as another holder.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return true;
}

}  // namespace host
