// Making tweens: of any float, integer, vector or colour through a getter and a setter, of plain values
// handed to a callback, and shortcuts for transforms (move, rotate, scale, shake, punch). Each call
// starts a tween on the current engine and returns its handle; tweens move once per frame, after the frame
// hooks, so one made in a frame hook moves in that frame. Transform tweens are bound to their transform
// (their target): when it is destroyed they stop quietly.
//
//     anim::To([this] { return _alpha; }, [this](float a) { _alpha = a; }, 1.0f, 0.6f);
//     anim::Int(oldMoney, newMoney, 0.2f, [this](int v) { _text->SetText(Short(v)); });
//     anim::LocalRotate(wheel, target->LocalEulerAngles(), 0.05f);          // the shortest way
//     anim::ShakeScale(wheel, 0.3f, 0.2f, 10, 90.0f, true);
//
// Durations are seconds, 0 or more (0 lands on the end at the first update); a negative duration is
// refused with engine::ArgumentOutOfRangeException, a null transform with engine::ArgumentNullException.
#pragma once

#include "platform/anim/Tween.h"

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {
class Object;
class Transform;
} // namespace engine

namespace platform::anim {

// Value kinds a tween can move.
template <class T>
concept Tweenable = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, engine::Vector2> ||
    std::same_as<T, engine::Vector3> || std::same_as<T, engine::Vector4> || std::same_as<T, engine::Color>;

namespace detail {
template <Tweenable T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration);
template <Tweenable T> Tween MakeFromToTween(T from, T to, float duration, std::function<void(T)> setter);
} // namespace detail

// From the getter's value when the tween begins to `end` (or to start + end with SetRelative).
template <Tweenable T, class Getter, class Setter>
requires std::is_invocable_r_v<T, Getter&> && std::is_invocable_v<Setter&, T>
    Tween To(Getter getter, Setter setter, T end, float duration) {
    return detail::MakeValueTween<T>(std::function<T()>(std::move(getter)),
                                     std::function<void(T)>(std::move(setter)), end, duration);
}

// From one value to another, each step handed to `onValue` (integers round halves to even).
Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
Tween Int(int from, int to, float duration, std::function<void(int)> onValue);

// World position; one axis alone leaves the other two as they are at each step.
Tween Move(engine::Transform* transform, engine::Vector3 end, float duration);
Tween MoveX(engine::Transform* transform, float end, float duration);
Tween MoveY(engine::Transform* transform, float end, float duration);
Tween MoveZ(engine::Transform* transform, float end, float duration);
// Local position.
Tween LocalMove(engine::Transform* transform, engine::Vector3 end, float duration);
Tween LocalMoveX(engine::Transform* transform, float end, float duration);
Tween LocalMoveY(engine::Transform* transform, float end, float duration);
Tween LocalMoveZ(engine::Transform* transform, float end, float duration);

enum class RotateMode {
    // The shortest way from the start rotation to the end one (never more than half a turn).
    Fast,
    // The Euler angles move from the start's (read back in 0 … 360) to the given ones as numbers, so
    // 0 to 720 turns twice.
    FastBeyond360,
};
// To Euler angles (degrees); relative adds them to the start's angles.
Tween Rotate(engine::Transform* transform, engine::Vector3 eulerAngles, float duration,
             RotateMode mode = RotateMode::Fast);
Tween LocalRotate(engine::Transform* transform, engine::Vector3 eulerAngles, float duration,
                  RotateMode mode = RotateMode::Fast);

// Local scale: uniform, per axis, or one axis alone.
Tween Scale(engine::Transform* transform, float end, float duration);
Tween Scale(engine::Transform* transform, engine::Vector3 end, float duration);
Tween ScaleX(engine::Transform* transform, float end, float duration);
Tween ScaleY(engine::Transform* transform, float end, float duration);
Tween ScaleZ(engine::Transform* transform, float end, float duration);

// Shakes: `vibrato` random offsets per second of at most `strength` (per axis), each turned from the
// opposite of the previous one by up to `randomness` degrees (0: a straight back-and-forth, 180: any
// direction), shrinking to nothing over the shake when fadeOut. The value ends where it began.
// Offsets come from engine::Random, so a seeded run shakes the same way.
Tween ShakePosition(engine::Transform* transform, float duration, float strength = 1.0f, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
Tween ShakePosition(engine::Transform* transform, float duration, engine::Vector3 strength, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
Tween ShakeScale(engine::Transform* transform, float duration, float strength = 1.0f, int vibrato = 10,
                 float randomness = 90.0f, bool fadeOut = true);
Tween ShakeScale(engine::Transform* transform, float duration, engine::Vector3 strength, int vibrato = 10,
                 float randomness = 90.0f, bool fadeOut = true);

// Punches: out towards start + punch and back, swinging `vibrato` times with shrinking swings;
// `elasticity` (0 … 1) is how far each swing goes past the start on the way back. Ends where it began.
Tween PunchPosition(engine::Transform* transform, engine::Vector3 punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);
Tween PunchScale(engine::Transform* transform, engine::Vector3 punch, float duration, int vibrato = 10,
                 float elasticity = 1.0f);

// An empty sequence to add steps to.
Sequence CreateSequence();

// Kills every top-level tween and sequence of the current engine bound to the object (as its target or
// link; a transform tween's target is its transform); returns how many were killed.
std::size_t KillTweensOf(const engine::Object* object, bool complete = false);
// Top-level tweens and sequences of the current engine that are waiting or running.
std::size_t ActiveTweenCount();

namespace detail {
// For shortcuts elsewhere (interface tweens): a value tween bound to `target`.
template <Tweenable T>
Tween MakeBoundTween(engine::Object* target, std::function<T()> getter, std::function<void(T)> setter, T end,
                     float duration);
} // namespace detail

} // namespace platform::anim
