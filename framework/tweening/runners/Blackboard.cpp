// Blackboard: its declaration, the field cache, finding module bindings and applying them.
#include "framework/tweening/runners/Blackboard.h"

#include "framework/tweening/ITweenModule.h"

#include "engine/app/Log.h"
#include "engine/core/Format.h"
#include "engine/core/Serialization.h"

// Registers the blackboard's fields for reflection and pairs them by name with module fields that
// carry a binding attribute. GetUsages produces these pairs for a module type,
// GetOnlyVisibleUsages filters them by the state of a live module, and Apply moves the current
// value of one pair into a module instance. The names registered here are what the attributes are
// compared with, so renaming one breaks the bindings that use it. The field list is kept in one
// static vector, and each usage's index refers to a position in it.
QV_TYPE(quorvel::Tweening::Runtime::Blackboard, "quorvel.Tweening.Runtime.Blackboard")
    .Field("anyObject1", &Self::anyObject1)
    .Field("anyObject2", &Self::anyObject2)
    .Field("anyObject3", &Self::anyObject3)
    .Field("anyObject4", &Self::anyObject4)
    .Field("link", &Self::link)
    .Field("transformTarget", &Self::transformTarget)
    .Field("rigidbodyTarget", &Self::rigidbodyTarget)
    .Field("graphicTarget", &Self::graphicTarget)
    .Field("canvasGroupTarget", &Self::canvasGroupTarget)
    .Field("rendererTarget", &Self::rendererTarget)
    .Field("path", &Self::path)
    .Field("materialIndex", &Self::materialIndex)
    .Field("propertyPath", &Self::propertyPath)
    .Field("space", &Self::space)
    .Field("scale", &Self::scale)
    .Field("alpha", &Self::alpha)
    .Field("position", &Self::position)
    .Field("color", &Self::color)
    .Field("gradient", &Self::gradient)
    .Field("useSlerp", &Self::useSlerp)
    .Field("eulerAngles", &Self::eulerAngles)
    .Field("positionSource", &Self::positionSource)
    .Field("rotationSource", &Self::rotationSource);

