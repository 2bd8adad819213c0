// Rigidbody: the component's settings, and its reads and writes of the Bullet body while the physics world
// holds it.
#include "engine/physics/Rigidbody.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSlots.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/time/Host.h"

#include <algorithm>

// Keeps a body's settings in the component and mirrors them into a Bullet body for as long as
// slot_ is set. The world sets that pointer after OnEnable hands the component over, and OnDisable
// asks the same world to let go. With a slot, pose and velocity are read from and written to the
// Bullet body directly; without one, pose calls fall back to the transform and velocities wait in
// the component's own fields. Mass, gravity, constraint and kinematic changes go through the world
// instead, which reads the new values from the component.
QV_ENUM(engine::RigidbodyConstraints, "engine.RigidbodyConstraints")
    .Module("engine")
    .Flags()
    .Value("None", Self::None)
    .Value("FreezePositionX", Self::FreezePositionX)
    .Value("FreezePositionY", Self::FreezePositionY)
    .Value("FreezePositionZ", Self::FreezePositionZ)
    .Value("FreezeRotationX", Self::FreezeRotationX)
    .Value("FreezeRotationY", Self::FreezeRotationY)
    .Value("FreezeRotationZ", Self::FreezeRotationZ)
    .Value("FreezePosition", Self::FreezePosition)
    .Value("FreezeRotation", Self::FreezeRotation)
    .Value("FreezeAll", Self::FreezeAll);

QV_ENUM(engine::ForceMode, "engine.ForceMode")
    .Module("engine")
    .Value("Force", Self::Force)
    .Value("Impulse", Self::Impulse)
    .Value("VelocityChange", Self::VelocityChange)
    .Value("Acceleration", Self::Acceleration);

QV_TYPE(engine::Rigidbody, "engine.Rigidbody")
    .Base<engine::Component>()
    .Module("engine")
    .Field("mass", &Self::mass_)
    .Field("drag", &Self::drag_)
    .Field("angularDrag", &Self::angularDrag_)
    .Field("useGravity", &Self::useGravity_)
    .Field("isKinematic", &Self::isKinematic_)
    .Field("constraints", &Self::constraints_);

namespace engine {

using detail::FromBullet;
using detail::ToBullet;

namespace {
// Bullet treats a mass of zero as a static body, so a body meant to move has to stay above it.
constexpr float kMinimumMass = 1e-7f;
} // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() = default;

void Rigidbody::SetMass(float mass) {
    mass_ = std::max(mass, kMinimumMass);
    if (slot_ != nullptr) {
        slot_->world->BodyChanged(*this);
    }
}

// A negative drag would make the body speed up: at -1 and a step of 0.02 the factor is 1 / 0.98,
// which is above 1.
void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity_ != useGravity) {
        useGravity_ = useGravity;
        if (slot_ != nullptr) {
            slot_->world->BodyChanged(*this);
        }
    }
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
    if (isKinematic_ != isKinematic) {
        // The new mode is stored before the call because KinematicChanged receives only the body,
        // not the mode.
        isKinematic_ = isKinematic;
        if (slot_ != nullptr) {
            slot_->world->KinematicChanged(*this);
        }
    }
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    if (slot_ != nullptr) {
        slot_->world->BodyChanged(*this);
    }
}

// Reads the Bullet body rather than the transform, so a SetPosition shows here at once, although
// the transform catches up only at the next step.
Vector3 Rigidbody::Position() const {
    return slot_ != nullptr ? FromBullet(slot_->body->getWorldTransform().getOrigin())
                            : GetTransform()->Position();
}

void Rigidbody::SetPosition(Vector3 position) {
    if (slot_ == nullptr) {
        GetTransform()->SetPosition(position);
        return;
    }
    btRigidBody& body = *slot_->body;
    // Starting from the current pose keeps the rotation; only the origin is replaced.
    btTransform pose = body.getWorldTransform();
    pose.setOrigin(ToBullet(position));
    body.setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the difference between its interpolation
    // pose and its world pose. Writing both makes this a jump with no velocity; with only the
    // world pose written, the jump would count as motion.
    body.setInterpolationWorldTransform(pose);
    // The true forces the wake-up for kinematic bodies too, which Bullet otherwise skips.
    body.activate(true);
}

