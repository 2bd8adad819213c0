// TweenSequenceHandle: the sequence counterpart of TweenHandle. It owns its sequence until Push and then
// only observes it; Append, AddOnUpdate and AddOnComplete forward to the sequence (all but Append return
// the handle, so calls chain).
#pragma once

#include "framework/tweening/ITweenHandle.h"
#include "framework/tweening/TweenDelegates.h"
#include "framework/tweening/TweenHandle.h"
#include "framework/tweening/TweenSequence.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace quorvel::Tweening::Runtime {

class TweenSequenceHandle final : public ITweenHandleOf<TweenSequence> {
public:
    TweenSequenceHandle() = default;
    explicit TweenSequenceHandle(std::shared_ptr<TweenSequence> sequence)
        : ITweenHandleOf<TweenSequence>(std::move(sequence)) {}

    static TweenSequenceHandle Empty() { return TweenSequenceHandle(); }

    void Append(TweenHandle& handle) { Target()->Append(handle); }

    // (ITween&) or (); subscribed to Updated.
    template <class F> TweenSequenceHandle& AddOnUpdate(F&& callback) {
        Target()->Updated().Add(Wrap<TweenDelegates::UpdateCallback>(std::forward<F>(callback)));
        return *this;
    }
    // (ITween&) or (); subscribed to Completed.
    template <class F> TweenSequenceHandle& AddOnComplete(F&& callback) {
        Target()->Completed().Add(Wrap<TweenDelegates::CompleteCallback>(std::forward<F>(callback)));
        return *this;
    }

private:
    template <class S, class F> static engine::Callback<S> Wrap(F&& callback) {
        if constexpr (std::is_invocable_v<F&, ITween&>) {
            return detail::MakeCallback<S>(std::forward<F>(callback));
        } else {
            static_assert(std::is_invocable_v<F&>, "a sequence callback takes (ITween&) or ()");
            return detail::MakeCallback<S>([f = std::forward<F>(callback)](ITween&) mutable { f(); });
        }
    }
};

} // namespace quorvel::Tweening::Runtime
