// The routines of one World: their coroutine frames, what each waits for, and the resume phases the
// Host calls in frame order.
#pragma once

#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

namespace detail {
struct RoutineState {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    Ref<Component> ownerRef;
    Routine::Handle top;
    std::vector<std::coroutine_handle<>> nested; // frames of nested routines, innermost last
    std::coroutine_handle<> resumeAt;
    WaitSpec wait;
    std::uint64_t waitPhase = 0; // the phase counter when the wait began
    std::int64_t waitFrame = 0;  // the frame count when the wait began
    double waitUntil = 0.0;      // time target of a seconds wait
    bool resuming = false;
    bool stopRequested = false;
    bool finished = false;
};
} // namespace detail

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(Component& owner, std::uint64_t id);
    void StopAll(Component& owner);
    bool IsRunning(std::uint64_t id) const;
    std::size_t Count() const { return byId_.size(); }

    // Resume phases, in frame order.
    void RunFixedStep();
    void RunFrame();
    void RunEndOfFrame();

    // Called from the awaiters (Routine.h).
    void Suspend(detail::RoutineState& state, std::coroutine_handle<> at, detail::WaitSpec wait);

private:
    enum class Phase { Fixed, Frame, EndOfFrame };
    void RunPhase(Phase phase);
    bool Due(detail::RoutineState& state, Phase phase);
    void Resume(detail::RoutineState& state);
    // Ends a routine: no longer running; its frames are freed now, or after it suspends if it is running.
    void End(detail::RoutineState& state);
    void FreeFrames(detail::RoutineState& state);
    void Compact();

    using IdMap = std::unordered_map<std::uint64_t, detail::RoutineState*>;
    std::vector<std::unique_ptr<detail::RoutineState>> states_;
    IdMap byId_;
    // States and id-map nodes of ended routines, reused by the next starts.
    std::vector<std::unique_ptr<detail::RoutineState>> spareStates_;
    std::vector<IdMap::node_type> spareIds_;
    std::uint64_t fixedPhases_ = 0;
    std::uint64_t framePhases_ = 0;
    std::uint64_t endPhases_ = 0;
    std::int32_t depth_ = 0; // nesting of phases and starts; finished states are dropped at depth 0
};

} // namespace engine
