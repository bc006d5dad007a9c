#include "engine/actions/TweenAction.h"

#include <algorithm>
#include <cmath>

namespace engine {

float tweenBlend(float from, float to, float t) {
    // from + (to - from) can miss `to` by a rounding error, and the end state must be exact.
    return t >= 1 ? to : from + (to - from) * t;
}

Vec2 tweenBlend(Vec2 from, Vec2 to, float t) {
    return t >= 1 ? to : from + (to - from) * t;
}

std::uint8_t tweenBlend(std::uint8_t from, std::uint8_t to, float t) {
    float value = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

Color3B tweenBlend(Color3B from, Color3B to, float t) {
    return {tweenBlend(from.r, to.r, t), tweenBlend(from.g, to.g, t), tweenBlend(from.b, to.b, t)};
}

}  // namespace engine
