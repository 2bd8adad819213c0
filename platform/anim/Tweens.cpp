// The tween kinds behind the making calls: values through a getter and a setter, rotations, shakes and
// punches, and the transform shortcuts built on them.
#include "platform/anim/Tweens.h"

#include "platform/anim/SequenceState.h"
#include "platform/anim/TweenRunner.h"

#include "engine/core/Errors.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::anim {

namespace detail {
namespace {

using engine::Vector3;

// `t` is not clamped, so an ease that overshoots carries the value past the end: Mix(0, 10, 1.1)
// gives 11.
float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}
// Interpolates in float and rounds to the nearest whole number, so 0 to 10 at 0.26 gives 2.6 and
// hands out 3, not 2.
int Mix(int a, int b, float t) {
    return engine::Mathf::RoundToInt(static_cast<float>(a) + static_cast<float>(b - a) * t);
}
engine::Vector2 Mix(engine::Vector2 a, engine::Vector2 b, float t) {
    return engine::Vector2::LerpUnclamped(a, b, t);
}
Vector3 Mix(Vector3 a, Vector3 b, float t) {
    return Vector3::LerpUnclamped(a, b, t);
}
engine::Vector4 Mix(engine::Vector4 a, engine::Vector4 b, float t) {
    return engine::Vector4::LerpUnclamped(a, b, t);
}
engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return engine::Color::LerpUnclamped(a, b, t);
}

// Moves a value from a start to an end through a setter. The start is either read by the getter
// when the tween begins or fixed at construction. Each Evaluate computes the value afresh from
// both ends, so rounding does not add up over frames.
template <Tweenable T> class ValueTween final : public TweenState {
public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end)
        : getter_(std::move(getter)), setter_(std::move(setter)), endArgument_(end) {}
    // The getter stays empty here; fixedStart_ keeps Begin from calling it, which would throw
    // std::bad_function_call.
    ValueTween(T from, std::function<void(T)> setter, T end)
        : setter_(std::move(setter)), endArgument_(end), start_(from), fixedStart_(true) {}

protected:
    void Begin() override {
        if (!fixedStart_) {
            start_ = getter_();
        }
        // Resolved here and not in the constructor because `relative` is a setting read when the
        // tween begins. From a start of 3, an argument of 2 ends at 5 when relative and at 2
        // otherwise.
        end_ = relative ? start_ + endArgument_ : endArgument_;
    }
    void Evaluate(double position) override { setter_(Mix(start_, end_, EasedAt(position))); }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T endArgument_;
    T start_{};
    T end_{};
    bool fixedStart_ = false;
};

// Turns a transform in local or world space. Both ends are kept as quaternions and as Euler
// angles, because the mode decides in Evaluate which pair is interpolated.
class RotationTween final : public TweenState {
public:
    RotationTween(engine::Transform* transform, bool local, Vector3 euler, RotateMode mode)
        : transform_(transform), local_(local), euler_(euler), mode_(mode) {}

protected:
    void Begin() override {
        startRotation_ = local_ ? transform_->LocalRotation() : transform_->Rotation();
        startEuler_ = startRotation_.EulerAngles();
        // A relative turn is added angle by angle to the start's Euler angles; it is not a
        // rotation composed onto the start rotation.
        endEuler_ = relative ? startEuler_ + euler_ : euler_;
        endRotation_ = engine::Quaternion::Euler(endEuler_);
    }
    void Evaluate(double position) override {
        const float t = EasedAt(position);
        // Fast blends orientations, which cannot count whole turns: from 0 to 720 degrees about
        // one axis both end quaternions are the same. The other path blends the angles themselves,
        // so that tween passes 360 at half progress and makes two full turns.
        const engine::Quaternion rotation =
            mode_ == RotateMode::Fast
                ? engine::Quaternion::SlerpUnclamped(startRotation_, endRotation_, t)
                : engine::Quaternion::Euler(Vector3::LerpUnclamped(startEuler_, endEuler_, t));
        // Written in the same space Begin read from; mixing the two would make a transform with a
        // rotated parent jump on the first frame.
        if (local_) {
            transform_->SetLocalRotation(rotation);
        } else {
            transform_->SetRotation(rotation);
        }
    }

private:
    engine::Transform* transform_; // alive whenever this runs: the tween is bound to it
    bool local_;
    Vector3 euler_;
    RotateMode mode_;
    engine::Quaternion startRotation_;
    engine::Quaternion endRotation_;
    Vector3 startEuler_;
    Vector3 endEuler_;
};

