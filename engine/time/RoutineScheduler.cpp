// The routine scheduler: starting, resuming by phase, stopping, and freeing coroutine frames safely
// (a routine may stop itself or destroy its own object while it runs).
#include "engine/time/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SizeClassPool.h"
#include "engine/core/World.h"
#include "engine/time/AsyncOperation.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <array>
#include <new>

namespace engine {
namespace {

// Process-wide, so a handle from an engine that is gone never names a routine of a new one.
std::uint64_t nextRoutineId = 1;
// Waits for seconds compare with this slack, so that 60 frames of 1/60 s make one second.
constexpr double TimeSlack = 1e-6;

// Coroutine frames in classes of 64 bytes (larger ones go straight to the heap).
SizeClassPool<64, 32> framePool;

// Spare states and id nodes kept at most: more than a game runs at once, less than a leak.
constexpr std::size_t kMaxSpares = 256;

} // namespace

namespace detail {

void* AllocateRoutineFrame(std::size_t size) {
    return framePool.Allocate(size);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    framePool.Free(frame, size);
}

void SuspendRoutine(RoutineState* state, std::coroutine_handle<> at, WaitSpec wait) {
    if (state == nullptr) {
        throw InvalidOperationException(
            "A routine must be started with Component::StartRoutine before it waits.");
    }
    World::Current().Routines().Suspend(*state, at, std::move(wait));
}

bool IsRoutineRunning(std::uint64_t id) {
    World* world = World::TryCurrent();
    return world != nullptr && world->Routines().IsRunning(id);
}

void PushNested(RoutineState* state, std::coroutine_handle<> child) {
    if (state != nullptr) {
        state->nested.push_back(child);
    }
}

void PopNested(RoutineState* state, std::coroutine_handle<> child) {
    if (state != nullptr) {
        const auto it = std::find(state->nested.begin(), state->nested.end(), child);
        if (it != state->nested.end()) {
            state->nested.erase(it);
        }
    }
    child.destroy();
}

} // namespace detail

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    for (auto& state : states_) {
        FreeFrames(*state);
    }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    std::unique_ptr<detail::RoutineState> state;
    if (spareStates_.empty()) {
        state = std::make_unique<detail::RoutineState>();
    } else {
        state = std::move(spareStates_.back());
        spareStates_.pop_back();
    }
    state->id = nextRoutineId++;
    state->owner = &owner;
    state->ownerRef = Ref<Component>(&owner);
    state->top = routine.Release();
    state->top.promise().state = state.get();
    state->resumeAt = state->top;
    detail::RoutineState& raw = *state;
    const std::uint64_t id = raw.id;
    states_.push_back(std::move(state));
    if (spareIds_.empty()) {
        byId_.emplace(id, &raw);
    } else {
        IdMap::node_type node = std::move(spareIds_.back());
        spareIds_.pop_back();
        node.key() = id;
        node.mapped() = &raw;
        byId_.insert(std::move(node));
    }
    ++owner.routineCount_;
    ++depth_;
    Resume(raw);
    --depth_;
    if (depth_ == 0) {
        Compact();
    }
    return RoutineHandle(id);
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
    return byId_.contains(id);
}

void RoutineScheduler::End(detail::RoutineState& state) {
    if (state.finished) {
        return;
    }
    state.finished = true;
    if (IdMap::node_type node = byId_.extract(state.id); node && spareIds_.size() < kMaxSpares) {
        spareIds_.push_back(std::move(node));
    }
    if (Component* owner = state.ownerRef.Get()) {
        --owner->routineCount_;
    }
    if (!state.resuming) {
        FreeFrames(state); // otherwise freed once the routine has suspended (Resume)
    }
}

void RoutineScheduler::Stop(Component& owner, std::uint64_t id) {
    const auto it = byId_.find(id);
    if (it != byId_.end() && it->second->owner == &owner) {
        End(*it->second);
    }
}

void RoutineScheduler::StopAll(Component& owner) {
    // By index: stopping may run code that starts routines (frame destructors of locals).
    for (std::size_t i = 0; i < states_.size() && owner.routineCount_ > 0; ++i) {
        detail::RoutineState& state = *states_[i];
        if (!state.finished && state.owner == &owner) {
            End(state);
        }
    }
}

void RoutineScheduler::FreeFrames(detail::RoutineState& state) {
    // Innermost first: a parent's frame does not own the frames of the routines it waits for.
    while (!state.nested.empty()) {
        std::coroutine_handle<> child = state.nested.back();
        state.nested.pop_back();
        child.destroy();
    }
    if (state.top) {
        state.top.destroy();
        state.top = {};
    }
    state.resumeAt = {};
}

