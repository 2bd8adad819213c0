// DelayedCall: runs an action on the next frame, after a number of frames, at the end of the frame or
// after seconds of game time, as a routine on a host component. The static forms use the hidden
// persistent "delayed_calls" object (made on first use); a call with a host stops with it: when the host's
// object is deactivated or destroyed before the action is due, the action never runs.
//
// Every form returns the routine's handle (empty when the host could not start one, e.g. an inactive host),
// which stops the call through the host's StopRoutine.
#pragma once

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

#include <cstdint>
#include <functional>

namespace quorvel::Common::Runtime {

class DelayedCall {
public:
    DelayedCall() = delete;

    using Action = std::function<void()>;

    // The host of the static forms; no behaviour of its own.
    class Engine final : public engine::Component {};

    // On the next frame.
    static engine::RoutineHandle WaitForFrame(Action action);
    static engine::RoutineHandle WaitForFrame(engine::Component& host, Action action);
    // After `frames` frames; at once, before the call returns, when frames <= 0.
    static engine::RoutineHandle WaitForFrames(std::int32_t frames, Action action);
    static engine::RoutineHandle WaitForFrames(engine::Component& host, std::int32_t frames, Action action);
    // At the end of the current frame, after rendering.
    static engine::RoutineHandle WaitEndOfFrame(Action action);
    static engine::RoutineHandle WaitEndOfFrame(engine::Component& host, Action action);
    // After `seconds` of scaled time (slowed or stopped by the time scale).
    static engine::RoutineHandle WaitForSeconds(float seconds, Action action);
    static engine::RoutineHandle WaitForSeconds(engine::Component& host, float seconds, Action action);

    // The host of the static forms: the Engine on "delayed_calls", made (and kept across scene changes)
    // on first use in the running engine.
    static Engine& GetEngine();
};

} // namespace quorvel::Common::Runtime
