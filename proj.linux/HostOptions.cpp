/*
 * Turns the command line into a HostOptions value, or into one error message for the first
 * argument it cannot accept. The locale helpers supply the language for a run that does not choose
 * one. Numbers go through one strict parser that tells malformed text from a value too large for
 * its type, so the two get different messages.
 */
#include "HostOptions.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace host {

namespace {

// Keeps bad text apart from a number that does not fit, because the callers word those errors
// differently.
enum class Whole { Ok, NotWhole, OutOfRange };

// Accepts the text only if the number uses all of it: "12x" stops at the x and is NotWhole, as is
// " 12", because from_chars skips no spaces. Empty text also ends at its own end, so it needs the
// invalid_argument test. Too many digits still consume the whole text and give OutOfRange. On
// failure value keeps what it held.
template <class T>
Whole parseWhole(const std::string& text, T& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size() || ec == std::errc::invalid_argument) return Whole::NotWhole;
    return ec == std::errc::result_out_of_range ? Whole::OutOfRange : Whole::Ok;
}

}  // namespace

engine::LanguageType languageForLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        // The first variable that is not empty decides, even when it is not Chinese: with LC_ALL
        // "C" and LANG "zh_CN.UTF-8" the answer is Other.
        if (!value || !value[0]) continue;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        return std::string(value).rfind("zh", 0) == 0 ? engine::LanguageType::Chinese
                                                      : engine::LanguageType::Other;
    }
    return engine::LanguageType::Other;
}

engine::LanguageType localeLanguage() {
    return languageForLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

// Starts from default options, and a repeated option keeps its last value. After a false return,
// options holds whatever was read before the error. A help flag does not stop the parsing, so a
// bad argument after it still fails.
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
        // An empty value counts as missing. Any other text is taken as the value, even if it looks
        // like an option: "--screenshot --headless" names a file "--headless".
        if (i + 1 >= argc || std::string(argv[i + 1]).empty()) {
            error = arg + " needs a value";
            return false;
        }
        // Moves past the value so that the loop does not read it as an option.
        const std::string value = argv[++i];
        if (arg == "--frames") {
            // Being unsigned, this makes the parser refuse a minus sign, so "-5" is reported as
            // not a whole number.
            unsigned frames = 0;
            const Whole parsed = parseWhole(value, frames);
            if (parsed == Whole::OutOfRange) {
                error = "--frames " + value + " is out of range (at most " +
                        std::to_string(std::numeric_limits<unsigned>::max()) + ")";
                return false;
            }
            if (parsed != Whole::Ok) {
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
            const Whole parsed = parseWhole(value, seconds);
            if (parsed == Whole::OutOfRange) {
                error = "--clock " + value + " is out of range";
                return false;
            }
            // The signed type parses "-5" without complaint, so negative seconds need a test of
            // their own.
            if (parsed != Whole::Ok || seconds < 0) {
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
           "  --lang zh|en        the device language the game sees (default: the locale's, from the\n"
           "                      first of LC_ALL, LC_MESSAGES, LANG not empty; zh... is zh, else en)\n"
           "  --input FILE        scripted input: 'FRAME down|move|up X Y', 'FRAME back',\n"
           "                      'FRAME background', 'FRAME foreground' (design points)\n"
           "  --clock SECONDS     pin the game's clock to this second since 1970 (headless runs pin\n"
           "                      it to 1700000000 when this is not given)\n";
}

}  // namespace host
