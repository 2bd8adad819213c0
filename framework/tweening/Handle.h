// Handle<T>: a weak reference to a shared-owned target plus an optional strong one. A handle made with a
// target co-owns it until DisposeStrongReference; afterwards it only observes it, so the target can go
// away while the handle still tells whether it is alive.
//
// Copies of a handle are the same handle (they share one state, as the handles of the system are shared
// objects): dropping the strong reference through one copy drops it for all.
#pragma once

#include "engine/core/Errors.h"
#include "framework/tweening/BlockPool.h"

#include <memory>
#include <utility>

namespace quorvel::Tweening::Runtime {

template <class T> class Handle {
public:
    // A handle without a target: never alive.
    Handle() = default;
    explicit Handle(std::shared_ptr<T> target) {
        if (target != nullptr) {
            _state = std::allocate_shared<State>(PoolAllocator<State>{});
            _state->weak = target;
            _state->strongReference = std::move(target);
            _state->strongReferenceExist = true;
        }
    }

    // The strong target while it is held, else the weakly referenced one while it exists, else null.
    std::shared_ptr<T> GetValue() const {
        if (_state == nullptr) {
            return nullptr;
        }
        if (_state->strongReferenceExist) {
            return _state->strongReference;
        }
        return _state->weak.lock();
    }

    // `value` = GetValue(); whether the target still exists.
    bool TryGetValue(std::shared_ptr<T>& value) const {
        value = GetValue();
        return value != nullptr;
    }

    // Drops the strong target; throws InvalidOperationException when it was already dropped (or never held).
    void DisposeStrongReference() {
        if (_state == nullptr || !_state->strongReferenceExist) {
            throw engine::InvalidOperationException("Strong reference is already dispossed");
        }
        _state->strongReferenceExist = false;
        _state->strongReference.reset();
    }

    bool StrongReferenceExist() const { return _state != nullptr && _state->strongReferenceExist; }

    // The target still exists.
    bool IsAlive() const { return _state != nullptr && !_state->weak.expired(); }

    // The same handle (copies of one another).
    friend bool operator==(const Handle& a, const Handle& b) noexcept { return a._state == b._state; }

private:
    struct State {
        std::weak_ptr<T> weak;
        std::shared_ptr<T> strongReference;
        bool strongReferenceExist = false;
    };

    std::shared_ptr<State> _state;
};

} // namespace quorvel::Tweening::Runtime
