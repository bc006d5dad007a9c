// The audio engine's record of commands for the run tests, kept behind one helper so the way it
// is switched on and cleared lives in one place.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/AudioEngine.h"
#include "support/Headless.h"

namespace run_testing {

/// Starts an empty record; the returned list grows with every audio command from here on.
inline const std::vector<std::string>& recordAudio() {
    testing_support::keepServiceLogs();
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.clearCalls();
    return audio.calls();
}

}  // namespace run_testing