// A direction turned away from `direction` by up to maxDegrees, about a random axis across it.
Vector3 Turn(Vector3 direction, float maxDegrees) {
    // Without any spread the input comes back exactly, and no random numbers are drawn.
    if (maxDegrees <= 0.0f) {
        return direction;
    }
    // The cross product with a random direction lies at right angles to `direction`, so turning
    // about it tilts the direction by the full angle instead of spinning it around itself.
    Vector3 axis = Vector3::Cross(direction, engine::Random::OnUnitSphere());
    // If the random direction is nearly parallel to `direction`, the product is close to zero and
    // cannot be normalized. The x axis then stands in, or the y axis when `direction` already runs
    // mostly along x. The 0.9 test expects a direction of unit length.
    if (axis.SqrMagnitude() < 1e-8f) {
        axis = Vector3::Cross(direction, std::abs(direction.x) < 0.9f ? Vector3::Right() : Vector3::Up());
    }
    const float angle = engine::Random::Range(-maxDegrees, maxDegrees);
    return engine::Quaternion::AngleAxis(angle, axis.Normalized()) * direction;
}

// Shakes a vector around its start value. Begin draws the whole path as a table of random offsets,
// and Evaluate interpolates linearly between neighbouring entries, so the path does not depend on
// the frame rate.
class ShakeTween final : public TweenState {
public:
    ShakeTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 strength,
               int vibrato, float randomness, bool fadeOut)
        : getter_(std::move(getter)), setter_(std::move(setter)), strength_(strength), vibrato_(vibrato),
          randomness_(std::clamp(randomness, 0.0f, 180.0f)), fadeOut_(fadeOut) {}

protected:
    void Begin() override {
        base_ = getter_();
        // Offsets at evenly spaced moments; the first and the last are zero, so the shake starts and
        // ends on the start value.
        const int count = std::max(2, static_cast<int>(static_cast<double>(vibrato_) * duration));
        // `count` is the number of segments, and the table holds one more entry for the closing
        // zero. Vibrato works as a rate per second: 10 over 0.5 seconds makes 5 segments and 6
        // offsets. The minimum of 2 leaves one offset between the zeros, so even a vibrato of 0
        // gives one swing.
        offsets_.assign(static_cast<std::size_t>(count) + 1, Vector3::Zero());
        Vector3 direction = engine::Random::OnUnitSphere();
        for (int k = 1; k < count; ++k) {
            if (k > 1) {
                // Each swing goes to the opposite side of the one before, then strays by up to
                // randomness_ degrees. At 0 the shake stays on one line; at 180 it can go
                // anywhere.
                direction = Turn(-direction, randomness_);
            }
            // With 5 segments the fading amplitudes are 0.8, 0.6, 0.4 and 0.2 for k from 1 to 4.
            // Without fading they stay at 1, and the last segment alone brings the value back.
            const float amplitude =
                fadeOut_ ? static_cast<float>(count - k) / static_cast<float>(count) : 1.0f;
            // Strength applies per axis, so (1, 0, 0) confines the shake to x.
            offsets_[static_cast<std::size_t>(k)] = Vector3::Scale(direction, strength_) * amplitude;
        }
    }
    void Evaluate(double position) override {
        const int count = static_cast<int>(offsets_.size()) - 1;
        // Clamped because an overshooting ease would otherwise index outside the table.
        const float along = engine::Mathf::Clamp01(EasedAt(position)) * static_cast<float>(count);
        // At full progress `along` equals `count`, which has no following entry. Capping k at the
        // last segment gives a fraction of 1 there, which lands on the closing zero. With 5
        // segments, progress 0.5 gives 2.5: halfway between offsets 2 and 3.
        const int k = std::min(static_cast<int>(along), count - 1);
        const Vector3 offset =
            Vector3::LerpUnclamped(offsets_[static_cast<std::size_t>(k)],
                                   offsets_[static_cast<std::size_t>(k) + 1], along - static_cast<float>(k));
        // Added to the start value and not to the current one, so offsets do not pile up. Anything
        // else that writes this value during the shake is overwritten.
        setter_(base_ + offset);
    }

