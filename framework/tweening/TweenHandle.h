// TweenHandle: the fluent configuration surface of a tween. It owns its tween until Push and afterwards
// only observes it; every configuration call forwards to the tween and returns the same handle, so calls
// chain:
//
//     Tween::Create(0.5f).SetEase(&Easing::Back::Out).AddModule(std::move(module))
//         .AddOnComplete([] { ... }).Push(UpdateType::Update);
//
// Configuration needs a handle that still reaches its tween (NullReferenceException otherwise); the
// ...IfAlive controls are for handles that may have outlived it. Callbacks may be any callable of one of
// the accepted shapes (listed with each operation), or an engine::Callback when it must be removed later
// through the tween's lists.
#pragma once

#include "framework/tweening/EaseAggregator.h"
#include "framework/tweening/ITweenHandle.h"
#include "framework/tweening/Tween.h"
#include "framework/tweening/TweenDelegates.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace quorvel::Tweening::Runtime {

class TweenHandle final : public ITweenHandleOf<Tween> {
public:
    // A handle without a tween (TweenHandle::Empty()).
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<Tween> tween) : ITweenHandleOf<Tween>(std::move(tween)) {}

    static TweenHandle Empty() { return TweenHandle(); }

    TweenHandle& AddModule(TweenModulePtr module);
    // An aggregator is turned into its function at once.
    TweenHandle& SetEase(const EaseAggregator& ease);
    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetLoopType(LoopType loopType);
    TweenHandle& SetIgnoreTimescale(bool ignoreTimescale);
    // Stored unchanged: unlike construction, a negative count is not unbounded (the tween ends after its
    // current play).
    TweenHandle& SetMaxLoopCount(std::int32_t maxLoopCount);

    // (ITween&) or ().
    template <class F> TweenHandle& AddOnStart(F&& callback) {
        using S = TweenDelegates::StartCallback;
        if constexpr (std::is_invocable_v<F&, ITween&>) {
            Target()->Started().Add(detail::MakeCallback<S>(std::forward<F>(callback)));
        } else {
            static_assert(std::is_invocable_v<F&>, "AddOnStart takes a callable of (ITween&) or ()");
            Target()->Started().Add(
                detail::MakeCallback<S>([f = std::forward<F>(callback)](ITween&) mutable { f(); }));
        }
        return *this;
    }

    // (ITween&), (Tween&), (float progress, float rawProgress), (float progress) or (); all are
    // subscribed to Updated.
    template <class F> TweenHandle& AddOnUpdate(F&& callback) {
        using S = TweenDelegates::UpdateCallback;
        if constexpr (std::is_invocable_v<F&, ITween&>) {
            Target()->Updated().Add(detail::MakeCallback<S>(std::forward<F>(callback)));
        } else if constexpr (std::is_invocable_v<F&, Tween&>) {
            Target()->Updated().Add(detail::MakeCallback<S>(
                [f = std::forward<F>(callback)](ITween& tween) mutable { f(static_cast<Tween&>(tween)); }));
        } else if constexpr (std::is_invocable_v<F&, float, float>) {
            Target()->Updated().Add(
                detail::MakeCallback<S>([f = std::forward<F>(callback)](ITween& tween) mutable {
                    const auto& self = static_cast<const Tween&>(tween);
                    f(self.Progress(), self.RawProgress());
                }));
        } else if constexpr (std::is_invocable_v<F&, float>) {
            Target()->Updated().Add(
                detail::MakeCallback<S>([f = std::forward<F>(callback)](ITween& tween) mutable {
                    f(static_cast<const Tween&>(tween).Progress());
                }));
        } else {
            static_assert(
                std::is_invocable_v<F&>,
                "AddOnUpdate takes a callable of (ITween&), (Tween&), (float, float), (float) or ()");
            Target()->Updated().Add(
                detail::MakeCallback<S>([f = std::forward<F>(callback)](ITween&) mutable { f(); }));
        }
        return *this;
    }

    // (ITween&, bool isPaused).
    template <class F> TweenHandle& AddOnPauseChanged(F&& callback) {
        static_assert(std::is_invocable_v<F&, ITween&, bool>, "AddOnPauseChanged takes (ITween&, bool)");
        Target()->PauseChanged().Add(
            detail::MakeCallback<TweenDelegates::PauseStateChangedCallback>(std::forward<F>(callback)));
        return *this;
    }

    // (ITween&).
    template <class F> TweenHandle& AddOnNewLoop(F&& callback) {
        static_assert(std::is_invocable_v<F&, ITween&>, "AddOnNewLoop takes (ITween&)");
        Target()->NewLoopStarted().Add(
            detail::MakeCallback<TweenDelegates::NewLoopCallback>(std::forward<F>(callback)));
        return *this;
    }

    // (ITween&), (Tween&) or (); all are subscribed to Completed.
    template <class F> TweenHandle& AddOnComplete(F&& callback) {
        using S = TweenDelegates::CompleteCallback;
        if constexpr (std::is_invocable_v<F&, ITween&>) {
            Target()->Completed().Add(detail::MakeCallback<S>(std::forward<F>(callback)));
        } else if constexpr (std::is_invocable_v<F&, Tween&>) {
            Target()->Completed().Add(detail::MakeCallback<S>(
                [f = std::forward<F>(callback)](ITween& tween) mutable { f(static_cast<Tween&>(tween)); }));
        } else {
            static_assert(std::is_invocable_v<F&>,
                          "AddOnComplete takes a callable of (ITween&), (Tween&) or ()");
            Target()->Completed().Add(
                detail::MakeCallback<S>([f = std::forward<F>(callback)](ITween&) mutable { f(); }));
        }
        return *this;
    }
};

} // namespace quorvel::Tweening::Runtime
