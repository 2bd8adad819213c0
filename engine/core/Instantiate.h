// Cloning: engine::Instantiate copies a game object's whole tree (or a template's), with every component
// and its declared fields. References that point inside the copied tree point at the copies; references
// to anything outside stay as they were. The clone's root is named "<name> (Clone)" and the clone wakes at
// once as one batch (execution order, then hierarchy order), unless a creation batch is open, whose
// Commit then wakes it (scene loading).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Scene.h"

#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace engine {

class Template;
class Transform;

// Without a parent the clone becomes a root of the active scene, at the original's world position and
// rotation; under a parent it keeps the original's local position, rotation and scale. Throws
// ArgumentException for a null or destroyed original, InvalidOperationException for a component whose
// type is not declared in the type registry (it cannot be made by name).
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
// At a world position and rotation (under the parent when given).
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const Template& original, Transform* parent = nullptr);
GameObject* Instantiate(const Template& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

namespace detail {
// The copy of `original` (a component of the original tree) in the clone whose root is `clone`.
Component* CorrespondingComponent(const Component& original, const GameObject& clone);
} // namespace detail

// For a component: clones the component's game object (with its children) and returns the copy of the
// component.
template <typename T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original, Transform* parent = nullptr) {
    const GameObject* object = original != nullptr ? original->GetGameObject() : nullptr;
    GameObject* clone = Instantiate(object, parent);
    return static_cast<T*>(detail::CorrespondingComponent(*original, *clone));
}
template <typename T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original, Vector3 position,
                                                        Quaternion rotation, Transform* parent = nullptr) {
    const GameObject* object = original != nullptr ? original->GetGameObject() : nullptr;
    GameObject* clone = Instantiate(object, position, rotation, parent);
    return static_cast<T*>(detail::CorrespondingComponent(*original, *clone));
}
template <typename T>
requires std::is_base_of_v<Component, T> T* Instantiate(const Ref<T>& original, Transform* parent = nullptr) {
    return Instantiate(original.Get(), parent);
}
template <typename T>
requires std::is_base_of_v<Component, T> T* Instantiate(const Ref<T>& original, Vector3 position,
                                                        Quaternion rotation, Transform* parent = nullptr) {
    return Instantiate(original.Get(), position, rotation, parent);
}

namespace detail {

// The engine side of cloning, for loaders that clone into a tree they are building.
struct CloneResult {
    GameObject* root = nullptr;
    // Every original game object and component to its copy.
    std::unordered_map<const Object*, Object*> copies;
};

// Where a clone's root goes: under `parent` when given; otherwise in no scene when `detached` (the root of
// a template), else as a root of `scene`, or of the active scene when `scene` is not valid.
struct CloneTarget {
    Transform* parent = nullptr;
    Scene scene;
    bool detached = false;
};

// Copies the tree of `original` without opening a creation batch (call it inside one). The root gets
// `rootName` and, when given, `rootActive` instead of the original's flag. Local values are copied as they
// are; placing the root is the caller's business.
CloneResult CloneTree(const GameObject& original, const CloneTarget& target, const std::string& rootName,
                      std::optional<bool> rootActive);

} // namespace detail

} // namespace engine
