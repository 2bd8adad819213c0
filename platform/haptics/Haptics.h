// Haptic feedback: one call per haptic type, as a phone's haptic engine offers them. On this platform a
// call rumbles the connected game controllers (through SDL2) with a short pattern per type, when there
// are any and rumble is allowed, and is always recorded: a log line and counters that tests and tools
// read. No controller, no SDL device support (headless runs): the call is recorded and nothing else
// happens, without an error.
//
//     haptics::LightImpact({.fallBackToVibration = false, .controllerRumble = true, .host = this,
//                           .controller = haptics::AllControllers});
#pragma once

#include "engine/core/Ref.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {
class Component;
}

namespace platform::haptics {

enum class HapticType : std::uint8_t { LightImpact, MediumImpact, HeavyImpact, Success, Failure, Warning };
inline constexpr std::size_t HapticTypeCount = 6;

// "LightImpact", "MediumImpact", ...
std::string_view HapticTypeName(HapticType type);

inline constexpr int AllControllers = -1;

struct HapticOptions {
    // Whether a device without haptics may buzz its plain vibrator instead (there is none here; kept in
    // the record).
    bool fallBackToVibration = false;
    // Whether connected game controllers rumble.
    bool controllerRumble = true;
    // The component that runs the pattern's later pulses as a routine (they stop with it). Without one,
    // or when it is not active, only the first pulse plays.
    engine::Component* host = nullptr;
    // A controller's place among the connected game controllers (0 first), or AllControllers.
    int controller = AllControllers;
};

// One pulse of a rumble pattern: motor strengths 0 … 1, its length, and the pause before the next.
struct Pulse {
    float lowFrequency;
    float highFrequency;
    float seconds;
    float pauseAfter;
};
std::span<const Pulse> Pattern(HapticType type);

void Play(HapticType type, const HapticOptions& options = {});
void LightImpact(const HapticOptions& options = {});
void MediumImpact(const HapticOptions& options = {});
void HeavyImpact(const HapticOptions& options = {});
void Success(const HapticOptions& options = {});
void Failure(const HapticOptions& options = {});
void Warning(const HapticOptions& options = {});

// Where rumbles go: the connected game controllers unless replaced (tests, tools). The function gets the
// controller (a place or AllControllers), the motor strengths and the milliseconds, and returns how many
// controllers took the rumble. An empty function restores the controllers.
using RumbleOutput =
    std::function<int(int controller, float lowFrequency, float highFrequency, std::uint32_t ms)>;
void SetRumbleOutput(RumbleOutput output);

// What a call asked for and what it reached.
struct HapticRecord {
    HapticType type;
    bool fallBackToVibration;
    bool controllerRumble;
    engine::Ref<engine::Component> host;
    int controller;
    // Controllers the first pulse reached.
    int controllersRumbled;
};

// Calls since start (or since ResetRecords), per type and in total.
std::size_t Count(HapticType type);
std::size_t TotalCount();
// The latest calls, oldest first (the last 256; the counters keep counting past that).
const std::vector<HapticRecord>& Records();
// Clears the counters and the records; the next haptic that reaches no controller is logged again.
void ResetRecords();

} // namespace platform::haptics