Quaternion Rigidbody::Rotation() const {
    return slot_ != nullptr ? FromBullet(slot_->body->getWorldTransform().getRotation())
                            : GetTransform()->Rotation();
}

void Rigidbody::SetRotation(Quaternion rotation) {
    if (slot_ == nullptr) {
        GetTransform()->SetRotation(rotation);
        return;
    }
    btRigidBody& body = *slot_->body;
    btTransform pose = body.getWorldTransform();
    // Normalised first, so a scaled quaternion such as (0, 0, 0, 2) gives the same turn as (0, 0,
    // 0, 1).
    pose.setRotation(ToBullet(Quaternion::Normalize(rotation)));
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.activate(true);
}

Vector3 Rigidbody::Velocity() const {
    return slot_ != nullptr ? FromBullet(slot_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    // Tested before the slot, so a kinematic body outside the world does not store a velocity for
    // later either.
    if (isKinematic_) {
        return;
    }
    if (slot_ == nullptr) {
        velocity_ = velocity;
        return;
    }
    slot_->body->setLinearVelocity(ToBullet(velocity));
    // Setting a velocity does not wake a Bullet body, and a sleeping one would stay where it is.
    slot_->body->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
    return slot_ != nullptr ? FromBullet(slot_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 radiansPerSecond) {
    if (isKinematic_) {
        return;
    }
    if (slot_ == nullptr) {
        angularVelocity_ = radiansPerSecond;
        return;
    }
    slot_->body->setAngularVelocity(ToBullet(radiansPerSecond));
    slot_->body->activate(true);
}

void Rigidbody::MovePosition(Vector3 position) {
    if (slot_ == nullptr) {
        GetTransform()->SetPosition(position);
        return;
    }
    // Only records the target; Position() keeps returning the old pose until the step, and a
    // second call before then replaces the first.
    slot_->movePosition = position;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (slot_ == nullptr) {
        GetTransform()->SetRotation(rotation);
        return;
    }
    slot_->moveRotation = rotation;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // Unlike a velocity, a force given before the body has a slot is dropped, not kept for later.
    if (isKinematic_ || slot_ == nullptr) {
        return;
    }
    btRigidBody& body = *slot_->body;
    const btVector3 f = ToBullet(force);
    switch (mode) {
    case ForceMode::Force:
        body.applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Bullet divides the force by the mass again, so the mass cancels out: 3 on a body of mass
        // 2 becomes a force of 6 and accelerates it by 3.
        body.applyCentralForce(f * mass_);
        break;
    case ForceMode::Impulse:
        body.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        // setLinearVelocity does not apply the linear factor as the force and impulse calls do, so
        // it is multiplied in here; an axis whose factor is 0 gets none of the change.
        body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
        break;
    }
    body.activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic_ || slot_ == nullptr) {
        return;
    }
    btRigidBody& body = *slot_->body;
    const btVector3 t = ToBullet(torque);
    switch (mode) {
    case ForceMode::Force:
        body.applyTorque(t);
        break;
    case ForceMode::Acceleration:
        // Inverting the inverse inertia tensor gives the world-space inertia, the turning
        // counterpart of mass. With 0.4 about an axis, a request of 5 becomes a torque of 2, which
        // Bullet turns back into 5 radians per second squared.
        body.applyTorque(body.getInvInertiaTensorWorld().inverse() * t);
        break;
    case ForceMode::Impulse:
        body.applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
        break;
    }
    body.activate(true);
}

bool Rigidbody::IsSleeping() const {
    // A body that Bullet has only marked as wanting deactivation still counts as awake.
    return slot_ != nullptr && slot_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (slot_ != nullptr && !isKinematic_) {
        slot_->body->activate(true);
    }
}

void Rigidbody::Sleep() {
    if (slot_ != nullptr && !isKinematic_) {
        btRigidBody& body = *slot_->body;
        // Velocities are cleared before the state changes, so the body does not resume its old
        // motion when something wakes it.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::OnEnable() {
    // Of makes the world if this is the Host's first physics object.
    PhysicsWorld::Of(Host::Current()).AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (slot_ != nullptr) {
        // Goes to the world that holds the body, without looking up the current Host or making a
        // world just to leave it.
        slot_->world->RemoveBody(*this);
    }
}

} // namespace engine
