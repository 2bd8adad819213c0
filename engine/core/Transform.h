// Transform: the pose of a game object (local position, rotation and scale under its parent), its place
// in the hierarchy (parent, ordered children) and the world values derived from both. Every game object
// has exactly one, as its first component; it cannot be disabled or destroyed on its own.
//
// Conventions: left-handed, y up, z forward; Right/Up/Forward are the rotated axes; Euler angles as in
// Quaternion (z, then x, then y; read back in [0, 360)). World values are cached and recomputed after a
// change anywhere up the parent chain.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
public:
    Transform();
    ~Transform() override;

    bool CanBeDisabled() const override { return false; }

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion rotation);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale);
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    void SetLocalPositionAndRotation(Vector3 position, Quaternion rotation);

    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    // The world scale as far as a scale vector can express it (exact without rotated, non-uniformly
    // scaled parents).
    Vector3 LossyScale() const;

    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    // Turn the object so that the axis points along the direction.
    void SetRight(Vector3 direction);
    void SetUp(Vector3 direction);
    void SetForward(Vector3 direction);

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;

    // Local to world with scale, rotation and position.
    Vector3 TransformPoint(Vector3 point) const;
    Vector3 InverseTransformPoint(Vector3 point) const;
    // Rotation only.
    Vector3 TransformDirection(Vector3 direction) const { return Rotation() * direction; }
    Vector3 InverseTransformDirection(Vector3 direction) const;
    // Rotation and scale, no position.
    Vector3 TransformVector(Vector3 vector) const;
    Vector3 InverseTransformVector(Vector3 vector) const;

    // Self: along the object's own axes; World: along the world axes.
    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    // Along the axes of another transform (world axes when null).
    void Translate(Vector3 translation, const Transform* relativeTo);
    // Euler angles (z, x, y order) about the object's own axes or the world axes.
    void Rotate(Vector3 eulerAngles, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
    // Turns about an axis through a world point; moves the position too.
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    // Points Forward at the target, with Up towards worldUp.
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::Up());
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::Up());

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    // Moves this transform under `parent` (null: a root of the scene it is in), appended as the last
    // child. With worldPositionStays the world pose is kept (local values change), otherwise the local
    // values are kept. Re-parenting moves the tree into the parent's scene and updates its activity.
    // Throws ArgumentException for a parent inside this transform's own tree.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root() const;
    std::size_t ChildCount() const { return children_.size(); }
    // Throws IndexOutOfRangeException outside 0 … ChildCount() - 1.
    Transform* GetChild(std::size_t index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    // Position among the parent's children, or among the scene's roots.
    std::int32_t SiblingIndex() const;
    // Clamped to the valid range.
    void SetSiblingIndex(std::int32_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a path of names separated by '/'; null when there is none.
    Transform* Find(std::string_view path) const;
    // True for the transform itself and for any transform under `parent`.
    bool IsChildOf(const Transform* parent) const;
    // Makes every child a root of the scene (keeping world poses).
    void DetachChildren();

protected:
    // For a replacing Transform subclass: takes over the pose and the place in the hierarchy.
    virtual void TakeOver(Transform& previous);

private:
    friend class GameObject;
    friend class Lifecycle;

    void MarkDirty();
    void UpdateWorld() const;
    void RemoveFromSiblings();
    std::vector<GameObject*>* SiblingRoots() const;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
    Transform* parent_ = nullptr;      // non-owning: objects are owned by the object store
    std::vector<Transform*> children_; // non-owning, in order

    mutable Matrix4x4 localToWorld_ = Matrix4x4::Identity();
    mutable Quaternion worldRotation_;
    mutable bool dirty_ = true; // a dirty transform has only dirty descendants
    // Every child is dirty (set by a cascade, cleared when a child is recomputed): a transform whose
    // children nobody reads (no draw data gathered, say) is then marked without visiting them.
    mutable bool childrenDirty_ = false;
};

} // namespace engine
