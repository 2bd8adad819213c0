// The physics world's record of each collider and body it holds, with the Bullet objects behind them.
// Internal to engine/physics (the only place that includes Bullet).
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class PhysicsWorld;

namespace detail {

// What a Bullet object's user pointer points at (its user index says which).
enum class SlotKind : int { None = 0, Collider = 1, Body = 2 };

// Collision filter groups. Dynamic bodies meet everything; kinematic bodies meet dynamic bodies and
// triggers; static colliders meet dynamic bodies; triggers meet bodies only (no static geometry, no other
// triggers). A body without solid colliders is in no group and meets nothing.
inline constexpr int kDynamicGroup = 1;
inline constexpr int kStaticGroup = 2;
inline constexpr int kKinematicGroup = 4;
inline constexpr int kTriggerGroup = 16;
inline constexpr int kDynamicMask = kDynamicGroup | kStaticGroup | kKinematicGroup | kTriggerGroup;
inline constexpr int kKinematicMask = kDynamicGroup | kTriggerGroup;
inline constexpr int kStaticMask = kDynamicGroup;
inline constexpr int kTriggerMask = kDynamicGroup | kKinematicGroup;

struct BodySlot;

struct ColliderSlot {
    PhysicsWorld* world = nullptr;
    Collider* collider = nullptr; // valid while `ref` is
    Ref<Collider> ref;
    std::uint32_t serial = 0; // identity of this stay in the world (trigger contacts are keyed by it)
    BodySlot* body = nullptr; // the body it moves with, or null (static)
    bool trigger = false;

    ColliderShape shape; // what btShape was built from
    Vector3 scale;
    std::unique_ptr<btCollisionShape> btShape;
    // Static colliders and triggers have an object of their own; a body's solid colliders are children
    // of its compound shape.
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    int childIndex = -1;
    // Pose relative to the body's transform (attached colliders), with the centre offset included.
    btTransform relative = btTransform::getIdentity();
    // The transform pose the own object was last placed for (static colliders).
    Vector3 placedPosition;
    Quaternion placedRotation;
};

struct BodySlot {
    PhysicsWorld* world = nullptr;
    Rigidbody* rigidbody = nullptr; // valid while `ref` is
    Ref<Rigidbody> ref;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty; // the shape while no solid collider is attached
    std::vector<ColliderSlot*> solids;   // in compound child order
    std::vector<ColliderSlot*> triggers;
    bool inWorld = false;
    bool kinematic = false;
    // The transform's world pose after the last exchange with the body: a transform that differs was
    // moved by someone else, and the body follows it.
    Vector3 syncedPosition;
    Quaternion syncedRotation;
    std::optional<Vector3> movePosition;
    std::optional<Quaternion> moveRotation;
};

inline btVector3 ToBullet(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBullet(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBullet(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBullet(Vector3 position, Quaternion rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}

} // namespace detail
} // namespace engine
