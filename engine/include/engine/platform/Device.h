// What the engine knows of the device: its language, as the host reports it.
#pragma once

namespace engine {

enum class LanguageType { Chinese, Other };

class Device {
public:
    /// Other until the host (or a test) sets it; any language but Chinese is Other.
    static LanguageType currentLanguage();
    /// Safe from any thread.
    static void setLanguage(LanguageType language);
};

}  // namespace engine
