// AutoBehaviour: what a runner does on enable, on disable and when asked to run (bit flags, run in the
// order Stop, Reset, Play for the flags that are set).
#pragma once

#include <cstdint>

namespace quorvel::Tweening::Runtime {

enum class AutoBehaviour : std::int32_t {
    None = 0,
    Stop = 1,  // stop the last run's tween without callbacks
    Reset = 2, // put the last run's targets back to their start values
    Play = 4,  // build and push a new tween
};

constexpr AutoBehaviour operator|(AutoBehaviour a, AutoBehaviour b) noexcept {
    return static_cast<AutoBehaviour>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr bool HasBehaviour(AutoBehaviour flags, AutoBehaviour behaviour) noexcept {
    return (static_cast<std::int32_t>(flags) & static_cast<std::int32_t>(behaviour)) != 0;
}

} // namespace quorvel::Tweening::Runtime
