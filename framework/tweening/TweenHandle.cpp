// TweenHandle: the non-template configuration calls.
#include "framework/tweening/TweenHandle.h"

#include <utility>

namespace quorvel::Tweening::Runtime {

TweenHandle& TweenHandle::AddModule(TweenModulePtr module) {
    // Ownership of the module passes on to the tween; the caller's pointer was already given up
    // when it was passed in.
    Target()->AddModule(std::move(module));
    return *this;
}

TweenHandle& TweenHandle::SetEase(const EaseAggregator& ease) {
    // The function is taken from the aggregator now, and the tween receives that result rather
    // than the aggregator itself.
    Target()->SetEase(ease.func());
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    Target()->SetEase(std::move(ease));
    return *this;
}

TweenHandle& TweenHandle::SetLoopType(LoopType loopType) {
    Target()->SetLoopType(loopType);
    return *this;
}

TweenHandle& TweenHandle::SetIgnoreTimescale(bool ignoreTimescale) {
    Target()->SetIgnoreTimescale(ignoreTimescale);
    return *this;
}

TweenHandle& TweenHandle::SetMaxLoopCount(std::int32_t maxLoopCount) {
    Target()->SetMaxLoopCount(maxLoopCount);
    return *this;
}

} // namespace quorvel::Tweening::Runtime
