// Collider: registration with the host's physics world and the shared settings of every shape.
#include "engine/physics/Collider.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSlots.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/time/Host.h"

#include <algorithm>

// Keeps the settings shared by the collider shapes and passes their changes to the physics world.
// OnEnable hands the collider to the current host's world, which sets slot_; while slot_ is null,
// setters just store their value and queries give neutral answers. Shape combines the centre with
// the dimensions a subclass fills in.
QV_TYPE(engine::Collider, "engine.Collider")
    .Base<engine::Component>()
    .Module("engine")
    .Field("isTrigger", &Self::isTrigger_)
    .Field("friction", &Self::friction_)
    .Field("bounciness", &Self::bounciness_)
    .Field("center", &Self::center_);

namespace engine {

Collider::~Collider() = default;

ColliderShape Collider::Shape() const {
    ColliderShape shape;
    shape.center = center_;
    DescribeShape(shape);
    return shape;
}

void Collider::SetIsTrigger(bool isTrigger) {
    // An unchanged flag skips the rebuild that ShapeChanged would start.
    if (isTrigger_ != isTrigger) {
        isTrigger_ = isTrigger;
        ShapeChanged();
    }
}

void Collider::SetFriction(float friction) {
    friction_ = std::max(friction, 0.0f);
    ShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
    bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
    ShapeChanged();
}

void Collider::SetCenter(Vector3 center) {
    center_ = center;
    ShapeChanged();
}

// Reaches ColliderChanged, which builds and places the shape anew, even for a friction change.
void Collider::ShapeChanged() {
    if (slot_ != nullptr) {
        slot_->world->ColliderChanged(*this);
    }
}

Rigidbody* Collider::AttachedRigidbody() const {
    return slot_ != nullptr && slot_->body != nullptr ? slot_->body->rigidbody : nullptr;
}

Bounds Collider::WorldBounds() const {
    if (slot_ == nullptr || slot_->btShape == nullptr) {
        return Bounds(GetTransform()->Position(), Vector3::Zero());
    }
    btTransform pose;
    // Static colliders and triggers own a Bullet object. A solid collider on a body does not, so
    // its pose is the body's pose times its stored offset.
    if (slot_->object != nullptr) {
        pose = slot_->object->getWorldTransform();
    } else {
        pose = slot_->body->body->getWorldTransform() * slot_->relative;
    }
    btVector3 min;
    btVector3 max;
    slot_->btShape->getAabb(pose, min, max);
    Bounds bounds;
    bounds.SetMinMax(detail::FromBullet(min), detail::FromBullet(max));
    return bounds;
}

void Collider::OnEnable() {
    PhysicsWorld::Of(Host::Current()).AddCollider(*this);
}

void Collider::OnDisable() {
    // The world that holds the collider does the removal, not whichever host is current now.
    if (slot_ != nullptr) {
        slot_->world->RemoveCollider(*this);
    }
}

void Collider::OnTransformParentChanged() {
    if (slot_ != nullptr) {
        slot_->world->ColliderMoved(*this);
    }
}

} // namespace engine
