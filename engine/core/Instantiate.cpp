// Cloning of game object trees and templates.
#include "engine/core/Instantiate.h"

#include "engine/core/Errors.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Template.h"

#include <utility>
#include <vector>

namespace engine {

namespace {

// Must run before either pointer overload dereferences the original. A destroyed object is refused
// with the same message as a null one.
void CheckOriginal(const Object* original) {
    if (original == nullptr || !original->Alive()) {
        throw ArgumentException("The Object you want to instantiate is null.", "original");
    }
}

// Looks up the component's run-time type, not its static one. An unregistered, undeclared or
// abstract type throws before its copy is made, and the batch in CloneAndWake then rolls back the
// part of the tree already built.
const TypeInfo& ClonableType(const Component& component) {
    const TypeInfo* type = TypeRegistry::DynamicTypeOf(component);
    if (type == nullptr || !type->IsDeclared() || type->IsAbstract()) {
        throw InvalidOperationException(
            "Cannot clone \"" + component.GetGameObject()->Name() + "\": its component of type " +
            component.TypeName() + " is not declared in the type registry, so it cannot be made by name.");
    }
    return *type;
}

// Works in two phases: CloneObject builds the whole tree and records the pairs, then
// CopyFieldsOfAll fills in the fields. A single pass would not do, because a field may point to an
// object further down the tree that has no copy yet.
struct Cloner {
    detail::CloneResult result;
    std::vector<std::pair<const Component*, Component*>> components;

    GameObject* CloneObject(const GameObject& source, const detail::CloneTarget& target,
                            const std::string& name) {
        GameObject* copy = nullptr;
        if (target.parent != nullptr) {
            copy = GameObject::Create(name, target.parent);
        } else if (target.detached) {
            copy = GameObject::CreateDetached(name);
        } else if (target.scene.IsValid()) {
            copy = GameObject::CreateInScene(name, target.scene);
        } else {
            copy = GameObject::Create(name);
        }
        copy->SetActive(source.ActiveSelf());
        copy->SetLayer(source.Layer());
        copy->SetTag(source.Tag());

        const Transform& sourceTransform = *source.GetTransform();
        if (typeid(sourceTransform) != typeid(Transform)) {
            // A specialised transform (an interface rect) replaces the plain one first.
            copy->AddComponent(ClonableType(sourceTransform).CreateAs<Component>());
        }
        // Fetched only now, because the AddComponent above may have replaced the transform.
        Transform& copyTransform = *copy->GetTransform();
        copyTransform.SetLocalPositionAndRotation(sourceTransform.LocalPosition(),
                                                  sourceTransform.LocalRotation());
        copyTransform.SetLocalScale(sourceTransform.LocalScale());
        result.copies[&source] = copy;
        result.copies[&sourceTransform] = &copyTransform;
        components.emplace_back(&sourceTransform, &copyTransform);

        // Index 0 is the transform, which is already copied above.
        for (std::size_t i = 1; i < source.ComponentCount(); ++i) {
            const Component& component = *source.GetComponentAt(i);
            if (!component.Alive()) {
                continue;
            }
            Component* made = copy->AddComponent(ClonableType(component).CreateAs<Component>());
            result.copies[&component] = made;
            components.emplace_back(&component, made);
        }
        for (const Transform* child : sourceTransform.Children()) {
            const GameObject& childObject = *child->GetGameObject();
            if (childObject.Alive()) {
                CloneObject(childObject, detail::CloneTarget{&copyTransform}, childObject.Name());
            }
        }
        return copy;
    }

