// Physics: the static face of the current Host's physics world — gravity and ray queries.
#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// What a ray met: the collider, the world point and surface normal, and the distance from the origin.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;

    // The collider's body, or null for static geometry.
    Rigidbody* AttachedRigidbody() const;
    // The collider's transform.
    Transform* GetTransform() const;
};

class Physics {
public:
    Physics() = delete;

    static Vector3 Gravity();
    static void SetGravity(Vector3 gravity);

    // Whether rays meet trigger volumes unless a query says otherwise (default true).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // The nearest collider along the ray within maxDistance (see PhysicsWorld::Raycast).
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity);
    // With an explicit choice about triggers.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                        bool hitTriggers);

    // Applies transform changes made since the last step, for queries.
    static void SyncTransforms();
};

} // namespace engine
