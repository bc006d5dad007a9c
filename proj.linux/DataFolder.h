// The desktop host's check of the writable folder before the game starts: the game only waits
// for a folder it can use, which on a desktop would leave the loading screen up without a word.
#pragma once

#include <string>

namespace host {

/// Creates the folder when it is missing, then makes sure it is a folder in which a file can be
/// created and removed. False with the reason in `why`.
bool prepareDataFolder(const std::string& path, std::string& why);

}  // namespace host
