// Seams for time and randomness.
//
// The game reseeds its draws with the current second through currentTime(), which a test (or the
// desktop host's --clock) can pin. The hosts pace their renderer calls by monotonicSeconds(),
// which a test can replace to simulate a display's refresh. Game draws use the process-wide lrand48/srand48
// generator and nothing else; engine internals (particles, scroll deceleration) draw from engineRandom() so
// they never shift the game's sequence.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>

namespace engine {

/// The current time in seconds, or the pinned value.
std::time_t currentTime();
/// Pins currentTime() to a second; std::nullopt returns to the system clock.
void pinClock(std::optional<std::time_t> seconds);

/// Seconds of a monotonic clock (any origin), or of the clock a test set.
double monotonicSeconds();
/// Replaces monotonicSeconds(); an empty function returns to the system's steady clock.
void setMonotonicClock(std::function<double()> clock);

/// The engine's own generator: a float in [0, 1).
float engineRandom01();
/// A float in [-1, 1).
float engineRandomMinus1To1();
/// The seed the engine's generator starts from.
inline constexpr std::uint32_t kEngineRandomSeed = 0x5eed;
void seedEngineRandom(std::uint32_t seed);

}  // namespace engine
