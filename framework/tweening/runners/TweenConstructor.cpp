// TweenConstructor: creating or adopting the tween and pushing it at the end of the scope.
#include "framework/tweening/runners/TweenConstructor.h"

#include "framework/tweening/Tween.h"
#include "framework/tweening/TweeningUtil.h"

#include <exception>

namespace quorvel::Tweening::Runtime {

// Ties pushing a tween to the end of a scope. The caller configures the tween through its own
// handle variable while this object keeps a copy of that handle. Dispose pushes the copy, and the
// destructor calls Dispose in case nobody did.
TweenConstructor::TweenConstructor(const BaseTweenData& data, TweenHandle& handle, UpdateType typeUpdate)
    : _tweenHandle(Tween::Create(data)), _typeUpdate(typeUpdate) {
    handle = _tweenHandle;
}

TweenConstructor::TweenConstructor(float duration, TweenHandle& handle, UpdateType typeUpdate)
    : _tweenHandle(Tween::Create(duration)), _typeUpdate(typeUpdate) {
    handle = _tweenHandle;
}

TweenConstructor::TweenConstructor(float duration, float delay, TweenHandle& handle, UpdateType typeUpdate)
    : _tweenHandle(Tween::Create(duration, delay)), _typeUpdate(typeUpdate) {
    handle = _tweenHandle;
}

// The handle is copied here, so giving the variable another tween later does not change which one
// is pushed.
TweenConstructor::TweenConstructor(TweenHandle& handle, UpdateType typeUpdate)
    : _tweenHandle(handle), _typeUpdate(typeUpdate) {}

TweenConstructor::~TweenConstructor() {
    try {
        Dispose();
    } catch (const std::exception& error) {
        TweeningUtil::LogExceptionWithMessage(error, "TweenConstructor could not push its tween.");
    }
}

void TweenConstructor::Dispose() {
    if (_disposed) {
        return;
    }
    // Set before Push, so that if Push throws, the destructor does not push a second time.
    _disposed = true;
    _tweenHandle.Push(_typeUpdate);
}

} // namespace quorvel::Tweening::Runtime
