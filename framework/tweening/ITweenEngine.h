// ITweenEngine: what every update engine offers (the three fixed-slot engines and the segmented one).
#pragma once

#include "framework/tweening/ITween.h"
#include "framework/tweening/TweenEnums.h"

#include <cstdint>
#include <memory>

namespace quorvel::Tweening::Runtime {

class ITweenEngine {
public:
    virtual ~ITweenEngine() = default;

    virtual UpdateType GetUpdateType() const = 0;
    virtual std::int32_t RunningCount() const = 0;
    virtual std::int32_t MaxCount() const = 0;
    // Sizes the engine once; it never grows afterwards.
    virtual void Init(std::int32_t capacity) = 0;
    // Takes the tween (co-owning it until removal) and runs its zero-time tick at once; when the engine is
    // full it logs an error and drops the tween.
    virtual void Push(std::shared_ptr<ITween> tween) = 0;
    // Stops every tween it holds; they are removed on the engine's next tick.
    virtual void StopAll(bool invokeCallbacks) = 0;

protected:
    ITweenEngine() = default;
    ITweenEngine(const ITweenEngine&) = default;
    ITweenEngine& operator=(const ITweenEngine&) = default;
};

} // namespace quorvel::Tweening::Runtime