private:
    std::function<Vector3()> getter_;
    std::function<void(Vector3)> setter_;
    Vector3 strength_;
    int vibrato_;
    float randomness_;
    bool fadeOut_;
    Vector3 base_;
    std::vector<Vector3> offsets_;
};

// Knocks a vector away from its start value and lets it swing back. Begin records only the base;
// the offset is a formula of the progress, so no state is carried from frame to frame.
class PunchTween final : public TweenState {
public:
    PunchTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch,
               int vibrato, float elasticity)
        : getter_(std::move(getter)), setter_(std::move(setter)), punch_(punch),
          swings_(std::max(1, vibrato)), elasticity_(engine::Mathf::Clamp01(elasticity)) {}

protected:
    void Begin() override { base_ = getter_(); }
    void Evaluate(double position) override {
        // Half-waves of a sine, the first towards the punch, shrinking linearly to nothing at the end.
        const float u = engine::Mathf::Clamp01(EasedAt(position));
        // With 2 swings and full elasticity, progress 0.25 gives a sine of 1 and an offset of 0.75
        // of the punch. Progress 0.75 gives -1, shrunk to -0.25 of the punch.
        float wave = engine::Mathf::Sin(engine::Mathf::PI * static_cast<float>(swings_) * u);
        // Elasticity scales only the half-waves that swing back past the base. At 0 the value
        // returns to the base but does not cross it; at 0.5 the -0.25 above becomes -0.125.
        if (wave < 0.0f) {
            wave *= elasticity_;
        }
        // The factor 1 - u reaches 0 at full progress, so the value ends on its base whatever the
        // number of swings.
        setter_(base_ + punch_ * (wave * (1.0f - u)));
    }

private:
    std::function<Vector3()> getter_;
    std::function<void(Vector3)> setter_;
    Vector3 punch_;
    int swings_;
    float elasticity_;
    Vector3 base_;
};

// Written as a negated comparison so that NaN fails too, since any comparison with NaN is false.
// Zero passes and makes a tween that finishes on the first update after its delay.
void RequireDuration(float duration) {
    if (!(duration >= 0.0f) || std::isinf(duration)) {
        throw engine::ArgumentOutOfRangeException("A tween lasts a number of seconds, 0 or more, not " +
                                                      std::to_string(duration) + ".",
                                                  "duration");
    }
}

engine::Transform& RequireTransform(engine::Transform* transform) {
    if (transform == nullptr) {
        throw engine::ArgumentNullException("A transform tween needs a transform to move, not null.",
                                            "transform");
    }
    return *transform;
}

// Common last step of the making calls for single tweens: sets the duration, binds the target and
// hands ownership to the current Host's runner. Nothing is read or written yet, so the caller can
// still change settings through the returned handle before the first update. A null target leaves
// the tween unbound, and TargetsAlive then has no target to check.
Tween Start(std::unique_ptr<TweenState> tween, float duration, engine::Object* target) {
    tween->duration = duration;
    tween->target = engine::Ref<engine::Object>(target);
    if (target != nullptr && tween->target.IsUnset()) {
        // Already destroyed (its destroy hooks ran): nothing to animate, and nothing to call back.
        return Tween();
    }
    return Tween(TweenRunner::Current().Add(std::move(tween)));
}

// A transform tween of a Vector3 or a float read and written through the transform.
template <Tweenable T, class Get, class Set>
Tween TransformTween(engine::Transform* transform, T end, float duration, Get get, Set set) {
    engine::Transform& t = RequireTransform(transform);
    RequireDuration(duration);
    // The lambdas below capture this raw pointer. They rely on Start binding the transform as
    // target: GotoElapsed and Kill check TargetsAlive before they begin or evaluate the tween.
    engine::Transform* p = &t;
    return Start(
        std::make_unique<ValueTween<T>>([p, get] { return get(*p); }, [p, set](T v) { set(*p, v); }, end),
        duration, p);
}