void RoutineScheduler::Suspend(detail::RoutineState& state, std::coroutine_handle<> at,
                               detail::WaitSpec wait) {
    World& world = World::Current();
    const TimeState& clock = world.Clock();
    state.resumeAt = at;
    state.wait = std::move(wait);
    state.waitFrame = clock.frameCount;
    switch (state.wait.kind) {
    case detail::WaitKind::Seconds:
        state.waitUntil = clock.time + state.wait.seconds;
        break;
    case detail::WaitKind::RealSeconds:
        state.waitUntil = Time::RealtimeSinceStartupAsDouble() + state.wait.seconds;
        break;
    case detail::WaitKind::FixedStep:
        state.waitPhase = fixedPhases_;
        break;
    case detail::WaitKind::EndOfFrame:
        state.waitPhase = endPhases_;
        break;
    default:
        break;
    }
}

void RoutineScheduler::Resume(detail::RoutineState& state) {
    const std::coroutine_handle<> at = std::exchange(state.resumeAt, {});
    state.resuming = true;
    at.resume(); // until the next wait or the end; errors are caught in the promises
    state.resuming = false;
    if (state.finished) {
        FreeFrames(state); // stopped while it ran
        return;
    }
    if (state.top.done()) {
        if (const std::exception_ptr error = state.top.promise().error) {
            ReportException(error, state.ownerRef.Get());
        }
        End(state);
        return;
    }
    if (!state.resumeAt) {
        ReportException(std::make_exception_ptr(InvalidOperationException(
                            "A routine awaited something other than an engine wait and was stopped.")),
                        state.ownerRef.Get());
        End(state);
    }
}

bool RoutineScheduler::Due(detail::RoutineState& state, Phase phase) {
    const TimeState& clock = World::Current().Clock();
    const detail::WaitSpec& wait = state.wait;
    switch (wait.kind) {
    case detail::WaitKind::Frames:
        return phase == Phase::Frame && clock.frameCount >= state.waitFrame + std::max(wait.frames, 1);
    case detail::WaitKind::Seconds:
        return phase == Phase::Frame && clock.frameCount > state.waitFrame &&
               clock.time + TimeSlack >= state.waitUntil;
    case detail::WaitKind::RealSeconds:
        return phase == Phase::Frame && clock.frameCount > state.waitFrame &&
               Time::RealtimeSinceStartupAsDouble() + TimeSlack >= state.waitUntil;
    case detail::WaitKind::Until:
        return phase == Phase::Frame && wait.predicate();
    case detail::WaitKind::While:
        return phase == Phase::Frame && !wait.predicate();
    case detail::WaitKind::FixedStep:
        return phase == Phase::Fixed && fixedPhases_ > state.waitPhase;
    case detail::WaitKind::EndOfFrame:
        return phase == Phase::EndOfFrame && endPhases_ > state.waitPhase;
    case detail::WaitKind::Operation:
        return phase == Phase::Frame && wait.operation->IsDone();
    case detail::WaitKind::OtherRoutine:
        return phase == Phase::Frame && !IsRunning(wait.routineId);
    }
    return false;
}

void RoutineScheduler::RunPhase(Phase phase) {
    switch (phase) {
    case Phase::Fixed:
        ++fixedPhases_;
        break;
    case Phase::Frame:
        ++framePhases_;
        break;
    case Phase::EndOfFrame:
        ++endPhases_;
        break;
    }
    ++depth_;
    // Routines started during the phase are past `count`: they wait from the next phase on.
    const std::size_t count = states_.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::RoutineState& state = *states_[i];
        if (state.finished || state.resuming || !state.resumeAt) {
            continue;
        }
        bool due = false;
        try {
            due = Due(state, phase);
        } catch (...) {
            ReportException(std::current_exception(), state.ownerRef.Get());
            End(state);
            continue;
        }
        if (due) {
            Resume(state);
        }
    }
    --depth_;
    if (depth_ == 0) {
        Compact();
    }
}

void RoutineScheduler::RunFixedStep() {
    RunPhase(Phase::Fixed);
}
void RoutineScheduler::RunFrame() {
    RunPhase(Phase::Frame);
}
void RoutineScheduler::RunEndOfFrame() {
    RunPhase(Phase::EndOfFrame);
}

void RoutineScheduler::Compact() {
    // Ended states are reset and kept for the next starts (their frames are already freed).
    auto kept = states_.begin();
    for (auto it = states_.begin(); it != states_.end(); ++it) {
        detail::RoutineState& state = **it;
        if (!state.finished || state.resuming) {
            if (kept != it) {
                *kept = std::move(*it);
            }
            ++kept;
            continue;
        }
        if (spareStates_.size() < kMaxSpares) {
            std::vector<std::coroutine_handle<>> nested = std::move(state.nested);
            nested.clear();
            state = detail::RoutineState{};
            state.nested = std::move(nested);
            spareStates_.push_back(std::move(*it));
        } else {
            it->reset();
        }
    }
    states_.erase(kept, states_.end());
}

} // namespace engine
