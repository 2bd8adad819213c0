// The enumerations the tweening parts share. Their numbers are part of the authored data format.
#pragma once

#include <cstdint>
#include <string>

namespace quorvel::Tweening::Runtime {

enum class LoopType : std::int32_t {
    None = 0,     // no looping: the tween ends after its first play
    PingPong = 1, // the next loop runs from the end back; the direction flips
    Repeat = 2,   // the next loop runs again from the beginning
};

enum class UpdateType : std::int32_t {
    Update = 0,      // every frame
    FixedStep = 1,   // every fixed physics step
    AfterUpdate = 2, // every frame, after all per-frame updates
    Segmented = 3,   // one segment of the segmented engine per frame
};

enum class SequenceMode : std::int32_t {
    Sequential = 0,
    Parallel = 1,
};

// Axis constraints of modules (bit flags).
enum class Axis : std::int32_t {
    None = 0,
    X = 1,
    Y = 2,
    Z = 4,
};

constexpr Axis operator|(Axis a, Axis b) noexcept {
    return static_cast<Axis>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr Axis operator&(Axis a, Axis b) noexcept {
    return static_cast<Axis>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr bool HasAxis(Axis flags, Axis axis) noexcept {
    return (flags & axis) != Axis::None;
}

enum class TranslationTarget : std::int32_t {
    Node = 0, // the target object's transform is written
    Body = 1, // a rigid body is moved
};

// "Update", "FixedStep", ...; the number as text for a value outside the enumeration (as log lines show it).
std::string UpdateTypeName(UpdateType type);

} // namespace quorvel::Tweening::Runtime