namespace quorvel::Tweening::Runtime {

namespace {

// A function-local static is built on the first call, so the cache can be used during start-up
// whatever the order of static initialization.
std::vector<const engine::FieldInfo*>& FieldCache() {
    static std::vector<const engine::FieldInfo*> fields;
    return fields;
}

// A type that was never declared to the registry has no registered name, so log messages fall back
// to its C++ type name.
std::string TypeLabel(const engine::TypeInfo& type) {
    return type.IsDeclared() ? type.Name() : engine::CppTypeName(type.CppType());
}

} // namespace

void Blackboard::CacheFields() {
    // Assignment replaces the whole list, so a repeated call adds no duplicates, and references
    // returned earlier still name the same vector.
    FieldCache() = engine::TypeRegistry::Of<Blackboard>().Fields();
}

const std::vector<const engine::FieldInfo*>& Blackboard::BlackboardFields() {
    // An empty list doubles as the mark for not cached yet, so no separate flag is needed.
    if (FieldCache().empty()) {
        CacheFields();
    }
    return FieldCache();
}

std::vector<BlackboardUsage> Blackboard::GetUsages(const engine::TypeInfo& type) {
    const std::vector<const engine::FieldInfo*>& blackboardFields = BlackboardFields();
    std::vector<BlackboardUsage> usages;
    for (const engine::FieldInfo* field : type.Fields()) {
        const auto* attribute = field->Attribute<BindBlackboardFieldAttribute>();
        if (attribute == nullptr) {
            continue;
        }
        // Stays -1 when no name matches. In declaration order \"transformTarget\" follows four
        // anyObject fields and link, so it gets index 5.
        std::int32_t index = -1;
        for (std::size_t i = 0; i < blackboardFields.size(); ++i) {
            if (blackboardFields[i]->Name() == attribute->FieldPath) {
                index = static_cast<std::int32_t>(i);
                break;
            }
        }
        if (index < 0) {
            engine::Log::Error(
                engine::Format("Field {0} in type {1} refrencing non-existing blackboard field \"{2}\"",
                               field->Name(), TypeLabel(type), attribute->FieldPath));
            continue;
        }
        usages.push_back({attribute, blackboardFields[static_cast<std::size_t>(index)], field, index});
    }
    return usages;
}

// Results follow the order of the input. Null entries are skipped, and a type listed twice
// contributes its bindings twice.
std::vector<BlackboardUsage> Blackboard::GetUsages(std::span<const engine::TypeInfo* const> types) {
    std::vector<BlackboardUsage> usages;
    for (const engine::TypeInfo* type : types) {
        if (type != nullptr) {
            std::vector<BlackboardUsage> own = GetUsages(*type);
            usages.insert(usages.end(), own.begin(), own.end());
        }
    }
    return usages;
}

std::vector<BlackboardUsage> Blackboard::GetOnlyVisibleUsages(const ITweenModule& module) {
    // Conditions are tested against the object as its concrete type, so both the dynamic type and
    // the matching address are needed, not the interface pointer.
    const auto [type, instance] = engine::DynamicInstance(&module);
    if (type == nullptr) {
        return {};
    }
    const auto* conditions = type->Attribute<TweenModuleConditions>();
    std::vector<BlackboardUsage> visible;
    for (const BlackboardUsage& usage : GetUsages(*type)) {
        const std::string& condition = usage.attribute->DisplayIf;
        if (condition.empty()) {
            visible.push_back(usage);
            continue;
        }
        const TweenModuleConditions::Condition test =
            conditions != nullptr ? conditions->Find(condition) : nullptr;
        // A condition that can't be found, or a type without a condition table, hides the binding
        // just as a false result does, and nothing is logged.
        if (test != nullptr && test(instance)) {
            visible.push_back(usage);
        }
    }
    return visible;
}

// Conditions are evaluated per instance, so two modules of the same type can contribute different
// bindings.
std::vector<BlackboardUsage> Blackboard::GetOnlyVisibleUsages(std::span<const ITweenModule* const> modules) {
    std::vector<BlackboardUsage> usages;
    for (const ITweenModule* module : modules) {
        if (module != nullptr) {
            std::vector<BlackboardUsage> own = GetOnlyVisibleUsages(*module);
            usages.insert(usages.end(), own.begin(), own.end());
        }
    }
    return usages;
}

std::vector<engine::Object*> Blackboard::GetUndoObjects(Blackboard& blackboard) {
    std::vector<engine::Object*> objects;
    engine::VisitReferences(engine::TypeRegistry::Of<Blackboard>(), &blackboard, [&](engine::RefSlot& slot) {
        // Empty slots are skipped, but an object held by two fields is listed twice.
        if (engine::Object* object = slot.Get()) {
            objects.push_back(object);
        }
    });
    return objects;
}

void Blackboard::BlackboardUsage::Apply(const Blackboard& blackboard, const engine::TypeInfo& moduleType,
                                        void* module) const {
    // The cast is only there to obtain a field address; the source is read and never written
    // below.
    void* source = blackboardField->Address(const_cast<Blackboard*>(&blackboard));
    void* target = moduleType.FieldAddress(*targetField, module);
    const engine::FieldType& sourceType = blackboardField->Type();
    const engine::FieldType& targetType = targetField->Type();
    // Identical types take the direct copy, so an unset reference also overwrites the module's old
    // one.
    if (sourceType.CppType() == targetType.CppType()) {
        targetType.Copy(target, source, engine::CopyContext());
        return;
    }
    // A reference into a reference field of a narrower class (a renderer into a skinned-mesh field).
    engine::Object* object = nullptr;
    // Tells a source that is an empty reference from one that is no reference at all; object is
    // null in both cases.
    bool sourceIsReference = false;
    sourceType.VisitReferences(source, [&](engine::RefSlot& slot) {
        object = slot.Get();
        sourceIsReference = true;
    });
    bool targetIsReference = false;
    bool fits = false;
    if (sourceIsReference) {
        targetType.VisitReferences(target, [&](engine::RefSlot& slot) {
            targetIsReference = true;
            fits = slot.Set(object);
            // A rejected object clears the slot, so the module does not go on using the target it
            // held before.
            if (!fits) {
                slot.Set(nullptr);
            }
        });
    }
    // Reached for differing types where at least one side is no reference, such as an integer
    // bound to a float field. The module field then keeps its value, because no conversion is
    // attempted.
    if (!sourceIsReference || !targetIsReference) {
        engine::Log::Error(engine::Format(
            "Field {0} in type {1} cannot take blackboard field \"{2}\": {3} is not {4}", targetField->Name(),
            TypeLabel(moduleType), blackboardField->Name(), sourceType.Describe(), targetType.Describe()));
    } else if (!fits) {
        engine::Log::Error(
            engine::Format("Field {0} in type {1}: blackboard field \"{2}\" holds {3}, which is not {4}",
                           targetField->Name(), TypeLabel(moduleType), blackboardField->Name(),
                           object->ToString(), targetType.Describe()));
    }
}

} // namespace quorvel::Tweening::Runtime