    void CopyFieldsOfAll() {
        // A pointer into the cloned tree becomes its copy; any other comes back unchanged, null
        // included. A field holding a child of the original gets the child's copy, while a field
        // holding an object outside the tree keeps that object.
        const CopyContext ctx([this](Object* target) -> Object* {
            const auto it = result.copies.find(target);
            return it != result.copies.end() ? it->second : target;
        });
        for (const auto& [source, copy] : components) {
            auto [type, sourceSelf] = DynamicInstance(source);
            auto [copyType, copySelf] = DynamicInstance(copy);
            // A plain Transform never passes through ClonableType, so its type may be missing
            // here; CloneObject has already set its position, rotation and scale. The enabled flag
            // is copied either way.
            if (type != nullptr && type == copyType) {
                CopyFields(*type, copySelf, sourceSelf, ctx);
            }
            copy->SetEnabled(source->Enabled());
        }
    }
};

// Clones inside a batch of its own (joining an open one), places the root and wakes the clone.
GameObject* CloneAndWake(const GameObject& original, Transform* parent, std::optional<bool> rootActive,
                         const Vector3* position, const Quaternion* rotation) {
    // Opened before anything is created, so no component wakes before its fields are copied. If
    // cloning throws, the destructor discards the unfinished clone.
    CreationBatch batch;
    detail::CloneResult clone =
        detail::CloneTree(original, detail::CloneTarget{parent}, original.Name() + " (Clone)", rootActive);
    Transform& root = *clone.root->GetTransform();
    if (position != nullptr) {
        root.SetPositionAndRotation(*position, *rotation);
    } else if (parent == nullptr) {
        // A root has no parent to add to its local values, so it takes the original's world pose.
        // An original at local x 2 under an unrotated, unscaled parent at x 10 gives a clone at x
        // 12.
        const Transform& source = *original.GetTransform();
        root.SetPositionAndRotation(source.Position(), source.Rotation());
    }
    // Held as a Ref because Commit can run hooks. In a nested batch Commit wakes nothing, so the
    // caller gets a clone that is still asleep.
    const Ref<GameObject> result(clone.root);
    batch.Commit();
    // A hook of the clone may have destroyed it at once.
    return result.Get();
}

// Empty for an object that is not a template's root; CloneTree then falls back on the original's
// own active flag.
std::optional<bool> TemplateRootFlag(const GameObject& original) {
    if (const Template* owner = Templates::FindByRoot(&original)) {
        return owner->RootActive();
    }
    return std::nullopt;
}

const GameObject& TemplateRoot(const Template& original) {
    const GameObject* root = original.Root();
    if (root == nullptr) {
        throw ArgumentException(
            "The template '" + original.Path() + "' belongs to an engine that has shut down.", "original");
    }
    return *root;
}

} // namespace

namespace detail {

CloneResult CloneTree(const GameObject& original, const CloneTarget& target, const std::string& rootName,
                      std::optional<bool> rootActive) {
    Cloner cloner;
    cloner.result.root = cloner.CloneObject(original, target, rootName);
    cloner.result.root->SetActive(rootActive.value_or(original.ActiveSelf()));
    cloner.CopyFieldsOfAll();
    // A member of a local is not moved implicitly; without std::move the map would be copied.
    return std::move(cloner.result);
}

// Matches by position: the component at index 2 of its object gives the one at index 2 of the
// clone, or null when the clone has fewer components.
Component* CorrespondingComponent(const Component& original, const GameObject& clone) {
    const GameObject& source = *original.GetGameObject();
    for (std::size_t i = 0; i < source.ComponentCount(); ++i) {
        if (source.GetComponentAt(i) == &original) {
            return i < clone.ComponentCount() ? clone.GetComponentAt(i) : nullptr;
        }
    }
    return nullptr;
}

} // namespace detail

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    CheckOriginal(original);
    return CloneAndWake(*original, parent, TemplateRootFlag(*original), nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    CheckOriginal(original);
    return CloneAndWake(*original, parent, TemplateRootFlag(*original), &position, &rotation);
}

// Needs no CheckOriginal: TemplateRoot rejects a missing root, and the active flag comes straight
// from the template without a search.
GameObject* Instantiate(const Template& original, Transform* parent) {
    return CloneAndWake(TemplateRoot(original), parent, original.RootActive(), nullptr, nullptr);
}

GameObject* Instantiate(const Template& original, Vector3 position, Quaternion rotation, Transform* parent) {
    return CloneAndWake(TemplateRoot(original), parent, original.RootActive(), &position, &rotation);
}

} // namespace engine
