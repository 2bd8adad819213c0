// PoolObject: its declaration, the pool it builds and the type test of Get and Release.
#include "framework/pooling/PoolObject.h"

#include "engine/app/Log.h"
#include "engine/core/Format.h"
#include "framework/pooling/PoolParentProvider.h"

// Turns a saved template, target type and configuration into a live ComponentPool and guards
// access to it. The registered fields are the saved state; _targetType caches the resolved type
// and _pool is built at run time, so neither is registered. Init has to succeed before Get or
// Release can reach a pool, because BuiltPool throws while _pool is empty.
QV_TYPE(quorvel::Pooling::Runtime::PoolObject, "quorvel.Pooling.Runtime.PoolObject")
    .Base<engine::DataAsset>()
    .Field("_serializedTargetType", &Self::_serializedTargetType)
    .Field("_elementTemplate", &Self::_elementTemplate)
    .Field("_config", &Self::_config);

namespace quorvel::Pooling::Runtime {

PoolObject::PoolObject()
    : _serializedTargetType(Core::Runtime::SerializableType::ComponentBase()),
      _config(PoolConfig::Default()) {}

PoolObject::~PoolObject() = default;

// Falls back to resolving on demand while the cache is empty, as on a new asset, whose constructor
// fills only _serializedTargetType.
const engine::TypeInfo* PoolObject::TargetType() const {
    return _targetType != nullptr ? _targetType : _serializedTargetType.Get();
}

void PoolObject::SetTargetType(const engine::TypeInfo& type) {
    // The cache is refreshed from the serialized form at once; otherwise TargetType would go on
    // answering with the earlier type.
    _serializedTargetType.Set(type);
    _targetType = _serializedTargetType.Get();
}

void PoolObject::OnAfterLoad() {
    _targetType = _serializedTargetType.Get();
}

void PoolObject::Init() {
    engine::Component* element = _elementTemplate.Get();
    if (element == nullptr) {
        throw engine::InvalidOperationException("Pool element prefab is null!");
    }
    _targetType = _serializedTargetType.Get();
    if (_targetType == nullptr) {
        throw engine::InvalidOperationException(engine::Format(
            "Pool target type not found. Serialized type data: {0}", _serializedTargetType.ToString()));
    }
    const engine::TypeInfo* elementType = engine::TypeRegistry::DynamicTypeOf(*element);
    // A mismatch is logged and the pool is still built. With target Enemy and a Spark template,
    // Get<Enemy> passes CheckRequestedType, then fails its cast and returns null.
    if (elementType == nullptr || !elementType->IsAssignableTo(*_targetType)) {
        engine::Log::Error(engine::Format(
            "PoolObject '{0}': the pool element prefab '{1}' is a '{2}', not a '{3}' (the pool target type); "
            "the pool will hand out nothing of the target type.",
            Name(), element->Name(),
            elementType != nullptr ? detail::TypeLabel(*elementType) : element->TypeName(),
            detail::TypeLabel(*_targetType)));
    }
    // The throwing checks come first, so a missing template or unresolved type leaves an earlier
    // pool in place.
    if (_pool) {
        _pool->Clear();
    }
    _pool =
        std::make_unique<ComponentPool<>>(element, PoolParentProvider::GetParent(element->Name()), _config);
}

void PoolObject::CheckRequestedType(const engine::TypeInfo& requested) const {
    const engine::TypeInfo* target = TargetType();
    if (target == nullptr) {
        throw engine::InvalidOperationException(engine::Format(
            "Pool target type not found. Serialized type data: {0}", _serializedTargetType.ToString()));
    }
    // The test runs one way: with target Enemy, a request for the base Component is refused
    // although an Enemy is one.
    if (!requested.IsAssignableTo(*target)) {
        throw engine::InvalidOperationException(
            engine::Format("Invalid requested type {0}. Pool target type is {1}.",
                           detail::TypeLabel(requested), detail::TypeLabel(*target)));
    }
}

ComponentPool<>& PoolObject::BuiltPool() const {
    if (!_pool) {
        throw engine::InvalidOperationException(
            "PoolObject '" + Name() +
            "' has no pool yet: Init runs at start-up for the pools listed in the pooling settings.");
    }
    return *_pool;
}

} // namespace quorvel::Pooling::Runtime
