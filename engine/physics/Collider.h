// Collider: the base of the shapes the physics world sees (box, sphere, capsule). A collider belongs to
// the nearest Rigidbody up its hierarchy (on its own object or a parent) and moves with it; without one
// it is static geometry. A trigger collider is a volume that reports what enters it (OnTriggerEnter on
// the components of both objects) instead of pushing it.
//
// Sizes are in the object's local space and follow its world scale. The friction of a contact is the
// product of the two colliders' values (a road of 1 and a hull of 0.5 give 0.5); bounciness likewise.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace engine {

class Rigidbody;

namespace detail {
struct ColliderSlot;
} // namespace detail

// A collider's shape in its object's local space, before scale: what the physics world builds from.
struct ColliderShape {
    enum class Kind : std::uint8_t { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 size = Vector3::One(); // box: full size
    float radius = 0.5f;           // sphere and capsule
    float height = 2.0f;           // capsule: end to end, caps included
    int direction = 1;             // capsule axis: 0 x, 1 y, 2 z

    friend bool operator==(const ColliderShape& a, const ColliderShape& b) {
        return a.kind == b.kind && a.center.Equals(b.center) && a.size.Equals(b.size) &&
               a.radius == b.radius && a.height == b.height && a.direction == b.direction;
    }
};

class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool isTrigger);
    // Contact friction factor, 0 or more (default 0.6).
    float Friction() const { return friction_; }
    void SetFriction(float friction);
    // Restitution factor, 0 … 1 (default 0).
    float Bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);
    // The shape's centre in the object's local space.
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 center);

    // The body this collider moves with, or null for static geometry (and while the collider is not in
    // the physics world: disabled or inactive).
    Rigidbody* AttachedRigidbody() const;
    // The world-space box around the shape as the physics world last placed it; a zero-size box at the
    // object's position while the collider is not in the physics world.
    Bounds WorldBounds() const;

    // The shape as the physics world builds it (the subclass's dimensions with this centre).
    ColliderShape Shape() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

protected:
    Collider() = default;
    // Fills in the kind and the dimensions.
    virtual void DescribeShape(ColliderShape& shape) const = 0;
    // Subclasses call this after a change of their shape's values.
    void ShapeChanged();

private:
    QV_REFLECT();
    friend class PhysicsWorld;

    detail::ColliderSlot* slot_ = nullptr; // set while the physics world holds this collider
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    Vector3 center_;
};

} // namespace engine
