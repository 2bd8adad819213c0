// Rigidbody: puts its object under the physics world's control, together with every collider on it and on
// its children that has no nearer Rigidbody.
//
// A dynamic body is simulated: gravity, contacts, forces; after each physics step its transform takes the
// body's pose. A kinematic body is not moved by the simulation: it goes where it is told. Moving its
// transform (or SetPosition) places it at once, with no velocity; MovePosition/MoveRotation move it to a
// target during the next physics step, which gives it the velocity of that move, so what rests on it is
// carried along by friction. That makes a conveyor out of a body that never goes anywhere:
//
//     const Vector3 home = body->Position();
//     body->SetPosition(home - right * (Time::FixedDeltaTime() * speed)); // back, at once
//     body->MovePosition(home);                                           // forward, during the step
//
// The two modes switch at run time (SetIsKinematic). Moving a dynamic body's transform teleports it and
// keeps its velocity. Angular quantities are in radians per second. The centre of mass is the object's
// origin.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <optional>

namespace engine {

namespace detail {
struct BodySlot;
} // namespace detail

// Axes the simulation may not move or turn a dynamic body along (world axes).
enum class RigidbodyConstraints : std::int32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (set & flag) == flag;
}

// How AddForce/AddTorque read their argument: a force (mass-scaled, over the step), an acceleration
// (over the step), an impulse (mass-scaled, at once) or a change of velocity (at once).
enum class ForceMode : std::int32_t { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // A body cannot be switched off on its own; deactivating its object takes it out of the world.
    bool CanBeDisabled() const override { return false; }

    // Kilograms, default 1; values below 1e-7 are raised to it.
    float Mass() const { return mass_; }
    void SetMass(float mass);
    // Linear and angular damping per second (defaults 0 and 0.05): velocity shrinks by 1 / (1 + drag·dt)
    // each step.
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return isKinematic_; }
    // Switching to kinematic stops the body; switching to dynamic keeps the velocity its last kinematic
    // move gave it. Only a change does anything.
    void SetIsKinematic(bool isKinematic);
    RigidbodyConstraints Constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);

    // The body's pose (the transform's before the body is in the physics world). Setting it teleports the
    // body; the transform follows at the next physics step.
    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);

    // Units per second. A kinematic body's velocity is the one its last step's move gave it, and
    // setting it does nothing.
    Vector3 Velocity() const;
    void SetVelocity(Vector3 velocity);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 radiansPerSecond);

    // Moves the body to the target during the next physics step (kinematic: with the velocity of that
    // move; dynamic: a teleport at the start of the step).
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    // Forces and torques act during the next physics step, impulses and velocity changes at once. Ignored
    // for kinematic bodies.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    // A body at rest for a while sleeps (is not simulated) until something touches or moves it.
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

private:
    QV_REFLECT();
    friend class PhysicsWorld;

    detail::BodySlot* slot_ = nullptr; // set while the physics world holds this body
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    // Velocities given before the body entered the physics world, applied when it does.
    Vector3 velocity_;
    Vector3 angularVelocity_;
};

} // namespace engine
