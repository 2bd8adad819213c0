// Frame and fixed-step time of the running engine. Scaled time follows the time scale; unscaled and real
// time ignore it. Inside the fixed-step pass DeltaTime() is the fixed delta and TimeSinceStart() the
// fixed-step clock, so the same code works in both passes. Without a Host every value reads as at start.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// The clock values one World keeps; written by the Host.
struct TimeState {
    double deltaTime = 0.0;         // scaled, this frame
    double unscaledDeltaTime = 0.0; // this frame
    double fixedDeltaTime = 0.02;   // scaled time per fixed step
    double timeScale = 1.0;
    double time = 0.0;         // scaled time at the start of this frame
    double unscaledTime = 0.0; // unscaled time at the start of this frame
    double fixedTime = 0.0;    // scaled time of the fixed steps run so far
    double fixedUnscaledTime = 0.0;
    double fixedAccumulator = 0.0; // scaled time not yet covered by fixed steps
    double maximumFixedPerFrame = 1.0 / 3.0;
    double realtime = 0.0; // virtual clock: seconds of frames run; real clock: read live by the Host
    std::int64_t frameCount = 0;
    std::int64_t fixedStepCount = 0;
    bool inFixedStep = false;
    bool realClock = false;
    std::chrono::steady_clock::time_point startedAt = std::chrono::steady_clock::now();
};

class Time {
public:
    Time() = delete;

    // Seconds of the current frame, scaled (in the fixed-step pass: the fixed delta).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    // Scaled seconds per fixed step (0.02 by default).
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    // Real seconds per fixed step at the current time scale.
    static float FixedUnscaledDeltaTime();
    static float TimeScale();
    // 0 stops scaled time (and the fixed steps); negative values are refused.
    static void SetTimeScale(float scale);
    // Scaled seconds since start, at the start of this frame (in the fixed-step pass: the fixed clock).
    static float TimeSinceStart();
    static double TimeSinceStartAsDouble();
    static float UnscaledTimeSinceStart();
    static double UnscaledTimeSinceStartAsDouble();
    // Scaled time of the fixed steps run so far.
    static float FixedTimeSinceStart();
    // Seconds since the engine started, read now (virtual clock: the frames' time).
    static float RealtimeSinceStartup();
    static double RealtimeSinceStartupAsDouble();
    // Frames begun so far (1 during the first frame).
    static std::int64_t FrameCount();
    static bool InFixedStep();
    // The cap on fixed steps per frame, in scaled seconds (1/3 by default).
    static float MaximumFixedTimePerFrame();
    static void SetMaximumFixedTimePerFrame(float seconds);
};

} // namespace engine
