// EngineObjectPool: the messages and checks its templates share.
#include "framework/pooling/EngineObjectPool.h"

#include "engine/core/Serialization.h"

#include <typeindex>
#include <typeinfo>

namespace quorvel::Pooling::Runtime::detail {

// An undeclared type has no registered name to show, so its C++ type name stands in.
std::string TypeLabel(const engine::TypeInfo& type) {
    return type.IsDeclared() ? type.Name() : engine::CppTypeName(type.CppType());
}

// typeid on the reference gives the run-time class, so the fallback still names the concrete
// element rather than IPoolElement.
std::string ElementTypeLabel(const IPoolElement& element) {
    const engine::TypeInfo* type = engine::TypeRegistry::DynamicTypeOf(element);
    return type != nullptr ? TypeLabel(*type) : engine::CppTypeName(std::type_index(typeid(element)));
}

void CheckConfig(const PoolConfig& config) {
    if (config.maxSize <= 0) {
        throw engine::ArgumentException("Max Size must be greater than 0", "maxSize");
    }
    // Zero passes and reserves nothing. A negative value must stop here, because the pool
    // constructor next casts it to size_t for reserve, where -1 would become the largest possible
    // size.
    if (config.defaultCapacity < 0) {
        throw engine::ArgumentOutOfRangeException("Default capacity must not be negative", "defaultCapacity");
    }
}

// Release calls this before any callback or deactivation, so the idle element stays as it was.
void ThrowDoubleRelease() {
    throw engine::InvalidOperationException(
        "Trying to release an object that has already been released to the pool.");
}

void ThrowInvalidCast(const IPoolElement& element, const engine::TypeInfo& type) {
    throw engine::InvalidCastException("Unable to cast object of type '" + ElementTypeLabel(element) +
                                       "' to type '" + TypeLabel(type) + "'.");
}

} // namespace quorvel::Pooling::Runtime::detail
