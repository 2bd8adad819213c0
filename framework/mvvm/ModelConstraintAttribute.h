// ModelConstraintAttribute: marks a handle field with the name of a field, method or property of its
// owner that yields the model whose members the field may point at ("CurrentDataModel"). Attach it to
// the field's declaration (`.Field(...).Attribute(ModelConstraintAttribute("CurrentDataModel"))`).
//
// GetModel finds the named member on the owner's class, then on each base class in turn: a declared
// field holding a reference gives that object; methods and properties are registered accessors
// (RegisterAccessor), since C++ has no run-time lookup of them.
#pragma once

#include "engine/core/TypeRegistry.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel::MVVM::Runtime {

class DataModel;

class ModelConstraintAttribute {
public:
    // Called with the owner seen as the class that registered the accessor.
    using Accessor = std::function<DataModel*(void* owner)>;

    explicit ModelConstraintAttribute(std::string dataModelPath) : _dataModelPath(std::move(dataModelPath)) {}

    const std::string& DataModelPath() const { return _dataModelPath; }

    // Registers a method or property of `Owner` (a declared type) under `name`.
    template <class Owner, class F> static void RegisterAccessor(std::string name, F accessor) {
        RegisterAccessor(engine::EnsureDeclared<Owner>(), std::move(name),
                         [accessor = std::move(accessor)](void* owner) -> DataModel* {
                             return accessor(*static_cast<Owner*>(owner));
                         });
    }
    static void RegisterAccessor(const engine::TypeInfo& ownerType, std::string name, Accessor accessor);

    // The model the attribute's path yields on `owner` (an instance of `ownerType`; null models are
    // returned as null). No field, method or property of that name is an engine::NotSupportedException
    // " is not supported for ModelConstraintAttribute".
    static DataModel* GetModel(const ModelConstraintAttribute& attribute, const engine::TypeInfo& ownerType,
                               void* owner);
    template <class Owner>
    static DataModel* GetModel(const ModelConstraintAttribute& attribute, Owner& owner) {
        auto [type, self] = engine::DynamicInstance(&owner);
        if (type == nullptr) {
            type = &engine::TypeRegistry::Of<Owner>();
            self = &owner;
        }
        return GetModel(attribute, *type, self);
    }

private:
    std::string _dataModelPath;
};

} // namespace quorvel::MVVM::Runtime
