#include "HostOptions.h"

#include <charconv>

namespace host {

namespace {

template <class T>
bool parseWhole(const std::string& text, T& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error) {
    options = HostOptions();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            options.headless = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        const bool takesValue = arg == "--frames" || arg == "--screenshot" || arg == "--data-dir" ||
                                arg == "--lang" || arg == "--input" || arg == "--clock";
        if (!takesValue) {
            error = "unknown option '" + arg + "'";
            return false;
        }
        if (i + 1 >= argc || std::string(argv[i + 1]).empty()) {
            error = arg + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        if (arg == "--frames") {
            unsigned frames = 0;
            if (!parseWhole(value, frames)) {
                error = "--frames takes a whole number, not '" + value + "'";
                return false;
            }
            options.frames = frames;
        } else if (arg == "--screenshot") {
            options.screenshot = value;
        } else if (arg == "--data-dir") {
            options.dataDir = value;
        } else if (arg == "--lang") {
            if (value != "zh" && value != "en") {
                error = "--lang takes zh or en, not '" + value + "'";
                return false;
            }
            options.language = value == "zh" ? engine::LanguageType::Chinese : engine::LanguageType::Other;
        } else if (arg == "--input") {
            options.inputScript = value;
        } else if (arg == "--clock") {
            long long seconds = 0;
            if (!parseWhole(value, seconds) || seconds < 0) {
                error = "--clock takes whole seconds since 1970, not '" + value + "'";
                return false;
            }
            options.clock = static_cast<std::time_t>(seconds);
        }
    }
    return true;
}

std::string hostUsage(const std::string& program) {
    return "usage: " + program +
           " [options]\n"
           "  --headless          no window: draw offscreen, step 1/60 s frames as fast as possible\n"
           "  --frames N          quit after N frames\n"
           "  --screenshot FILE   write the last frame as a 1280 x 720 PNG\n"
           "  --data-dir DIR      the writable folder (default $XDG_DATA_HOME/dovrakel)\n"
           "  --lang zh|en        the device language the game sees (default en)\n"
           "  --input FILE        scripted input: 'FRAME down|move|up X Y', 'FRAME back',\n"
           "                      'FRAME background', 'FRAME foreground' (design points)\n"
           "  --clock SECONDS     pin the game's clock to this second since 1970\n";
}

}  // namespace host
