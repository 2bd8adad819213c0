// Time accessors over the running World's clock values.
#include "engine/time/Time.h"

#include "engine/core/Errors.h"
#include "engine/core/World.h"

#include <string>

namespace engine {
namespace {
// Getters read the clock of the current World through State(), which falls back to a shared
// default TimeState when no World is current. Setters go through MutableState(), which has no such
// fallback, so changing a value needs a current World. Values are kept as doubles and narrowed to
// float on return, and several getters switch to the fixed-step value while inFixedStep is set.
const TimeState& State() {
    static const TimeState idle;
    World* world = World::TryCurrent();
    return world != nullptr ? world->Clock() : idle;
}
TimeState& MutableState() {
    return World::Current().Clock();
}
} // namespace

float Time::DeltaTime() {
    const auto& s = State();
    return static_cast<float>(s.inFixedStep ? s.fixedDeltaTime : s.deltaTime);
}
float Time::UnscaledDeltaTime() {
    const auto& s = State();
    return static_cast<float>(s.inFixedStep ? FixedUnscaledDeltaTime() : s.unscaledDeltaTime);
}
float Time::FixedDeltaTime() {
    return static_cast<float>(State().fixedDeltaTime);
}
void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negated comparison so that NaN is refused too; `seconds <= 0` would let it
    // through.
    if (!(seconds > 0.0f)) {
        throw ArgumentOutOfRangeException(
            "The fixed delta time must be positive, not " + std::to_string(seconds) + ".", "seconds");
    }
    MutableState().fixedDeltaTime = seconds;
}
float Time::FixedUnscaledDeltaTime() {
    const auto& s = State();
    // At scale 0.5 a 0.02 step takes 0.02 / 0.5 = 0.04 real seconds. At scale 0 the plain step is
    // returned, which avoids dividing by zero.
    return static_cast<float>(s.timeScale > 0.0 ? s.fixedDeltaTime / s.timeScale : s.fixedDeltaTime);
}
float Time::TimeScale() {
    return static_cast<float>(State().timeScale);
}
void Time::SetTimeScale(float scale) {
    // Zero passes, NaN does not.
    if (!(scale >= 0.0f)) {
        throw ArgumentOutOfRangeException(
            "The time scale cannot be negative (" + std::to_string(scale) + ").", "scale");
    }
    MutableState().timeScale = scale;
}
float Time::TimeSinceStart() {
    return static_cast<float>(TimeSinceStartAsDouble());
}
double Time::TimeSinceStartAsDouble() {
    const auto& s = State();
    // The double keeps detail that the float version loses: past 16384 seconds neighbouring floats
    // are about 0.002 apart.
    return s.inFixedStep ? s.fixedTime : s.time;
}
float Time::UnscaledTimeSinceStart() {
    return static_cast<float>(UnscaledTimeSinceStartAsDouble());
}
double Time::UnscaledTimeSinceStartAsDouble() {
    const auto& s = State();
    return s.inFixedStep ? s.fixedUnscaledTime : s.unscaledTime;
}
float Time::FixedTimeSinceStart() {
    return static_cast<float>(State().fixedTime);
}
float Time::RealtimeSinceStartup() {
    return static_cast<float>(RealtimeSinceStartupAsDouble());
}
double Time::RealtimeSinceStartupAsDouble() {
    const auto& s = State();
    // Measured at the call, so two reads within one frame can differ; the stored value changes
    // only when it is written.
    if (s.realClock) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - s.startedAt).count();
    }
    return s.realtime;
}
std::int64_t Time::FrameCount() {
    return State().frameCount;
}
bool Time::InFixedStep() {
    return State().inFixedStep;
}
float Time::MaximumFixedTimePerFrame() {
    return static_cast<float>(State().maximumFixedPerFrame);
}
void Time::SetMaximumFixedTimePerFrame(float seconds) {
    if (!(seconds > 0.0f)) {
        throw ArgumentOutOfRangeException(
            "The fixed time per frame must be positive, not " + std::to_string(seconds) + ".", "seconds");
    }
    MutableState().maximumFixedPerFrame = seconds;
}

} // namespace engine