Vector3 WithAxis(Vector3 v, int axis, float value) {
    v[axis] = value;
    return v;
}

// The setter reads the current position each frame and replaces one component. Tweens of x and y
// can therefore run on the same transform at once without undoing each other, which two
// whole-vector tweens could not.
Tween AxisMove(engine::Transform* transform, int axis, float end, float duration, bool local) {
    if (local) {
        return TransformTween<float>(
            transform, end, duration, [axis](engine::Transform& t) { return t.LocalPosition()[axis]; },
            [axis](engine::Transform& t, float v) {
                t.SetLocalPosition(WithAxis(t.LocalPosition(), axis, v));
            });
    }
    return TransformTween<float>(
        transform, end, duration, [axis](engine::Transform& t) { return t.Position()[axis]; },
        [axis](engine::Transform& t, float v) { t.SetPosition(WithAxis(t.Position(), axis, v)); });
}

// Replaces one component of the current scale, as AxisMove does for positions, so the other axes
// stay free for other tweens.
Tween AxisScale(engine::Transform* transform, int axis, float end, float duration) {
    return TransformTween<float>(
        transform, end, duration, [axis](engine::Transform& t) { return t.LocalScale()[axis]; },
        [axis](engine::Transform& t, float v) { t.SetLocalScale(WithAxis(t.LocalScale(), axis, v)); });
}

// Passes the transform twice: as the raw pointer the tween writes through, and as the target whose
// destruction ends it.
Tween StartRotation(engine::Transform* transform, bool local, Vector3 euler, float duration,
                    RotateMode mode) {
    engine::Transform& t = RequireTransform(transform);
    RequireDuration(duration);
    return Start(std::make_unique<RotationTween>(&t, local, euler, mode), duration, &t);
}

// Zero is accepted because both kinds raise it themselves: a shake to at least 2 segments, a punch
// to at least 1 half-wave.
void RequireVibrato(int vibrato) {
    if (vibrato < 0) {
        throw engine::ArgumentOutOfRangeException(
            "A shake or punch vibrates 0 or more times, not " + std::to_string(vibrato) + ".", "vibrato");
    }
}

// `scale` picks the local scale; otherwise the local position is shaken, so the shake follows a
// moving parent. The arguments are checked before a state is made or a runner looked up.
Tween StartShake(engine::Transform* transform, bool scale, float duration, Vector3 strength, int vibrato,
                 float randomness, bool fadeOut) {
    engine::Transform& t = RequireTransform(transform);
    RequireDuration(duration);
    RequireVibrato(vibrato);
    engine::Transform* p = &t;
    std::unique_ptr<TweenState> tween;
    if (scale) {
        tween = std::make_unique<ShakeTween>([p] { return p->LocalScale(); },
                                             [p](Vector3 v) { p->SetLocalScale(v); }, strength, vibrato,
                                             randomness, fadeOut);
    } else {
        tween = std::make_unique<ShakeTween>([p] { return p->LocalPosition(); },
                                             [p](Vector3 v) { p->SetLocalPosition(v); }, strength, vibrato,
                                             randomness, fadeOut);
    }
    return Start(std::move(tween), duration, p);
}

// Same choice between local scale and local position as in StartShake. The rest value is read when
// the tween begins, so a punch started while another is still swinging takes the displaced value
// as its base.
Tween StartPunch(engine::Transform* transform, bool scale, Vector3 punch, float duration, int vibrato,
                 float elasticity) {
    engine::Transform& t = RequireTransform(transform);
    RequireDuration(duration);
    RequireVibrato(vibrato);
    engine::Transform* p = &t;
    std::unique_ptr<TweenState> tween;
    if (scale) {
        tween =
            std::make_unique<PunchTween>([p] { return p->LocalScale(); },
                                         [p](Vector3 v) { p->SetLocalScale(v); }, punch, vibrato, elasticity);
    } else {
        tween = std::make_unique<PunchTween>([p] { return p->LocalPosition(); },
                                             [p](Vector3 v) { p->SetLocalPosition(v); }, punch, vibrato,
                                             elasticity);
    }
    return Start(std::move(tween), duration, p);
}

} // namespace

