// The game controllers' rumble motors, through SDL2's game-controller subsystem, which is started on
// first use. Internal to the haptics library.
#pragma once

#include <cstdint>

namespace platform::haptics {

class ControllerRumble {
public:
    ControllerRumble() = delete;

    // Rumbles one controller (its place among the connected ones) or all (a negative index) for `ms`
    // milliseconds; returns how many controllers took it. 0 when there are none or SDL cannot reach
    // any controller.
    static int Rumble(int controller, float lowFrequency, float highFrequency, std::uint32_t ms);
};

} // namespace platform::haptics
