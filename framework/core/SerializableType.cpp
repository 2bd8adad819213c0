// SerializableType: declaration, resolution through the type registry and the engine base shortcuts.
#include "framework/core/SerializableType.h"

#include "engine/assets/DataAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/core/Serialization.h"

// Keeps a type as two strings and turns them back into registry information on demand. Set fills
// both strings from a declared type and marks the cached result stale; the next Get looks them up
// and keeps the answer. The base shortcuts go through Of, and so through the check in Set.
QV_TYPE(quorvel::Core::Runtime::SerializableType, "quorvel.Core.Runtime.SerializableType")
    .Field("_type", &Self::_type)
    .Field("_assembly", &Self::_assembly);

namespace quorvel::Core::Runtime {

SerializableType& SerializableType::Set(const engine::TypeInfo& type) {
    if (!type.IsDeclared()) {
        throw engine::ArgumentException("SerializableType: type '" + engine::CppTypeName(type.CppType()) +
                                            "' is not declared in the type registry (QV_TYPE)",
                                        "type");
    }
    _type = type.Name();
    _assembly = type.ModuleName();
    // Without this, Get would go on returning the type resolved from the earlier strings.
    _isDirty = true;
    return *this;
}

const engine::TypeInfo* SerializableType::Get() const {
    if (_isDirty) {
        // Name "A.B" with module "M" is looked up as "A.B,M", with no space after the comma.
        _cachedType = engine::TypeRegistry::FindQualified(_type + "," + _assembly);
        _isDirty = false;
    }
    return _cachedType;
}

SerializableType SerializableType::ComponentBase() {
    return Of<engine::Component>();
}

SerializableType SerializableType::DataAssetBase() {
    return Of<engine::DataAsset>();
}

SerializableType SerializableType::ObjectBase() {
    return Of<engine::Object>();
}

std::string SerializableType::ToString() const {
    return "SerializableType asm " + _assembly + " t " + _type;
}

} // namespace quorvel::Core::Runtime
