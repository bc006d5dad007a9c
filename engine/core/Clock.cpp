/*
 * Supplies the engine with wall time, monotonic time and random numbers, each with an override
 * that makes it repeatable: a pinned second, a replacement clock function, a seed. The generator
 * starts from a fixed seed, so runs that draw in the same order get the same numbers.
 */
#include "engine/core/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>

namespace engine {

namespace {
std::atomic<bool> pinned{false};
std::atomic<std::time_t> pinnedSeconds{0};

// Set by tests before the render thread runs and read only by it.
std::function<double()>& monotonicClock() {
    static std::function<double()> clock;
    return clock;
}

std::mt19937& engineGenerator() {
    static std::mt19937 generator(kEngineRandomSeed);
    return generator;
}
}  // namespace

std::time_t currentTime() {
    return pinned ? pinnedSeconds.load() : std::time(nullptr);
}

void pinClock(std::optional<std::time_t> seconds) {
    // The seconds are stored before the flag, so a thread that sees the clock newly pinned never
    // reads the old value.
    if (seconds) pinnedSeconds = *seconds;
    pinned = seconds.has_value();
}

double monotonicSeconds() {
    if (const auto& clock = monotonicClock()) return clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void setMonotonicClock(std::function<double()> clock) {
    monotonicClock() = std::move(clock);
}

float engineRandom01() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(engineGenerator());
}

float engineRandomMinus1To1() {
    return engineRandom01() * 2.0f - 1.0f;
}

void seedEngineRandom(std::uint32_t seed) {
    engineGenerator().seed(seed);
}

}  // namespace engine
