// The desktop host's check of the writable folder before the game starts: the game only waits
// for a folder it can use, which on a desktop would leave the loading screen up without a word.
// The host also holds the folder for its whole life, so that two hosts never write one folder.
#pragma once

#include <string>

namespace host {

/// Creates the folder when it is missing, then makes sure it is a folder in which a file can be
/// created and removed. False with the reason in `why`.
bool prepareDataFolder(const std::string& path, std::string& why);

/// An exclusive lock on a file of the data folder, held until the object goes. The kernel drops it
/// when the process ends, a kill included, so a stopped host never keeps the next one out.
class DataFolderLock {
public:
    /// The file the lock is held on: named unlike the save documents, their temporaries and the
    /// files set aside, so that the game never reads, replaces or removes it.
    static constexpr const char* kFileName = ".dovrakel-lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// Takes the lock of the folder without waiting. False with the reason in `why` ("in use by
    /// another dovrakel" when another process holds it).
    bool take(const std::string& folder, std::string& why);

private:
    int fd_ = -1;
};

}  // namespace host
