/*
 * Keeps its list in step with the audio engine: play records only ids that started, while stop and
 * stopAll take ids off the list before stopping them, so none is stopped twice.
 */
#include "shell/LoopedSounds.h"

#include <algorithm>

#include "engine/platform/AudioEngine.h"

unsigned LoopedSounds::play(const std::string& file) {
    const unsigned id = engine::AudioEngine::instance().playEffect(file, true);
    if (id != 0) ids_.push_back(id);
    return id;
}

void LoopedSounds::stop(unsigned id) {
    auto it = std::find(ids_.begin(), ids_.end(), id);
    if (it == ids_.end()) return;
    ids_.erase(it);
    engine::AudioEngine::instance().stopEffect(id);
}

void LoopedSounds::stopAll() {
    std::vector<unsigned> ids;
    ids.swap(ids_);
    for (unsigned id : ids) engine::AudioEngine::instance().stopEffect(id);
}
