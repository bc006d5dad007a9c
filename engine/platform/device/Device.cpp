#include "engine/platform/Device.h"

#include <atomic>

namespace engine {

namespace {
// The host may report the language from its own thread before the first frame.
std::atomic<LanguageType> gLanguage{LanguageType::Other};
}  // namespace

LanguageType Device::currentLanguage() {
    return gLanguage.load();
}

void Device::setLanguage(LanguageType language) {
    gLanguage.store(language);
}

}  // namespace engine
