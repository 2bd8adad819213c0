// PoolObjectReference<T>: a field that holds a pool asset by the element type it is used with, checked
// when the data holding it is loaded or saved: the reference is invalid when the pool's target type is
// not T or derived from it, and Get and Release then raise "Pool type invalid". A valid reference
// forwards to the pool's Get<T> and Release<T> (which apply their own type test).
//
// Content form: {"_pool": "pools/Enemy.asset.json"} (or {"_pool": null}).
#pragma once

#include "engine/core/Errors.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/pooling/EngineObjectPool.h"
#include "framework/pooling/PoolObject.h"

#include <type_traits>

namespace quorvel::Pooling::Runtime {

class IPoolObjectReference {
public:
    virtual ~IPoolObjectReference() = default;
    virtual PoolObject* Pool() const = 0;
    // The element type the reference is used with.
    virtual const engine::TypeInfo& TargetType() const = 0;
    virtual bool IsInvalid() const = 0;

protected:
    IPoolObjectReference() = default;
    IPoolObjectReference(const IPoolObjectReference&) = default;
    IPoolObjectReference& operator=(const IPoolObjectReference&) = default;
};

namespace detail {
// Invalid when poolType is absent; valid when it is targetType or derives from it.
bool GetIsInvalid(const engine::TypeInfo* poolType, const engine::TypeInfo& targetType);
[[noreturn]] void ThrowNoPool();
[[noreturn]] void ThrowPoolTypeInvalid();
} // namespace detail

template <class T = engine::Component>
class PoolObjectReference final : public engine::SerializationCallbacks, public IPoolObjectReference {
    static_assert(std::is_base_of_v<engine::Component, T>, "pool assets hand out components");
    QV_REFLECT();

public:
    PoolObjectReference() = default;
    explicit PoolObjectReference(PoolObject* pool) { SetPool(pool); }

    PoolObject* Pool() const override { return _pool.Get(); }
    // Assigns the pool and validates the reference.
    void SetPool(PoolObject* pool) {
        _pool = pool;
        Validate();
    }
    const engine::TypeInfo& TargetType() const override { return engine::EnsureDeclared<T>(); }
    bool IsInvalid() const override { return _isInvalid; }

    static bool GetIsInvalid(const engine::TypeInfo* poolType, const engine::TypeInfo& targetType) {
        return detail::GetIsInvalid(poolType, targetType);
    }

    // NullReferenceException without a pool; InvalidOperationException "Pool type invalid" for an invalid
    // reference.
    T* Get() { return Checked().template Get<T>(); }
    void Release(T* element) { Checked().template Release<T>(element); }

    void OnBeforeSerialize() override { Validate(); }
    void OnAfterDeserialize() override { Validate(); }

    static void QvDeclare(engine::TypeBuilder<PoolObjectReference>& builder) {
        builder
            .Name("quorvel.Pooling.Runtime.PoolObjectReference`1[" +
                  detail::TypeLabel(engine::EnsureDeclared<T>()) + "]")
            .Module("quorvel.Pooling.Runtime")
            .Field("_pool", &PoolObjectReference::_pool);
    }

private:
    void Validate() {
        const PoolObject* pool = _pool.Get();
        _isInvalid = pool != nullptr && GetIsInvalid(pool->TargetType(), TargetType());
    }

    // Validated again here: a copy of the holding data (which copies only the pool) must not skip the test.
    PoolObject& Checked() {
        Validate();
        PoolObject* pool = _pool.Get();
        if (pool == nullptr) {
            detail::ThrowNoPool();
        }
        if (_isInvalid) {
            detail::ThrowPoolTypeInvalid();
        }
        return *pool;
    }

    engine::Ref<PoolObject> _pool;
    bool _isInvalid = false;
};

} // namespace quorvel::Pooling::Runtime
