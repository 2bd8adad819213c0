// DelayedCall: the waiting routines and the persistent host of the static forms.
#include "framework/core/common/DelayedCall.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Scene.h"

#include <utility>

// Turns a delayed call into a coroutine that waits and then runs the action, started on a host
// component. The forms without a host fetch the shared one from GetEngine and forward to the
// matching form with a host, which checks the action and starts the routine. The shared host is
// created on demand and remembered in a file-level reference.
QV_TYPE(quorvel::Common::Runtime::DelayedCall::Engine, "quorvel.Common.Runtime.DelayedCall+Engine")
    .Base<engine::Component>()
    .Module("quorvel.Common.Runtime");

namespace quorvel::Common::Runtime {

namespace {

// Empty once the engine that made it has shut down, so a new engine gets a new host.
engine::Ref<DelayedCall::Engine> sharedEngine;

// Runs in the plain calling function, before the routine is started, so a null action throws
// straight to the caller rather than later inside a waiting coroutine.
DelayedCall::Action Checked(DelayedCall::Action action) {
    if (!action) {
        throw engine::ArgumentNullException("The delayed action is null.", "action");
    }
    return action;
}

// Counted one frame at a time, so a routine that is stopped midway never runs the action.
engine::Routine Frames(std::int32_t frames, DelayedCall::Action action) {
    // With 3 frames the routine suspends three times and acts on the third resumption; with 0 or
    // less the loop is skipped and the action runs without waiting.
    for (std::int32_t i = 0; i < frames; ++i) {
        co_await engine::WaitForFrame{};
    }
    action();
}

// The action is taken by value so that the coroutine frame owns it; a reference could dangle once
// the starting call has returned.
engine::Routine EndOfFrame(DelayedCall::Action action) {
    co_await engine::WaitForEndOfFrame{};
    action();
}

engine::Routine Seconds(float seconds, DelayedCall::Action action) {
    co_await engine::WaitForSeconds{seconds};
    action();
}

} // namespace

DelayedCall::Engine& DelayedCall::GetEngine() {
    if (Engine* existing = sharedEngine.Get()) {
        return *existing;
    }
    engine::GameObject* object = engine::GameObject::Create("delayed_calls");
    // Without this a scene change would take the host with it, along with the calls still waiting
    // on it.
    engine::KeepAcrossScenes(object);
    Engine* made = object->AddComponent<Engine>();
    sharedEngine = made;
    return *made;
}

engine::RoutineHandle DelayedCall::WaitForFrame(Action action) {
    return WaitForFrame(GetEngine(), std::move(action));
}

engine::RoutineHandle DelayedCall::WaitForFrame(engine::Component& host, Action action) {
    return host.StartRoutine(Frames(1, Checked(std::move(action))));
}

engine::RoutineHandle DelayedCall::WaitForFrames(std::int32_t frames, Action action) {
    return WaitForFrames(GetEngine(), frames, std::move(action));
}

engine::RoutineHandle DelayedCall::WaitForFrames(engine::Component& host, std::int32_t frames,
                                                 Action action) {
    return host.StartRoutine(Frames(frames, Checked(std::move(action))));
}

engine::RoutineHandle DelayedCall::WaitEndOfFrame(Action action) {
    return WaitEndOfFrame(GetEngine(), std::move(action));
}

engine::RoutineHandle DelayedCall::WaitEndOfFrame(engine::Component& host, Action action) {
    return host.StartRoutine(EndOfFrame(Checked(std::move(action))));
}

engine::RoutineHandle DelayedCall::WaitForSeconds(float seconds, Action action) {
    return WaitForSeconds(GetEngine(), seconds, std::move(action));
}

engine::RoutineHandle DelayedCall::WaitForSeconds(engine::Component& host, float seconds, Action action) {
    return host.StartRoutine(Seconds(seconds, Checked(std::move(action))));
}

} // namespace quorvel::Common::Runtime
