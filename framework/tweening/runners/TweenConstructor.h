// TweenConstructor: a scope that creates a tween (or adopts a handle), lets the caller configure it and
// pushes it when the scope ends:
//
//     TweenHandle handle;
//     {
//         TweenConstructor scope(0.5f, handle);
//         handle.AddModule(ScaleModule::Get(target, 2.0f)).AddOnComplete([] { ... });
//     } // pushed with Update here
#pragma once

#include "framework/tweening/BaseTweenData.h"
#include "framework/tweening/TweenEnums.h"
#include "framework/tweening/TweenHandle.h"

namespace quorvel::Tweening::Runtime {

class TweenConstructor {
public:
    TweenConstructor(const BaseTweenData& data, TweenHandle& handle,
                     UpdateType typeUpdate = UpdateType::Update);
    TweenConstructor(float duration, TweenHandle& handle, UpdateType typeUpdate = UpdateType::Update);
    TweenConstructor(float duration, float delay, TweenHandle& handle,
                     UpdateType typeUpdate = UpdateType::Update);
    // Adopts the handle the variable holds.
    explicit TweenConstructor(TweenHandle& handle, UpdateType typeUpdate = UpdateType::Update);
    // Pushes unless Dispose already did; a failure here is written to the log (a destructor cannot raise).
    ~TweenConstructor();
    TweenConstructor(const TweenConstructor&) = delete;
    TweenConstructor& operator=(const TweenConstructor&) = delete;

    // Pushes the handle with the stored update type (once).
    void Dispose();

private:
    TweenHandle _tweenHandle;
    UpdateType _typeUpdate;
    bool _disposed = false;
};

} // namespace quorvel::Tweening::Runtime
