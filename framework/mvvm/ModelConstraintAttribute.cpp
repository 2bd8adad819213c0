// ModelConstraintAttribute: the accessor registry and the search along the owner's class hierarchy.
#include "framework/mvvm/ModelConstraintAttribute.h"

#include "engine/core/Errors.h"
#include "engine/core/Field.h"
#include "framework/mvvm/DataModel.h"

#include <map>
#include <utility>

namespace quorvel::MVVM::Runtime {

namespace {

// Resolves a member name on an owner to the DataModel it yields. Accessors are stored in one
// process-wide map keyed by class and name, and GetModel walks from the owner's class up through
// its bases, trying declared fields and then this map on each. The map is a function-local static,
// built on first use, so registration can run during static initialisation.
std::map<std::pair<const engine::TypeInfo*, std::string>, ModelConstraintAttribute::Accessor, std::less<>>&
Accessors() {
    static std::map<std::pair<const engine::TypeInfo*, std::string>, ModelConstraintAttribute::Accessor,
                    std::less<>>
        accessors;
    return accessors;
}

// The object the first reference held by a field points at.
engine::Object* FieldObject(const engine::FieldInfo& field, void* instance) {
    engine::Object* found = nullptr;
    // Tells a first slot that held null from no slot visited yet: with null first and an object
    // second, the result is still null.
    bool seen = false;
    field.Type().VisitReferences(instance, [&](engine::RefSlot& slot) {
        if (!seen) {
            found = slot.Get();
            seen = true;
        }
    });
    return found;
}

} // namespace

void ModelConstraintAttribute::RegisterAccessor(const engine::TypeInfo& ownerType, std::string name,
                                                Accessor accessor) {
    // Registering the same class and name again replaces the earlier accessor.
    Accessors()[{&ownerType, std::move(name)}] = std::move(accessor);
}

DataModel* ModelConstraintAttribute::GetModel(const ModelConstraintAttribute& attribute,
                                              const engine::TypeInfo& ownerType, void* owner) {
    const std::string& name = attribute._dataModelPath;
    for (const engine::TypeInfo* type = &ownerType; type != nullptr; type = type->Base()) {
        // Field addresses and accessors expect a pointer to the class that declared them, so the
        // owner is cast anew at each level.
        void* self = ownerType.CastTo(owner, *type);
        for (const engine::FieldInfo* field : type->Fields()) {
            if (&field->DeclaringType() == type && field->Name() == name) {
                // A matching field ends the search even when it yields null, because it is empty
                // or its object is not a DataModel.
                return dynamic_cast<DataModel*>(FieldObject(*field, field->Address(self)));
            }
        }
        const auto& accessors = Accessors();
        if (const auto it = accessors.find(std::pair<const engine::TypeInfo*, std::string>(type, name));
            it != accessors.end()) {
            return it->second(self);
        }
    }
    throw engine::NotSupportedException(" is not supported for ModelConstraintAttribute");
}

} // namespace quorvel::MVVM::Runtime
