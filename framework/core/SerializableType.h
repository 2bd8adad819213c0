// SerializableType: a reference to a declared type that survives saving and loading of data assets. It
// stores the type's full name and module as text ("quorvel.MVVM.Runtime.DataModel", "quorvel.MVVM.Runtime")
// and resolves them through the engine's type registry on first use, caching the result, also when no
// such type exists: a reference to a type that has gone is not looked up again until the owning asset is
// written (which marks it dirty).
//
// Content form: {"_type": "Full.Type.Name", "_assembly": "Module"}.
#pragma once

#include "engine/core/TypeRegistry.h"

#include <string>

namespace quorvel::Core::Runtime {

class SerializableType : public engine::SerializationCallbacks {
    QV_REFLECT();

public:
    SerializableType() = default;
    // Calls Set. ArgumentException for a type that is not declared (it could never be found again).
    explicit SerializableType(const engine::TypeInfo& type) { Set(type); }
    template <class T> static SerializableType Of() {
        return SerializableType(engine::TypeRegistry::Of<T>());
    }

    // Stores the type's full name and module and marks the reference dirty.
    SerializableType& Set(const engine::TypeInfo& type);
    template <class T> SerializableType& Set() { return Set(engine::TypeRegistry::Of<T>()); }

    // The type, resolved from "type, module" when dirty; null when no such type is declared.
    const engine::TypeInfo* Get() const;
    operator const engine::TypeInfo*() const { return Get(); }

    const std::string& TypeString() const { return _type; }
    const std::string& AssemblyString() const { return _assembly; }
    bool IsDirty() const { return _isDirty; }

    // References to the engine's base classes of components, data assets and engine objects.
    static SerializableType ComponentBase();
    static SerializableType DataAssetBase();
    static SerializableType ObjectBase();

    // "SerializableType asm <module> t <type>".
    std::string ToString() const;

    void OnBeforeSerialize() override { _isDirty = true; }
    void OnAfterDeserialize() override {}

private:
    std::string _type;
    std::string _assembly;
    mutable const engine::TypeInfo* _cachedType = nullptr;
    mutable bool _isDirty = true;
};

} // namespace quorvel::Core::Runtime
