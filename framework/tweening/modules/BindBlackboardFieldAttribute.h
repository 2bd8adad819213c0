// BindBlackboardFieldAttribute: marks a field of a module type as filled from a runner's blackboard when a
// tween is built from a template (the blackboard field named FieldPath is copied into it). Attached to the
// field in the module's type declaration:
//
//     .Field("_transfromTarget", &Self::_transfromTarget)
//     .Attribute(BindBlackboardFieldAttribute{"transformTarget", "transfrom_validator"})
//
// DisplayIf names a condition of the module (TweenModuleConditions) under which an editor shows the field.
#pragma once

#include "engine/core/TypeRegistry.h"

#include <string>
#include <utility>
#include <vector>

namespace quorvel::Tweening::Runtime {

struct BindBlackboardFieldAttribute {
    std::string FieldPath;
    std::string DisplayIf;
    std::string DisplayName;
    std::string Tooltip;
    // The object type an editor offers for assignment (null: the field's own type).
    const engine::TypeInfo* ObjectType = nullptr;
};

// The named read-only boolean members of a module type that DisplayIf refers to, attached to the type.
struct TweenModuleConditions {
    using Condition = bool (*)(const void* module);
    std::vector<std::pair<std::string, Condition>> conditions;

    // Null when the type has no condition of that name.
    Condition Find(const std::string& name) const {
        for (const auto& [conditionName, condition] : conditions) {
            if (conditionName == name) {
                return condition;
            }
        }
        return nullptr;
    }
};

} // namespace quorvel::Tweening::Runtime