// The tween is bound to no object, so nothing ends it when something its functions captured goes
// away. The caller must keep those captures valid, set a link or kill the tween.
template <Tweenable T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    RequireDuration(duration);
    // The exception names the getter when both functions are empty, and the setter only when the
    // getter is present.
    if (!getter || !setter) {
        throw engine::ArgumentNullException("A value tween needs both a getter and a setter.",
                                            getter ? "setter" : "getter");
    }
    return Start(std::make_unique<ValueTween<T>>(std::move(getter), std::move(setter), end), duration,
                 nullptr);
}

// The start is fixed at `from` instead of being read when the tween begins. With `relative` set,
// the end becomes from + to.
template <Tweenable T> Tween MakeFromToTween(T from, T to, float duration, std::function<void(T)> setter) {
    RequireDuration(duration);
    if (!setter) {
        throw engine::ArgumentNullException("A value tween needs a callback to hand its values to.",
                                            "onValue");
    }
    return Start(std::make_unique<ValueTween<T>>(from, std::move(setter), to), duration, nullptr);
}

template <Tweenable T>
Tween MakeBoundTween(engine::Object* target, std::function<T()> getter, std::function<void(T)> setter, T end,
                     float duration) {
    // Rejected here because Start reads a null target as a tween bound to nothing, which would go
    // on running without its element.
    if (target == nullptr) {
        throw engine::ArgumentNullException("A tween of an interface element needs the element, not null.",
                                            "target");
    }
    RequireDuration(duration);
    return Start(std::make_unique<ValueTween<T>>(std::move(getter), std::move(setter), end), duration,
                 target);
}

// The template bodies live in this source file, so callers elsewhere can link only against the
// types instantiated here. A new type needs a line below, a Mix overload above, and must satisfy
// Tweenable, with addition for relative tweens.
#define PLATFORM_ANIM_INSTANTIATE(T)                                                                         \
    template Tween MakeValueTween<T>(std::function<T()>, std::function<void(T)>, T, float);                  \
    template Tween MakeFromToTween<T>(T, T, float, std::function<void(T)>);                                  \
    template Tween MakeBoundTween<T>(engine::Object*, std::function<T()>, std::function<void(T)>, T, float);
PLATFORM_ANIM_INSTANTIATE(float)
PLATFORM_ANIM_INSTANTIATE(int)
PLATFORM_ANIM_INSTANTIATE(engine::Vector2)
PLATFORM_ANIM_INSTANTIATE(engine::Vector3)
PLATFORM_ANIM_INSTANTIATE(engine::Vector4)
PLATFORM_ANIM_INSTANTIATE(engine::Color)
#undef PLATFORM_ANIM_INSTANTIATE

} // namespace detail

using engine::Transform;
using engine::Vector3;

// Bound to no object; see MakeValueTween for what that asks of the callback's captures.
Tween Float(float from, float to, float duration, std::function<void(float)> onValue) {
    return detail::MakeFromToTween<float>(from, to, duration, std::move(onValue));
}

Tween Int(int from, int to, float duration, std::function<void(int)> onValue) {
    return detail::MakeFromToTween<int>(from, to, duration, std::move(onValue));
}

// World space. The start is the position when the tween begins after its delay, not the one at
// this call.
Tween Move(Transform* transform, Vector3 end, float duration) {
    return detail::TransformTween<Vector3>(
        transform, end, duration, [](Transform& t) { return t.Position(); },
        [](Transform& t, Vector3 v) { t.SetPosition(v); });
}
// Axis indices are 0 for x, 1 for y and 2 for z; the last argument chooses local over world space.
Tween MoveX(Transform* transform, float end, float duration) {
    return detail::AxisMove(transform, 0, end, duration, false);
}
Tween MoveY(Transform* transform, float end, float duration) {
    return detail::AxisMove(transform, 1, end, duration, false);
}
Tween MoveZ(Transform* transform, float end, float duration) {
    return detail::AxisMove(transform, 2, end, duration, false);
}

