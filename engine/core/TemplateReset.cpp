// Resetting a reused copy of a template to the template's state.
#include "engine/core/TemplateReset.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"

#include <typeinfo>

namespace engine {

// typeid is applied to the dereferenced components, so it compares their runtime types: a subclass
// does not match its base. The count check comes first, so the loop can index both objects with
// one i.
bool SameComponentTypes(const GameObject& a, const GameObject& b) {
    if (a.ComponentCount() != b.ComponentCount()) {
        return false;
    }
    for (std::size_t i = 0; i < a.ComponentCount(); ++i) {
        if (typeid(*a.GetComponentAt(i)) != typeid(*b.GetComponentAt(i))) {
            return false;
        }
    }
    return true;
}

// Recurses in child order, so equal children in another order count as a different shape. The
// names of a and b themselves are not compared, only those of the objects below them.
bool SameShape(const GameObject& a, const GameObject& b) {
    if (!SameComponentTypes(a, b) || a.GetTransform()->ChildCount() != b.GetTransform()->ChildCount()) {
        return false;
    }
    for (std::size_t i = 0; i < a.GetTransform()->ChildCount(); ++i) {
        const GameObject& childA = detail::ChildAt(a, i);
        const GameObject& childB = detail::ChildAt(b, i);
        if (childA.Name() != childB.Name() || !SameShape(childA, childB)) {
            return false;
        }
    }
    return true;
}

// Walks both trees in step without checking them, so call it only on trees that SameShape accepts.
// The template's object is the first of each pair, the lookup side, and the copy's is the second.
void CollectCounterparts(GameObject& copy, const GameObject& original,
                         std::vector<std::pair<const Object*, Object*>>& out) {
    out.emplace_back(&original, &copy);
    for (std::size_t i = 0; i < copy.ComponentCount(); ++i) {
        out.emplace_back(original.GetComponentAt(i), copy.GetComponentAt(i));
    }
    for (std::size_t i = 0; i < copy.GetTransform()->ChildCount(); ++i) {
        CollectCounterparts(detail::ChildAt(copy, i), detail::ChildAt(original, i), out);
    }
}

void CopyTemplateState(GameObject& copy, const GameObject& original, const CopyContext& ctx) {
    CopyTemplateState(copy, original, ctx, [](Component&, const Component&) {});
}

namespace detail {

void CopyObjectState(GameObject& copy, const GameObject& original, bool root, const CopyContext& ctx) {
    if (!root) {
        Transform& transform = *copy.GetTransform();
        const Transform& source = *original.GetTransform();
        transform.SetLocalPositionAndRotation(source.LocalPosition(), source.LocalRotation());
        transform.SetLocalScale(source.LocalScale());
        copy.SetActive(original.ActiveSelf());
    }
    // Starts at 1 because component 0 is the Transform, whose values were handled above or
    // deliberately left alone for the root.
    for (std::size_t i = 1; i < copy.ComponentCount(); ++i) {
        Component& component = *copy.GetComponentAt(i);
        const Component& source = *original.GetComponentAt(i);
        const auto [type, self] = DynamicInstance(&component);
        const auto [sourceType, sourceSelf] = DynamicInstance(&source);
        // Fields are copied only if both sides have the same known type; otherwise the component
        // still gets its enabled flag below.
        if (type != nullptr && type == sourceType) {
            CopyFields(*type, self, sourceSelf, ctx);
        }
        // The flag comes after the fields, so anything that reacts to the change already sees the
        // template's values.
        if (component.CanBeDisabled()) {
            component.SetEnabled(source.Enabled());
        }
    }
}

// These small accessors let the templates in the header walk a tree while GameObject and Component
// are only forward declared there.
Component& ComponentAt(GameObject& object, std::size_t index) {
    return *object.GetComponentAt(index);
}
const Component& ComponentAt(const GameObject& object, std::size_t index) {
    return *object.GetComponentAt(index);
}
std::size_t ComponentCount(const GameObject& object) {
    return object.ComponentCount();
}
std::size_t ChildCount(const GameObject& object) {
    return object.GetTransform()->ChildCount();
}
GameObject& ChildAt(GameObject& object, std::size_t index) {
    return *object.GetTransform()->GetChild(index)->GetGameObject();
}
const GameObject& ChildAt(const GameObject& object, std::size_t index) {
    return *object.GetTransform()->GetChild(index)->GetGameObject();
}

} // namespace detail
} // namespace engine
