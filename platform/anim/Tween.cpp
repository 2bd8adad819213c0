// Handle calls: settings and callbacks of a live tween, and the placing of sequence steps.
#include "platform/anim/Tween.h"

#include "platform/anim/SequenceState.h"
#include "platform/anim/TweenRunner.h"

#include "engine/core/Errors.h"

#include <cmath>
#include <string>
#include <utility>

namespace platform::anim {

// Carries out the calls made on tween handles by looking up the live state behind the handle's id
// each time. Settings are written straight into that state, and a handle with no live state skips
// the write and is returned as it is. Sequence calls first check that the timeline may still
// change, then place a step and record its start for a later Join. Adding a tween also moves
// ownership of its state from the runner to the sequence.
void AnyTween::Kill(bool complete) const {
    if (detail::TweenState* state = State()) {
        state->Kill(complete);
    }
}

// For a sequence this grows as steps are added, because SequenceState raises duration to the
// latest step end.
float AnyTween::Duration() const {
    const detail::TweenState* state = State();
    return state != nullptr ? static_cast<float>(state->duration) : 0.0f;
}

float AnyTween::Elapsed() const {
    const detail::TweenState* state = State();
    return state != nullptr ? static_cast<float>(state->elapsed) : 0.0f;
}

// Copies of a handle carry the same id, so a setting made through one copy applies to all of them.
template <class Self> Self TweenHandle<Self>::SetEase(Ease ease) const {
    if (detail::TweenState* state = State()) {
        state->ease = ease;
    }
    return Me();
}

template <class Self> Self TweenHandle<Self>::SetDelay(float seconds) const {
    // Tested before the handle is looked up, so a bad delay throws even on a dead handle. The
    // negated comparison also catches NaN.
    if (!(seconds >= 0.0f)) {
        throw engine::ArgumentOutOfRangeException("A tween's delay is a number of seconds, 0 or more, not " +
                                                      std::to_string(seconds) + ".",
                                                  "seconds");
    }
    if (detail::TweenState* state = State()) {
        state->delay = seconds;
    }
    return Me();
}

template <class Self> Self TweenHandle<Self>::SetRelative(bool relative) const {
    if (detail::TweenState* state = State()) {
        state->relative = relative;
    }
    return Me();
}

template <class Self> Self TweenHandle<Self>::SetIgnoreTimeScale(bool ignore) const {
    if (detail::TweenState* state = State()) {
        state->ignoreTimeScale = ignore;
    }
    return Me();
}

template <class Self> Self TweenHandle<Self>::SetLink(engine::Object* object) const {
    if (detail::TweenState* state = State()) {
        state->link = engine::Ref<engine::Object>(object);
        // A null object merely replaces the link; the first test keeps it from being taken for a
        // destroyed one.
        if (object != nullptr && state->link.IsUnset()) {
            state->DieQuietly(); // linked to an object already destroyed
        }
    }
    return Me();
}

// The state holds one function per event, so a second OnStart replaces the first; the other
// callback setters work the same way.
template <class Self> Self TweenHandle<Self>::OnStart(std::function<void()> callback) const {
    if (detail::TweenState* state = State()) {
        state->onStart = std::move(callback);
    }
    return Me();
}

template <class Self> Self TweenHandle<Self>::OnUpdate(std::function<void()> callback) const {
    if (detail::TweenState* state = State()) {
        state->onUpdate = std::move(callback);
    }
    return Me();
}

template <class Self> Self TweenHandle<Self>::OnComplete(std::function<void()> callback) const {
    if (detail::TweenState* state = State()) {
        state->onComplete = std::move(callback);
    }
    return Me();
}

template <class Self> Self TweenHandle<Self>::OnKill(std::function<void()> callback) const {
    if (detail::TweenState* state = State()) {
        state->onKill = std::move(callback);
    }
    return Me();
}

// The member bodies live in this source file and the header declares these instantiations extern,
// so another handle type would need its own line here to link.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

namespace {

// Sequence handles are only ever made for sequence states.
detail::SequenceState* AsSequence(detail::TweenState* state) {
    // The cast is unchecked, so a Sequence must never be built from a plain tween's id. Null stays
    // null, which the callers' if statements rely on.
    return static_cast<detail::SequenceState*>(state);
}

// SequenceState::Evaluate iterates over its step vector while running callbacks, so a step
// inserted from one of them could reallocate the vector under the loop.
void RequireNotBegun(const detail::SequenceState& sequence, const char* operation) {
    if (sequence.HasBegun()) {
        throw engine::InvalidOperationException(std::string("Sequence.") + operation +
                                                ": steps can only be added before the sequence begins.");
    }
}

void RequireTime(float seconds, const char* operation, const char* parameter) {
    // Rejects negative values and NaN, and also infinity, which would carry over into the
    // sequence's duration and leave it without an end.
    if (!(seconds >= 0.0f) || std::isinf(seconds)) {
        throw engine::ArgumentOutOfRangeException(std::string("Sequence.") + operation +
                                                      ": a time in seconds, 0 or more, is needed, not " +
                                                      std::to_string(seconds) + ".",
                                                  parameter);
    }
}

// Takes a tween out of its runner for the sequence to own, after checking it may become a step.
std::unique_ptr<detail::TweenState> TakeStep(detail::SequenceState& sequence, const AnyTween& handle,
                                             const char* operation) {
    // All checks come before Detach, so a tween refused by one of them stays with its runner.
    RequireNotBegun(sequence, operation);
    detail::TweenState* step = detail::Resolve(handle.Id());
    if (step == nullptr) {
        throw engine::ArgumentException(
            std::string("Sequence.") + operation + ": the tween is empty or no longer running.", "tween");
    }
    // Otherwise the sequence would end up holding the owning pointer to itself.
    if (step == &sequence) {
        throw engine::ArgumentException(
            std::string("Sequence.") + operation + ": a sequence cannot contain itself.", "tween");
    }
    // AddTween sets parent, so a non-null value means that another sequence, or this one, already
    // owns the state.
    if (step->parent != nullptr) {
        throw engine::InvalidOperationException(std::string("Sequence.") + operation +
                                                ": the tween is already a step of a sequence.");
    }
    if (step->HasBegun()) {
        throw engine::InvalidOperationException(std::string("Sequence.") + operation +
                                                ": only a tween that has not begun can become a step.");
    }
    // From here the returned pointer is the owner until AddTween stores it. A sequence without a
    // runner is refused in the same way as a failed Detach.
    std::unique_ptr<detail::TweenState> owned =
        sequence.runner != nullptr ? sequence.runner->Detach(step) : nullptr;
    if (owned == nullptr) {
        throw engine::InvalidOperationException(std::string("Sequence.") + operation +
                                                ": the tween belongs to another engine.");
    }
    return owned;
}

} // namespace

Sequence Sequence::Append(const AnyTween& tween) const {
    if (detail::SequenceState* sequence = AsSequence(State())) {
        auto step = TakeStep(*sequence, tween, "Append");
        // Read before AddTween, which moves the end. Steps spanning 0.3 and 0.2 seconds start at 0
        // and 0.3, and the timeline then ends at 0.5.
        const double start = sequence->End();
        sequence->SetLastStart(start);
        sequence->AddTween(start, std::move(step));
    }
    return *this;
}

// Leaves the last start alone, so several joins in a row share one start; on a new sequence that
// is 0. Joining 0.5 seconds to a 0.3 second step moves the end to 0.5, where the next Append
// starts.
Sequence Sequence::Join(const AnyTween& tween) const {
    if (detail::SequenceState* sequence = AsSequence(State())) {
        auto step = TakeStep(*sequence, tween, "Join");
        sequence->AddTween(sequence->LastStart(), std::move(step));
    }
    return *this;
}

// A start beyond the end leaves a gap: a 0.5 second step inserted at 1.0 into a 0.8 second
// timeline makes it 1.5 long. A following Join uses the inserted start.
Sequence Sequence::Insert(float atSeconds, const AnyTween& tween) const {
    RequireTime(atSeconds, "Insert", "atSeconds");
    if (detail::SequenceState* sequence = AsSequence(State())) {
        auto step = TakeStep(*sequence, tween, "Insert");
        sequence->SetLastStart(atSeconds);
        sequence->AddTween(atSeconds, std::move(step));
    }
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    RequireTime(seconds, "AppendInterval", "seconds");
    if (detail::SequenceState* sequence = AsSequence(State())) {
        RequireNotBegun(*sequence, "AppendInterval");
        // Must precede the growth of duration, so that a Join after the pause starts with it
        // rather than after it. With an end of 0.5 and a pause of 0.25, the last start is 0.5 and
        // the new end 0.75. No step is stored.
        sequence->SetLastStart(sequence->End());
        sequence->duration += seconds;
    }
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
    RequireTime(seconds, "PrependInterval", "seconds");
    if (detail::SequenceState* sequence = AsSequence(State())) {
        RequireNotBegun(*sequence, "PrependInterval");
        // Shift also moves the last start, so a later Join still lines up with its step. Steps at
        // 0 and 0.3 prepended by 1 second move to 1 and 1.3.
        sequence->Shift(seconds);
    }
    return *this;
}

// A callback takes no time, so a following Append gets the same start. Equal starts keep insertion
// order, so the callback still runs before that tween is moved.
Sequence Sequence::AppendCallback(std::function<void()> callback) const {
    if (detail::SequenceState* sequence = AsSequence(State())) {
        RequireNotBegun(*sequence, "AppendCallback");
        const double start = sequence->End();
        sequence->SetLastStart(start);
        sequence->AddCallback(start, std::move(callback));
    }
    return *this;
}

// A time past the current end extends the sequence to it, so the timeline lasts long enough to
// reach the call. An empty function is accepted and simply skipped when its time comes.
Sequence Sequence::InsertCallback(float atSeconds, std::function<void()> callback) const {
    RequireTime(atSeconds, "InsertCallback", "atSeconds");
    if (detail::SequenceState* sequence = AsSequence(State())) {
        RequireNotBegun(*sequence, "InsertCallback");
        sequence->SetLastStart(atSeconds);
        sequence->AddCallback(atSeconds, std::move(callback));
    }
    return *this;
}

} // namespace platform::anim