// Relative to the parent, so the transform still follows a parent that moves during the tween.
Tween LocalMove(Transform* transform, Vector3 end, float duration) {
    return detail::TransformTween<Vector3>(
        transform, end, duration, [](Transform& t) { return t.LocalPosition(); },
        [](Transform& t, Vector3 v) { t.SetLocalPosition(v); });
}
Tween LocalMoveX(Transform* transform, float end, float duration) {
    return detail::AxisMove(transform, 0, end, duration, true);
}
Tween LocalMoveY(Transform* transform, float end, float duration) {
    return detail::AxisMove(transform, 1, end, duration, true);
}
Tween LocalMoveZ(Transform* transform, float end, float duration) {
    return detail::AxisMove(transform, 2, end, duration, true);
}

Tween Rotate(Transform* transform, Vector3 eulerAngles, float duration, RotateMode mode) {
    return detail::StartRotation(transform, false, eulerAngles, duration, mode);
}
Tween LocalRotate(Transform* transform, Vector3 eulerAngles, float duration, RotateMode mode) {
    return detail::StartRotation(transform, true, eulerAngles, duration, mode);
}

// Ends with the same scale on all three axes, though each axis starts from its own: (1, 2, 1)
// towards 3 passes (2, 2.5, 2) at half progress.
Tween Scale(Transform* transform, float end, float duration) {
    return Scale(transform, Vector3(end, end, end), duration);
}
Tween Scale(Transform* transform, Vector3 end, float duration) {
    return detail::TransformTween<Vector3>(
        transform, end, duration, [](Transform& t) { return t.LocalScale(); },
        [](Transform& t, Vector3 v) { t.SetLocalScale(v); });
}
Tween ScaleX(Transform* transform, float end, float duration) {
    return detail::AxisScale(transform, 0, end, duration);
}
Tween ScaleY(Transform* transform, float end, float duration) {
    return detail::AxisScale(transform, 1, end, duration);
}
Tween ScaleZ(Transform* transform, float end, float duration) {
    return detail::AxisScale(transform, 2, end, duration);
}

// One strength for all three axes, so the shake also moves along z. The vector overload can leave
// an axis out with a 0.
Tween ShakePosition(Transform* transform, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    return ShakePosition(transform, duration, Vector3(strength, strength, strength), vibrato, randomness,
                         fadeOut);
}
// Shakes the local position, unlike Move, which works in world space.
Tween ShakePosition(Transform* transform, float duration, Vector3 strength, int vibrato, float randomness,
                    bool fadeOut) {
    return detail::StartShake(transform, false, duration, strength, vibrato, randomness, fadeOut);
}
Tween ShakeScale(Transform* transform, float duration, float strength, int vibrato, float randomness,
                 bool fadeOut) {
    return ShakeScale(transform, duration, Vector3(strength, strength, strength), vibrato, randomness,
                      fadeOut);
}
Tween ShakeScale(Transform* transform, float duration, Vector3 strength, int vibrato, float randomness,
                 bool fadeOut) {
    return detail::StartShake(transform, true, duration, strength, vibrato, randomness, fadeOut);
}

// `punch` is an offset in the parent's space, added to the local position. The sine peaks while
// the fade has already begun, so the full offset is not quite reached.
Tween PunchPosition(Transform* transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    return detail::StartPunch(transform, false, punch, duration, vibrato, elasticity);
}
Tween PunchScale(Transform* transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    return detail::StartPunch(transform, true, punch, duration, vibrato, elasticity);
}

// The sequence is registered with the runner at once, while still empty, and takes a handle slot
// like any tween. It is then advanced as one top-level entry.
Sequence CreateSequence() {
    auto sequence = std::make_unique<detail::SequenceState>();
    return Sequence(TweenRunner::Current().Add(std::move(sequence)));
}

// Searches the current Host's runner, and there only top-level entries: a tween inside a sequence
// is not matched by its own target. A null object kills nothing and returns 0.
std::size_t KillTweensOf(const engine::Object* object, bool complete) {
    return TweenRunner::Current().KillTweensOf(object, complete);
}

// A sequence counts as one, however many tweens it holds, and tweens still waiting out their delay
// are included.
std::size_t ActiveTweenCount() {
    return TweenRunner::Current().ActiveCount();
}

} // namespace platform::anim
