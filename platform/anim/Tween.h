// Handles to running tweens and sequences. A handle is a small value (copy it freely) that reads as
// empty once its tween has finished, was killed, or died with its target; every call on an empty or
// dead handle does nothing, so `_moveTween.Kill()` is always safe.
//
//     _moveTween = anim::LocalMoveY(wheel, 0.75f, 0.3f).SetEase(Ease::OutBack).OnComplete([this] { Land();
//     }); _moveTween.Kill();        // runs the kill callback, not the completion callback
//     _moveTween.Kill(true);    // jumps to the end: completion callback, then kill callback
//
// Settings (ease, delay, relative, time scale) are read when the tween begins, at its first update
// after the delay, so they can be chained right after the call that made it.
#pragma once

#include "platform/anim/Ease.h"

#include <cstdint>
#include <functional>

namespace engine {
class Object;
}

namespace platform::anim {

namespace detail {
class TweenState;
struct HandleId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0; // 0: never set
};
TweenState* Resolve(HandleId id);
} // namespace detail

// What every handle can do, whatever it points at.
class AnyTween {
public:
    AnyTween() = default;

    // True while the tween waits for its delay or runs; false once it finished, was killed or died.
    bool IsActive() const { return detail::Resolve(id_) != nullptr; }
    explicit operator bool() const { return IsActive(); }
    // Kills the tween (see the file comment). Nothing happens on an empty or dead handle.
    void Kill(bool complete = false) const;

    // Seconds of the tween itself (a sequence: of all its steps), without the delay; 0 when dead.
    float Duration() const;
    // Seconds since the tween was made, delay included; 0 when dead.
    float Elapsed() const;

    friend bool operator==(const AnyTween& a, const AnyTween& b) {
        return a.id_.slot == b.id_.slot && a.id_.generation == b.id_.generation;
    }

    // For the library.
    explicit AnyTween(detail::HandleId id) : id_(id) {}
    detail::HandleId Id() const { return id_; }

protected:
    detail::TweenState* State() const { return detail::Resolve(id_); }

    detail::HandleId id_;
};

// The chainable settings, returning the handle itself so calls can follow one another.
template <class Self> class TweenHandle : public AnyTween {
public:
    using AnyTween::AnyTween;

    Self SetEase(Ease ease) const;
    // Seconds to wait before beginning.
    Self SetDelay(float seconds) const;
    // The end value counts from the start value (end = start + given).
    Self SetRelative(bool relative = true) const;
    // Runs on unscaled time, ignoring the time scale (a top-level tween only; steps follow their sequence).
    Self SetIgnoreTimeScale(bool ignore = true) const;
    // Binds the tween to an object besides its target: it dies quietly, with no callback, when that
    // object is destroyed (at once when it already is).
    Self SetLink(engine::Object* object) const;

    // Once, when the tween begins (after its delay).
    Self OnStart(std::function<void()> callback) const;
    // After every change of value.
    Self OnUpdate(std::function<void()> callback) const;
    // When the tween reaches its end (or is killed with complete), before the kill callback.
    Self OnComplete(std::function<void()> callback) const;
    // When the tween dies: after completing or when killed (not when its target was destroyed).
    Self OnKill(std::function<void()> callback) const;

private:
    Self Me() const { return Self(id_); }
};

class Tween final : public TweenHandle<Tween> {
public:
    Tween() = default;
    explicit Tween(detail::HandleId id) : TweenHandle(id) {}
};

// A timeline of steps. Tweens added to a sequence are driven by it (their own clock and time scale
// no longer count); a sequence only takes steps before it has begun, and only tweens that have not begun
// and are in no other sequence. The sequence's ease bends its whole timeline; each step keeps its own.
class Sequence final : public TweenHandle<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(detail::HandleId id) : TweenHandle(id) {}

    // At the end of the timeline.
    Sequence Append(const AnyTween& tween) const;
    // At the same time as the step added last (tween, interval or callback).
    Sequence Join(const AnyTween& tween) const;
    // At a time from the start of the sequence (it grows to fit).
    Sequence Insert(float atSeconds, const AnyTween& tween) const;
    // A pause at the end.
    Sequence AppendInterval(float seconds) const;
    // Moves every step later (and the sequence grows by that much).
    Sequence PrependInterval(float seconds) const;
    // A call at the end of the timeline.
    Sequence AppendCallback(std::function<void()> callback) const;
    Sequence InsertCallback(float atSeconds, std::function<void()> callback) const;
};

extern template class TweenHandle<Tween>;
extern template class TweenHandle<Sequence>;

} // namespace platform::anim
