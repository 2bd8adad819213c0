// Blackboard: the scene references and values a runner offers its module templates. When a tween is
// built from a template, every module field marked with BindBlackboardFieldAttribute receives the current
// value of the blackboard field it names, so changing the blackboard between runs retargets the next run.
//
// Authored form (a field of a runner; fields left out keep the defaults below):
//
//     "_blackboard": {"transformTarget": {"id": "cube"}, "materialIndex": 1, "propertyPath": "_Tint"}
#pragma once

#include "framework/paths/Path.h"
#include "framework/tweening/modules/BindBlackboardFieldAttribute.h"
#include "framework/tweening/modules/Space.h"

#include "engine/assets/Gradient.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quorvel::Tweening::Runtime {

class ITweenModule;

struct Blackboard {
    QV_REFLECT();

    engine::Ref<engine::Object> anyObject1;
    engine::Ref<engine::Object> anyObject2;
    engine::Ref<engine::Object> anyObject3;
    engine::Ref<engine::Object> anyObject4;
    engine::Ref<engine::GameObject> link;
    engine::Ref<engine::Transform> transformTarget;
    engine::Ref<engine::Rigidbody> rigidbodyTarget;
    engine::Ref<engine::Graphic> graphicTarget;
    engine::Ref<engine::CanvasGroup> canvasGroupTarget;
    engine::Ref<engine::Renderer> rendererTarget;
    engine::Ref<Paths::Runtime::Path> path;
    std::int32_t materialIndex = 0;
    std::string propertyPath = "_Color";
    Space space = Space::Self;
    engine::Vector3 scale = engine::Vector3::One();
    float alpha = 1.0f;
    engine::Vector3 position;
    engine::Color color = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    engine::Gradient gradient;
    bool useSlerp = false;
    engine::Vector3 eulerAngles;
    engine::Ref<engine::Transform> positionSource;
    engine::Ref<engine::Transform> rotationSource;

    // One binding of a module type: the module field and the blackboard field it is filled from.
    struct BlackboardUsage {
        const BindBlackboardFieldAttribute* attribute = nullptr;
        const engine::FieldInfo* blackboardField = nullptr;
        const engine::FieldInfo* targetField = nullptr;
        std::int32_t blackboardFieldIndex = -1;

        // Sets the module field of `module` (an instance of `moduleType`) to the blackboard's current
        // value. Values of the same type are copied; a reference goes to a reference field of another
        // class when the object is of that class (otherwise the field is cleared and the mismatch logged).
        void Apply(const Blackboard& blackboard, const engine::TypeInfo& moduleType, void* module) const;
    };

    // The record's fields in declaration order (cached by a start-up step, or on first use).
    static const std::vector<const engine::FieldInfo*>& BlackboardFields();
    static void CacheFields();

    // The bindings of a module type, in the order of its fields. A binding that names no blackboard field
    // is logged ("Field {0} in type {1} refrencing non-existing blackboard field \"{2}\"") and skipped.
    static std::vector<BlackboardUsage> GetUsages(const engine::TypeInfo& type);
    static std::vector<BlackboardUsage> GetUsages(std::span<const engine::TypeInfo* const> types);
    // The bindings an editor shows for this module now: those without a condition, or whose condition is
    // currently true.
    static std::vector<BlackboardUsage> GetOnlyVisibleUsages(const ITweenModule& module);
    static std::vector<BlackboardUsage> GetOnlyVisibleUsages(std::span<const ITweenModule* const> modules);
    // The objects the record refers to (those that still exist).
    static std::vector<engine::Object*> GetUndoObjects(Blackboard& blackboard);
};

using BlackboardUsage = Blackboard::BlackboardUsage;

} // namespace quorvel::Tweening::Runtime
