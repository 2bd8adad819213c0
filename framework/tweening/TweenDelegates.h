// The function types of the tweening parts. Every callback slot of a tween or sequence is an
// engine::CallbackList of one of these signatures (invoked in subscription order; an empty list does
// nothing); engine::Callback<Signature> is the value one subscribes.
#pragma once

#include "engine/core/CallbackList.h"
#include "framework/tweening/Ease.h"

#include <type_traits>
#include <utility>

namespace quorvel::Tweening::Runtime {

class ITween;
class Tween;

struct TweenDelegates {
    using Ease = Runtime::Ease;
    using StartCallback = void(ITween& tween);
    using EmptyStartCallback = void();
    using UpdateCallback = void(ITween& tween);
    using EmptyUpdateCallback = void();
    // The eased progress.
    using ProgressUpdateCallback = void(float progress);
    // The eased and the raw progress.
    using RawProgressUpdateCallback = void(float progress, float rawProgress);
    using CastedUpdateCallback = void(Tween& tween);
    using PauseStateChangedCallback = void(ITween& tween, bool isPaused);
    using NewLoopCallback = void(ITween& tween);
    using CompleteCallback = void(ITween& tween);
    using CastedCompleteCallback = void(Tween& tween);

    template <class Signature> using List = engine::CallbackList<Signature>;
    template <class Signature> using Callback = engine::Callback<Signature>;
};

namespace detail {
template <class Signature> struct CallbackMaker;
template <class R, class... Args> struct CallbackMaker<R(Args...)> {
    template <class F> static engine::Callback<R(Args...)> Make(F&& function) {
        using Value = engine::Callback<R(Args...)>;
        if constexpr (std::is_same_v<std::remove_cvref_t<F>, Value>) {
            return std::forward<F>(function);
        } else if constexpr (std::is_convertible_v<F, R (*)(Args...)>) {
            return Value(static_cast<R (*)(Args...)>(function));
        } else {
            return Value(std::forward<F>(function));
        }
    }
};

// A subscribable callback from any callable of the signature: a plain function stays a plain function
// (no allocation), anything else gets an identity of its own.
template <class Signature, class F> engine::Callback<Signature> MakeCallback(F&& function) {
    return CallbackMaker<Signature>::Make(std::forward<F>(function));
}
} // namespace detail

} // namespace quorvel::Tweening::Runtime
