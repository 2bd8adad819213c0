// PhysicsWorld: one Host's physics — the Bullet world behind the Rigidbody and Collider components. Made
// on first use (a collider or body entering it, a query) and destroyed with the Host; a new Host starts
// with an empty world.
//
// Each fixed step, after the fixed-step hooks and routines (Host phase PhysicsStep):
//   1. transforms → bodies: static colliders and triggers take their objects' poses; a body whose
//      transform was moved since the last step is placed there; kinematic bodies get their moves;
//   2. one simulation step of the fixed delta;
//   3. bodies → transforms: moved bodies write their pose to their transforms;
//   4. trigger contacts are found (penetrating contact points only, so a volume reports what is really
//      inside it, not what its bounding box overlaps).
// Then (Host phase Triggers) OnTriggerEnter runs for each contact that began this step: on every woken
// component of the trigger's object and of its body's object with the other collider, and on those of
// the other collider's object and body object with the trigger. A contact reports again only after
// the two separated. Triggers pair with the colliders of bodies (dynamic or kinematic), not with static
// colliders, other triggers or colliders of their own body.
#pragma once

#include "engine/math/Vector3.h"

#include <cstddef>
#include <memory>

namespace engine {

class Collider;
class Host;
class Rigidbody;
struct RaycastHit;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The host's world, made (and hooked into its frame) on first use.
    static PhysicsWorld& Of(Host& host);
    // The current host's world (throws InvalidOperationException when no Host is running).
    static PhysicsWorld& Current();

    // Default (0, -9.81, 0). Bodies with UseGravity off ignore it.
    Vector3 Gravity() const;
    void SetGravity(Vector3 gravity);

    // One fixed step of `seconds` (steps 1-4 above); the Host calls it.
    void Step(float seconds);
    // Runs the trigger hooks of the contacts that began in the last step; the Host calls it.
    void DispatchTriggers();
    // Step 1 alone: queries see transforms moved since the last step.
    void SyncTransforms();

    // The nearest collider the ray meets within maxDistance, as of the last step (or SyncTransforms).
    // The direction need not be normalised; a zero direction hits nothing.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, bool hitTriggers);
    // Whether rays meet trigger volumes unless a query says otherwise (default true).
    bool QueriesHitTriggers() const;
    void SetQueriesHitTriggers(bool hit);

    std::size_t BodyCount() const;
    std::size_t ColliderCount() const;
    // Trigger contacts currently touching.
    std::size_t TriggerContactCount() const;

    // The components' side (engine/physics only).
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    void ColliderMoved(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodyChanged(Rigidbody& body);
    void KinematicChanged(Rigidbody& body);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
