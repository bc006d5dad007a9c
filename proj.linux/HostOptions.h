// The desktop host's command line.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "engine/platform/Device.h"

namespace host {

struct HostOptions {
    bool headless = false;
    /// Quit after this many frames; none runs until the director ends (or the window closes).
    std::optional<unsigned> frames;
    std::string screenshot;  ///< a PNG of the last frame, when set
    std::string dataDir;     ///< the writable folder; empty means $XDG_DATA_HOME/dovrakel
    std::optional<engine::LanguageType> language;  ///< none: the locale's (localeLanguage())
    std::string inputScript;
    std::optional<std::time_t> clock;  ///< pins engine::currentTime()
    bool help = false;
};

/// Parses argv; false with a message in `error` for an unknown option or a bad value.
bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

/// The device language a phone set to this locale reports: the first non-empty of LC_ALL,
/// LC_MESSAGES and LANG; one starting with "zh" is Chinese, any other (or none) is Other.
engine::LanguageType languageForLocale(const char* lcAll, const char* lcMessages, const char* lang);
/// languageForLocale() of this process's environment.
engine::LanguageType localeLanguage();

/// The usage text printed for --help and after a bad option.
std::string hostUsage(const std::string& program);

}  // namespace host
