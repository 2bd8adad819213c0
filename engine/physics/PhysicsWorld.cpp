// The physics world: Bullet objects for the engine's colliders and bodies, the fixed step with the
// transform exchange on both sides, trigger contacts and ray queries.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSlots.h"
#include "engine/time/Host.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

using detail::BodySlot;
using detail::ColliderSlot;
using detail::FromBullet;
using detail::SlotKind;
using detail::ToBullet;

namespace {

// Below this a box's half extent is raised to it, so degenerate sizes still give a valid shape.
constexpr float kMinimumExtent = 1e-4f;
// Bullet's default collision margin, reduced for boxes thinner than twice of it.
constexpr float kBoxMargin = 0.04f;
// Velocities below these (units/s, radians/s) let a resting body fall asleep after a while.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Rays of infinite length stop here.
constexpr float kLongestRay = 1e7f;

// Finds the body slot behind a Bullet object, or null for static geometry. The user index must be
// read first, because it tells which slot type the untyped user pointer has.
BodySlot* OwnerBody(const btCollisionObject* object) {
    switch (static_cast<SlotKind>(object->getUserIndex())) {
    case SlotKind::Body:
        return static_cast<BodySlot*>(object->getUserPointer());
    case SlotKind::Collider:
        return static_cast<ColliderSlot*>(object->getUserPointer())->body;
    default:
        return nullptr;
    }
}

// The collider a contact point belongs to: the object's own collider, or the compound child of a body.
ColliderSlot* ColliderAt(const btCollisionObject* object, int childIndex) {
    switch (static_cast<SlotKind>(object->getUserIndex())) {
    case SlotKind::Collider:
        return static_cast<ColliderSlot*>(object->getUserPointer());
    case SlotKind::Body: {
        const auto* body = static_cast<const BodySlot*>(object->getUserPointer());
        // Child indices match positions in `solids`, because Rebuild adds the compound's children
        // in that order.
        if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < body->solids.size()) {
            return body->solids[static_cast<std::size_t>(childIndex)];
        }
        // Without a usable index the owner is still clear when the body has one solid collider;
        // with several it stays unknown and callers must handle null.
        return body->solids.size() == 1 ? body->solids.front() : nullptr;
    }
    default:
        return nullptr;
    }
}

// Gives the slot if the object is a trigger, else null. Triggers have an object of their own, even
// on a body, so an object tagged Body is never one.
ColliderSlot* TriggerOf(const btCollisionObject* object) {
    if (static_cast<SlotKind>(object->getUserIndex()) != SlotKind::Collider) {
        return nullptr;
    }
    auto* slot = static_cast<ColliderSlot*>(object->getUserPointer());
    return slot->trigger ? slot : nullptr;
}

// Groups and masks as usual, and never two parts of the same body (a body's trigger inside its hull).
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        // An installed callback replaces Bullet's own group test, so it is repeated here, and both
        // sides must accept. A trigger (16) against static geometry (mask 1) gives 16 & 1 = 0 and
        // the pair is dropped.
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
            (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
            return false;
        }
        const BodySlot* owner = OwnerBody(static_cast<const btCollisionObject*>(a->m_clientObject));
        // Two static objects both have a null owner, so null must not count as a shared body.
        return owner == nullptr ||
               owner != OwnerBody(static_cast<const btCollisionObject*>(b->m_clientObject));
    }
};

// Per-collider friction and bounciness inside a body of several colliders with different materials.
float MaterialOf(const btCollisionObject* object, int childIndex, bool friction) {
    // Falls back to the values stored on the Bullet object when the collider cannot be told from
    // the child index.
    if (const ColliderSlot* slot = ColliderAt(object, childIndex);
        slot != nullptr && slot->collider != nullptr) {
        return friction ? slot->collider->Friction() : slot->collider->Bounciness();
    }
    return friction ? object->getFriction() : object->getRestitution();
}

// Bullet calls this for a new contact point when either object carries the custom material flag,
// and the products here replace the values it had combined. Friction 1 against 0.5 gives 0.5,
// whichever side has the flag. The unnamed ints are part ids, which are not needed to find a
// collider.
bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                      const btCollisionObjectWrapper* b, int, int indexB) {
    const btCollisionObject* objectA = a->getCollisionObject();
    const btCollisionObject* objectB = b->getCollisionObject();
    point.m_combinedFriction = MaterialOf(objectA, indexA, true) * MaterialOf(objectB, indexB, true);
    point.m_combinedRestitution = MaterialOf(objectA, indexA, false) * MaterialOf(objectB, indexB, false);
    return true;
}

// Turns a local shape and a world scale into a Bullet shape with the scale baked in, so a change
// of scale needs a new shape. Signs are dropped from scale and dimensions, so mirrored objects get
// the same shape as unmirrored ones.
std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& shape, Vector3 scale) {
    const Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    switch (shape.kind) {
    case ColliderShape::Kind::Sphere: {
        // The largest axis scale counts, so the sphere stays round: radius 0.5 under scale (1, 3,
        // 2) gives 1.5.
        const float radius = std::max(std::fabs(shape.radius) * std::max({s.x, s.y, s.z}), kMinimumExtent);
        return std::make_unique<btSphereShape>(radius);
    }
    case ColliderShape::Kind::Capsule: {
        // A loaded direction can be out of range; it must become a valid axis before it is used as
        // an index into the scale.
        const int axis = shape.direction >= 0 && shape.direction <= 2 ? shape.direction : 1;
        const float across =
            axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
        const float radius = std::max(std::fabs(shape.radius) * across, kMinimumExtent);
        // Bullet's capsule length leaves out the caps, so one diameter comes off. Radius 0.5 and
        // height 2 at scale 1 give a length of 1; height 0.8 would give -0.2 and is raised to 0,
        // which leaves a sphere.
        const float length =
            std::max(std::fabs(shape.height) * s[static_cast<std::size_t>(axis)] - 2.0f * radius, 0.0f);
        if (axis == 0) {
            return std::make_unique<btCapsuleShapeX>(radius, length);
        }
        if (axis == 2) {
            return std::make_unique<btCapsuleShapeZ>(radius, length);
        }
        return std::make_unique<btCapsuleShape>(radius, length);
    }
    case ColliderShape::Kind::Box:
    default: {
        // Bullet takes half extents. Size (2, 1, 4) under scale (1, 2, -0.5) gives (1, 1, 1).
        const Vector3 half{std::max(std::fabs(shape.size.x) * s.x * 0.5f, kMinimumExtent),
                           std::max(std::fabs(shape.size.y) * s.y * 0.5f, kMinimumExtent),
                           std::max(std::fabs(shape.size.z) * s.z * 0.5f, kMinimumExtent)};
        auto box = std::make_unique<btBoxShape>(ToBullet(half));
        const float thinnest = std::min({half.x, half.y, half.z});
        // The margin lies inside the box, so it has to stay smaller than the half extent. A half
        // extent of 0.02 is below 0.08 and gets a margin of 0.01.
        if (thinnest < 2.0f * kBoxMargin) {
            box->setMargin(thinnest * 0.5f); // keeps the outer size
        }
        return box;
    }
    }
}

// Tells whether someone moved a transform since it was last recorded. Rotations are compared
// number by number, so q and -q count as different poses although they turn alike.
bool SamePose(Vector3 p, Quaternion q, Vector3 p2, Quaternion q2) {
    return p.Equals(p2) && q.x == q2.x && q.y == q2.y && q.z == q2.z && q.w == q2.w;
}

} // namespace

// Holds the Bullet world and a slot for each collider and body in it. Components point at their
// slot through slot_, and slots refer back by a raw pointer plus a Ref that tells whether the
// component still exists. A step drops orphaned slots, pushes transforms into Bullet, simulates,
// pulls the poses back and scans for trigger contacts. New contacts wait in `entered` until
// DispatchTriggers calls the hooks.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Keeps pointers to the four objects above it, so it must be declared after them: members are
    // built in order and destroyed in reverse.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;

    // Slots are held by pointer so that their addresses survive growth of the vector; components,
    // body lists and Bullet user pointers all refer to them directly.
    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<std::unique_ptr<BodySlot>> bodies;

    // Trigger contacts, keyed (trigger serial << 32 | other serial), sorted.
    std::vector<std::uint64_t> touching;
    // Its slot pointers are used during one scan only, while no slot is added or dropped. What has
    // to last longer goes into Enter.
    struct Contact {
        std::uint64_t key;
        ColliderSlot* trigger;
        ColliderSlot* other;
    };
    std::vector<Contact> found;              // reused by every scan
    std::vector<std::uint64_t> touchingNext; // reused by every scan: becomes `touching`
    // Holds Refs rather than slots, because a hook may destroy or disable either collider before
    // its event is delivered.
    struct Enter {
        Ref<Collider> trigger;
        Ref<Collider> other;
    };
    // Filled by ScanTriggers and emptied by DispatchTriggers; several steps before one dispatch
    // add up here.
    std::vector<Enter> entered;
    std::vector<Ref<Component>> spareTargets; // Deliver's list, kept for its capacity
    // Slots of colliders and bodies that left the world, kept (without their Bullet objects) with their
    // buffers, so that pooled objects switched off and on do no heap work here. A slot taken from here
    // starts as a new one.
    std::vector<std::unique_ptr<ColliderSlot>> spareColliders;
    std::vector<std::unique_ptr<BodySlot>> spareBodies;
    std::vector<ColliderSlot*> spareList; // AddBody's and DropBody's list, kept for its capacity

    // Set by the PhysicsWorld constructor after Impl exists, and copied into each new body slot.
    PhysicsWorld* owner = nullptr;
    bool hooked = false; // the host runs Step and DispatchTriggers
    // Each stay in the world takes a fresh number, so a collider switched off and on again inside
    // a trigger counts as entering anew.
    std::uint32_t nextSerial = 1;
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;

    Impl() {
        // Makes Bullet start from the same gravity as the field above.
        world.setGravity(ToBullet(gravity));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // This callback is a global of Bullet shared by every world in the process. That works
        // because CombineMaterials keeps no state and finds what it needs through the objects it
        // is given.
        gContactAddedCallback = &CombineMaterials;
    }

    ~Impl() {
        // Bullet's world reads its objects when it goes: take them out first.
        for (auto& body : bodies) {
            if (body->inWorld) {
                world.removeRigidBody(body->body.get());
            }
            // A component can outlive the world. Clearing its slot_ makes later setter calls and
            // OnDisable do nothing instead of following a dangling pointer.
            if (Rigidbody* rigidbody = body->ref.Get()) {
                rigidbody->slot_ = nullptr;
            }
        }
        for (auto& collider : colliders) {
            if (collider->inWorld) {
                world.removeCollisionObject(collider->object.get());
            }
            if (Collider* component = collider->ref.Get()) {
                component->slot_ = nullptr;
            }
        }
    }

    // ---- slots ------------------------------------------------------------------------------------

    // Enough for the rivals and road pieces of a level; beyond it slots are freed as they leave.
    static constexpr std::size_t kMostSpareSlots = 4096;

    // Old contents are wiped when a slot is taken rather than when it is recycled, so a spare slot
    // still holds stale values and must be obtained through here.
    std::unique_ptr<ColliderSlot> TakeColliderSlot() {
        if (spareColliders.empty()) {
            return std::make_unique<ColliderSlot>();
        }
        std::unique_ptr<ColliderSlot> slot = std::move(spareColliders.back());
        spareColliders.pop_back();
        *slot = ColliderSlot{};
        return slot;
    }
    void Recycle(std::unique_ptr<ColliderSlot> slot) {
        // The object goes before the shape it points at. The caller must already have taken it out
        // of the Bullet world.
        slot->object.reset();
        slot->btShape.reset();
        // Above the limit the slot is freed when the pointer leaves scope.
        if (spareColliders.size() < kMostSpareSlots) {
            spareColliders.push_back(std::move(slot));
        }
    }
    std::unique_ptr<BodySlot> TakeBodySlot() {
        if (spareBodies.empty()) {
            return std::make_unique<BodySlot>();
        }
        std::unique_ptr<BodySlot> slot = std::move(spareBodies.back());
        spareBodies.pop_back();
        // The two lists are moved out before the slot is overwritten, since a fresh BodySlot would
        // throw away their buffers. They return empty but with their capacity.
        std::vector<ColliderSlot*> solids = std::move(slot->solids);
        std::vector<ColliderSlot*> triggers = std::move(slot->triggers);
        *slot = BodySlot{};
        solids.clear();
        triggers.clear();
        slot->solids = std::move(solids);
        slot->triggers = std::move(triggers);
        return slot;
    }
    // The body must be out of the world by now. Its two lists stay, so that TakeBodySlot can reuse
    // their buffers.
    void Recycle(std::unique_ptr<BodySlot> slot) {
        slot->empty.reset();
        slot->compound.reset();
        slot->body.reset();
        if (spareBodies.size() < kMostSpareSlots) {
            spareBodies.push_back(std::move(slot));
        }
    }
    // A list borrowed from the spare one (empty), to be given back with GiveBack.
    std::vector<ColliderSlot*> BorrowList() {
        // The swap leaves the spare list empty, so a nested borrow, such as a DropBody inside
        // another operation, starts with a buffer of its own.
        std::vector<ColliderSlot*> list;
        list.swap(spareList);
        list.clear();
        return list;
    }
    void GiveBack(std::vector<ColliderSlot*>& list) {
        // After nested borrows the larger buffer wins, and the smaller one is freed with its list.
        if (list.capacity() > spareList.capacity()) {
            list.clear();
            list.swap(spareList);
        }
    }

    // ---- lookup -------------------------------------------------------------------------------------

    static Transform& TransformOf(const BodySlot& body) { return *body.rigidbody->GetTransform(); }
    // Follows the raw component pointer, so the component must still exist. Step, SyncTransforms
    // and Raycast therefore call DropOrphans before they use slots.
    static Transform& TransformOf(const ColliderSlot& collider) { return *collider.collider->GetTransform(); }

    // The nearest Rigidbody from the collider's object up to the root, skipping `excluded` (a body on its
    // way out).
    static Rigidbody* FindBody(const Collider& collider, const Rigidbody* excluded) {
        // Climbs from the collider's own object, so a body there wins over one on a parent. With
        // several bodies on one object the first in component order is taken.
        for (Transform* t = collider.GetTransform(); t != nullptr; t = t->Parent()) {
            GameObject* object = t->GetGameObject();
            for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
                auto* body = dynamic_cast<Rigidbody*>(object->GetComponentAt(i));
                if (body != nullptr && body != excluded && body->Alive()) {
                    return body;
                }
            }
        }
        return nullptr;
    }

    // ---- poses --------------------------------------------------------------------------------------

    // The collider's shape pose in the world, from its transform.
    static btTransform WorldPose(const ColliderSlot& slot) {
        // The centre goes through TransformPoint, while the pose itself carries just position and
        // rotation: the scale is already part of the Bullet shape.
        const Transform& t = TransformOf(slot);
        return ToBullet(t.TransformPoint(slot.shape.center), t.Rotation());
    }

    // The collider's shape pose relative to its body's transform.
    static btTransform RelativePose(const ColliderSlot& slot) {
        const Transform& t = TransformOf(slot);
        const Transform& bodyTransform = TransformOf(*slot.body);
        // On the same object the rotation is exactly identity, without rounding from an inverse.
        // ApplySettings relies on this when it compares the offset with the identity transform.
        if (&t == &bodyTransform) {
            return btTransform(btQuaternion::getIdentity(),
                               ToBullet(Vector3::Scale(slot.shape.center, t.LossyScale())));
        }
        // The offset is rotated into the body's frame but not divided by its scale, as Bullet
        // poses have none. An unrotated body at (10, 0, 0) and a shape centre at (12, 1, 0) give
        // (2, 1, 0).
        const Quaternion inverse = Quaternion::Inverse(bodyTransform.Rotation());
        const Vector3 position = inverse * (t.TransformPoint(slot.shape.center) - bodyTransform.Position());
        return ToBullet(position, Quaternion::Normalize(inverse * t.Rotation()));
    }

    // Offsets recomputed from world poses carry rounding noise; only a real change rebuilds anything.
    static bool NearlySame(const btTransform& a, const btTransform& b) {
        // The limits are a shift of 1e-5 units and a tiny turn. The absolute value of the dot
        // product is used because q and -q are the same rotation.
        return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
               std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
    }

    // ---- bodies -------------------------------------------------------------------------------------

    static int GroupOf(const BodySlot& body) {
        // Group 0 fails the pair filter, so a body without solid colliders touches nothing but can
        // still move and carry triggers.
        if (body.solids.empty()) {
            return 0;
        }
        return body.kinematic ? detail::kKinematicGroup : detail::kDynamicGroup;
    }
    static int MaskOf(const BodySlot& body) {
        if (body.solids.empty()) {
            return 0;
        }
        return body.kinematic ? detail::kKinematicMask : detail::kDynamicMask;
    }

    // Mass, inertia, the kinematic flag, constraints, materials: everything that follows from the
    // component's settings and the attached colliders. The body is out of the world meanwhile.
    void ApplySettings(BodySlot& slot) {
        // Reads `solids`, their shapes and the compound, so those must be up to date before the
        // call. AddToWorld has to follow, because it reads the kinematic flag set here.
        btRigidBody& body = *slot.body;
        const Rigidbody& rigidbody = *slot.rigidbody;
        slot.kinematic = rigidbody.IsKinematic();
        if (slot.kinematic) {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Bullet takes mass 0 as immovable, so contacts cannot push a kinematic body.
            body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        } else {
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            // A mass of 0 would turn a dynamic body into an immovable one, so it is raised to a
            // tiny positive value.
            const float mass = std::max(rigidbody.Mass(), 1e-7f);
            // This value remains when there is no solid collider, so that such a body can still
            // rotate.
            btVector3 inertia(mass, mass, mass);
            // A single collider without an offset uses the exact inertia of its shape. Otherwise
            // the compound's is used, which Bullet estimates from the bounding box. The centre of
            // mass stays at the transform's origin in both cases.
            if (slot.solids.size() == 1 && slot.solids.front()->relative == btTransform::getIdentity()) {
                slot.solids.front()->btShape->calculateLocalInertia(mass, inertia);
            } else if (!slot.solids.empty()) {
                slot.compound->calculateLocalInertia(mass, inertia);
            }
            body.setMassProps(mass, inertia);
            body.updateInertiaTensor();
        }
        const RigidbodyConstraints c = rigidbody.Constraints();
        // A factor of 0 cancels forces and impulses along that world axis, and 1 leaves them as
        // they are.
        body.setLinearFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                       HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                       HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
        body.setAngularFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                                        HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                                        HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f));
        if (rigidbody.UseGravity()) {
            // Adding a body to the world assigns it the world's gravity unless this flag is set.
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        }

        // One material for the body; per-collider values through the material callback when they differ.
        bool mixed = false;
        if (!slot.solids.empty()) {
            // The first solid collider's material stands for the whole body, and it is what Bullet
            // uses while all of them agree.
            const Collider& first = *slot.solids.front()->collider;
            body.setFriction(first.Friction());
            body.setRestitution(first.Bounciness());
            for (const ColliderSlot* solid : slot.solids) {
                mixed = mixed || solid->collider->Friction() != first.Friction() ||
                        solid->collider->Bounciness() != first.Bounciness();
            }
        }
        // The flag is cleared again once the colliders agree, since the callback costs a lookup
        // for each contact.
        if (mixed) {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        } else {
            body.setCollisionFlags(body.getCollisionFlags() &
                                   ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        }
    }

    void AddToWorld(BodySlot& slot) {
        btRigidBody& body = *slot.body;
        // Bullet fixes group and mask at this moment, so any change to the colliders or the
        // kinematic state needs a removal and a new add.
        world.addRigidBody(&body, GroupOf(slot), MaskOf(slot));
        slot.inWorld = true;
        // Comes after the add, because the add may set the body's gravity itself.
        body.setGravity(slot.rigidbody->UseGravity() && !slot.kinematic ? ToBullet(gravity)
                                                                        : btVector3(0, 0, 0));
        if (slot.kinematic) {
            // Never asleep, or the world stops giving it the velocity of its moves.
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            // Forced, because the ordinary setter does not replace DISABLE_DEACTIVATION, which
            // remains from a kinematic spell. The sleep timer restarts with it.
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0.0f);
        }
    }

    void RemoveFromWorld(BodySlot& slot) {
        // A second call does nothing, so callers need not know whether the body is in.
        if (slot.inWorld) {
            world.removeRigidBody(slot.body.get());
            slot.inWorld = false;
        }
    }

    // New compound from the attached solid colliders, then the settings, back into the world.
    void Rebuild(BodySlot& slot) {
        // The body leaves first, so that Bullet drops the pairs and contacts found with the old
        // shape. The btRigidBody itself is kept, and with it pose and velocities.
        RemoveFromWorld(slot);
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(slot.solids.size()));
        for (std::size_t i = 0; i < slot.solids.size(); ++i) {
            ColliderSlot& solid = *slot.solids[i];
            // Must equal the position in `solids`: ColliderAt turns a contact's child index into a
            // collider that way, and PushTransforms moves children by it.
            solid.childIndex = static_cast<int>(i);
            compound->addChildShape(solid.relative, solid.btShape.get());
        }
        // The body is given its new shape before the next line frees the old compound, so it never
        // points at a destroyed one.
        slot.body->setCollisionShape(slot.solids.empty() ? static_cast<btCollisionShape*>(slot.empty.get())
                                                         : compound.get());
        slot.compound = std::move(compound);
        // The inertia is taken from the new compound, so it has to be stored in the slot before
        // this call.
        ApplySettings(slot);
        AddToWorld(slot);
    }

    // Starts with the empty shape; colliders join later through Place, which rebuilds the
    // compound. Position and rotation are recorded as synced, so the first push does not take them
    // for a teleport.
    BodySlot& MakeBody(Rigidbody& rigidbody) {
        std::unique_ptr<BodySlot> slot = TakeBodySlot();
        slot->world = owner;
        slot->rigidbody = &rigidbody;
        slot->ref = Ref<Rigidbody>(&rigidbody);
        slot->empty = std::make_unique<btEmptyShape>();
        slot->compound = std::make_unique<btCompoundShape>();
        const Transform& t = *rigidbody.GetTransform();
        slot->syncedPosition = t.Position();
        slot->syncedRotation = t.Rotation();
        // No motion state is given, as PushTransforms and PullTransforms exchange the poses
        // themselves.
        btRigidBody::btRigidBodyConstructionInfo info(rigidbody.Mass(), nullptr, slot->empty.get());
        info.m_startWorldTransform = ToBullet(slot->syncedPosition, slot->syncedRotation);
        info.m_linearSleepingThreshold = kSleepLinear;
        info.m_angularSleepingThreshold = kSleepAngular;
        slot->body = std::make_unique<btRigidBody>(info);
        slot->body->setUserIndex(static_cast<int>(SlotKind::Body));
        slot->body->setUserPointer(slot.get());
        ApplySettings(*slot);
        if (!slot->kinematic) {
            // Restores the velocities DropBody saved in the component, so a body switched off and
            // on again keeps moving. A kinematic body gets its velocity from its moves instead.
            slot->body->setLinearVelocity(ToBullet(rigidbody.velocity_));
            slot->body->setAngularVelocity(ToBullet(rigidbody.angularVelocity_));
        }
        AddToWorld(*slot);
        rigidbody.slot_ = slot.get();
        bodies.push_back(std::move(slot));
        return *bodies.back();
    }

    // Takes the body out and forgets it; its colliders go to the next body up, or become static.
    void DropBody(BodySlot& slot, const Rigidbody* excluded) {
        RemoveFromWorld(slot);
        // A copy is needed, because Unplace erases from the body's own lists during the loop.
        std::vector<ColliderSlot*> attached = BorrowList();
        attached.insert(attached.end(), slot.solids.begin(), slot.solids.end());
        attached.insert(attached.end(), slot.triggers.begin(), slot.triggers.end());
        for (ColliderSlot* collider : attached) {
            // Rebuilding the compound for each collider would be wasted work on a body that is
            // about to go.
            Unplace(*collider, false);
            collider->body = nullptr;
        }
        slot.solids.clear();
        slot.triggers.clear();
        // The velocities move back into the component, provided it still exists, for MakeBody to
        // pick up later.
        if (Rigidbody* rigidbody = slot.ref.Get()) {
            const btRigidBody& body = *slot.body;
            rigidbody->velocity_ = FromBullet(body.getLinearVelocity());
            rigidbody->angularVelocity_ = FromBullet(body.getAngularVelocity());
            rigidbody->slot_ = nullptr;
        }
        const auto it =
            std::find_if(bodies.begin(), bodies.end(), [&](const auto& b) { return b.get() == &slot; });
        // Ownership is held here until the end, so a body created while the colliders find a new
        // home cannot be given this same slot.
        std::unique_ptr<BodySlot> owned = std::move(*it);
        bodies.erase(it);
        for (ColliderSlot* collider : attached) {
            if (collider->ref) {
                // The body on its way out may still be in the hierarchy, so the search has to skip
                // it or the colliders would attach to it again.
                Rigidbody* next = FindBody(*collider->collider, excluded);
                AttachTo(*collider, next != nullptr ? &BodyFor(*next) : nullptr);
            }
        }
        GiveBack(attached);
        Recycle(std::move(owned));
    }

    // Creates the slot on demand, so a collider enabled before its Rigidbody can already attach to
    // it.
    BodySlot& BodyFor(Rigidbody& rigidbody) {
        return rigidbody.slot_ != nullptr ? *rigidbody.slot_ : MakeBody(rigidbody);
    }

    // ---- colliders ----------------------------------------------------------------------------------

    // Takes the collider's Bullet side out of the world, or out of its body's compound (rebuilt unless
    // the body is going as well).
    void Unplace(ColliderSlot& slot, bool rebuildBody = true) {
        if (slot.inWorld) {
            world.removeCollisionObject(slot.object.get());
            slot.inWorld = false;
        }
        slot.object.reset();
        if (BodySlot* body = slot.body) {
            // Uses the flag from the last placement, not the collider's current setting. After
            // SetIsTrigger the two differ, and the slot still sits in the old list.
            auto& list = slot.trigger ? body->triggers : body->solids;
            const auto it = std::find(list.begin(), list.end(), &slot);
            if (it != list.end()) {
                list.erase(it);
                // Triggers are not part of the compound, so removing one needs no rebuild.
                if (!slot.trigger && rebuildBody) {
                    Rebuild(*body);
                }
            }
        }
        slot.childIndex = -1;
    }

    // Puts the collider's Bullet side in: a child of its body, a trigger object, or a static object.
    void Place(ColliderSlot& slot) {
        const Collider& collider = *slot.collider;
        // Takes over the current setting, so the old placement must already have been undone with
        // the previous value.
        slot.trigger = collider.IsTrigger();
        if (slot.body != nullptr) {
            // Has to come before Rebuild, which passes the offset to the compound.
            slot.relative = RelativePose(slot);
        }
        if (slot.body != nullptr && !slot.trigger) {
            // A solid collider on a body gets no object of its own; it lives on as a child of the
            // compound, which is rebuilt to include it.
            slot.body->solids.push_back(&slot);
            Rebuild(*slot.body);
            return;
        }
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(slot.btShape.get());
        object->setUserIndex(static_cast<int>(SlotKind::Collider));
        object->setUserPointer(&slot);
        object->setFriction(collider.Friction());
        object->setRestitution(collider.Bounciness());
        const Transform& t = TransformOf(slot);
        // Remembers the transform pose so that PushTransforms can tell when an unattached collider
        // has moved.
        slot.placedPosition = t.Position();
        slot.placedRotation = t.Rotation();
        int group = detail::kStaticGroup;
        int mask = detail::kStaticMask;
        if (slot.trigger) {
            group = detail::kTriggerGroup;
            mask = detail::kTriggerMask;
            // Contacts are still found and reported, but they push nothing.
            int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (slot.body != nullptr) {
                // A trigger on a body travels with it, so it is marked kinematic rather than
                // static.
                flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
                slot.body->triggers.push_back(&slot);
                // Follows the pose Bullet holds for the body, which can differ from the transform
                // until the next exchange.
                object->setWorldTransform(slot.body->body->getWorldTransform() * slot.relative);
            } else {
                flags |= btCollisionObject::CF_STATIC_OBJECT;
                object->setWorldTransform(WorldPose(slot));
            }
            object->setCollisionFlags(flags);
            // Always checked, so a body resting (asleep) inside a volume still counts as inside it.
            object->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            object->setWorldTransform(WorldPose(slot));
            // Static geometry starts asleep, so Bullet can skip it against bodies that are asleep
            // too.
            object->forceActivationState(ISLAND_SLEEPING);
        }
        slot.object = std::move(object);
        // Comes last, because Bullet computes the bounding box for its broadphase from the shape
        // and pose the object has now.
        world.addCollisionObject(slot.object.get(), group, mask);
        slot.inWorld = true;
    }

    void BuildShapeOf(ColliderSlot& slot) {
        slot.shape = slot.collider->Shape();
        // Kept so that PushTransforms and SyncTransforms can spot a change of scale and rebuild
        // the shape.
        slot.scale = TransformOf(slot).LossyScale();
        slot.btShape = BuildShape(slot.shape, slot.scale);
    }

    void AttachTo(ColliderSlot& slot, BodySlot* body) {
        // Must run while slot.body is still the old body, since it removes the collider from that
        // body's lists.
        Unplace(slot);
        slot.body = body;
        Place(slot);
    }

    // The collider's shape or material changed: new shape, placed again.
    void Refresh(ColliderSlot& slot) {
        BodySlot* body = slot.body;
        Unplace(slot); // before the old shape goes: a compound may still point at it
        // A solid collider on a body costs two compound rebuilds, one without it and one with it.
        // It also moves to the end of `solids`, and the rebuild renumbers the others.
        BuildShapeOf(slot);
        slot.body = body;
        Place(slot);
    }

    void DropCollider(ColliderSlot& slot) {
        Unplace(slot);
        slot.body = nullptr;
        const std::uint64_t serial = slot.serial;
        // Forgets contacts with this serial in either half of the key. Erasing keeps the order,
        // which the binary search in ScanTriggers depends on.
        std::erase_if(touching, [serial](std::uint64_t key) {
            return (key >> 32) == serial || (key & 0xffffffffu) == serial;
        });
        // For an orphan the Ref is already empty, and there is no component left to update.
        if (Collider* collider = slot.ref.Get()) {
            collider->slot_ = nullptr;
        }
        const auto it =
            std::find_if(colliders.begin(), colliders.end(), [&](const auto& c) { return c.get() == &slot; });
        std::unique_ptr<ColliderSlot> owned = std::move(*it);
        colliders.erase(it);
        Recycle(std::move(owned));
    }

    // ---- the step -----------------------------------------------------------------------------------

    // Slots whose component went away without its hooks (a discarded tree) are forgotten here, before
    // anything reads their components.
    void DropOrphans() {
        std::vector<BodySlot*> shrunk;
        // Runs backwards because DropCollider erases the current entry; the entries still to visit
        // keep their positions.
        for (std::size_t i = colliders.size(); i-- > 0;) {
            ColliderSlot& slot = *colliders[i];
            if (!slot.ref) {
                slot.collider = nullptr;
                if (slot.body != nullptr && !slot.trigger) {
                    // The rebuild is put off until every dead slot is gone, because ApplySettings
                    // reads all colliders of the body and another of them may be dead too.
                    shrunk.push_back(slot.body);
                }
                Unplace(slot, false);
                // With the body cleared, the second Unplace inside DropCollider finds nothing to
                // do and starts no rebuild.
                slot.body = nullptr;
                DropCollider(slot);
            }
        }
        for (std::size_t i = bodies.size(); i-- > 0;) {
            if (!bodies[i]->ref) {
                DropBody(*bodies[i], nullptr);
            }
        }
        for (BodySlot* body : shrunk) {
            // The body may have been dropped in the loop above. The pointer is only compared until
            // it is known to belong to a slot still held.
            if (std::any_of(bodies.begin(), bodies.end(),
                            [body](const auto& b) { return b.get() == body; })) {
                Rebuild(*body);
            }
        }
    }

    // Transforms → Bullet: moved static colliders and triggers, attached colliders' offsets, teleported
    // bodies, kinematic moves.
    void PushTransforms(float seconds) {
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            ColliderSlot& slot = *colliders[i];
            // Scale comes first, since it is baked into the shapes; the offsets and poses below
            // then work on the rebuilt ones.
            if (!TransformOf(slot).LossyScale().Equals(slot.scale)) {
                Refresh(slot);
            }
        }
        for (auto& owned : bodies) {
            BodySlot& slot = *owned;
            btRigidBody& body = *slot.body;
            const Transform& t = TransformOf(slot);
            const Vector3 position = t.Position();
            const Quaternion rotation = t.Rotation();
            // A transform that differs from the last exchange was moved from outside, so the body
            // is placed there.
            if (!SamePose(position, rotation, slot.syncedPosition, slot.syncedRotation)) {
                const btTransform pose = ToBullet(position, rotation);
                body.setWorldTransform(pose);
                // Setting the interpolation pose as well makes this a jump: no velocity is derived
                // from the distance.
                body.setInterpolationWorldTransform(pose);
                slot.syncedPosition = position;
                slot.syncedRotation = rotation;
                body.activate(true);
            }
            bool shapeMoved = false;
            for (ColliderSlot* solid : slot.solids) {
                const btTransform relative = RelativePose(*solid);
                if (!NearlySame(relative, solid->relative)) {
                    solid->relative = relative;
                    // The false puts off the bounding box, which is recomputed once after all
                    // children have moved.
                    slot.compound->updateChildTransform(solid->childIndex, relative, false);
                    shapeMoved = true;
                }
            }
            if (shapeMoved) {
                slot.compound->recalculateLocalAabb();
                body.activate(true);
            }
            if (slot.kinematic) {
                // The move of this step: from where the body is to the target, as Bullet derives the
                // kinematic velocity from the interpolation pose to the world pose.
                const btTransform start = body.getWorldTransform();
                btTransform target = start;
                // Without a requested move the target equals the start, so the body gets no
                // velocity.
                if (slot.movePosition) {
                    target.setOrigin(ToBullet(*slot.movePosition));
                }
                if (slot.moveRotation) {
                    target.setRotation(ToBullet(Quaternion::Normalize(*slot.moveRotation)));
                }
                // Bullet divides the difference of the two poses by the step time: a move of 0.1
                // units in 0.02 s gives 5 units/s, which contacts feel as the speed of the
                // surface.
                body.setInterpolationWorldTransform(start);
                body.setWorldTransform(target);
            } else {
                // A dynamic body jumps to the requested pose and keeps the velocity it had.
                if (slot.movePosition || slot.moveRotation) {
                    btTransform target = body.getWorldTransform();
                    if (slot.movePosition) {
                        target.setOrigin(ToBullet(*slot.movePosition));
                    }
                    if (slot.moveRotation) {
                        target.setRotation(ToBullet(Quaternion::Normalize(*slot.moveRotation)));
                    }
                    body.setWorldTransform(target);
                    body.setInterpolationWorldTransform(target);
                    body.activate(true);
                }
                const Rigidbody& rigidbody = *slot.rigidbody;
                if (rigidbody.Drag() > 0.0f) {
                    // Dividing instead of subtracting means strong drag can slow a body but never
                    // reverse it. Drag 2 over 0.02 s divides by 1.04, so 10 becomes about 9.6.
                    body.setLinearVelocity(body.getLinearVelocity() / (1.0f + rigidbody.Drag() * seconds));
                }
                if (rigidbody.AngularDrag() > 0.0f) {
                    body.setAngularVelocity(body.getAngularVelocity() /
                                            (1.0f + rigidbody.AngularDrag() * seconds));
                }
            }
            // A requested move lasts for one step.
            slot.movePosition.reset();
            slot.moveRotation.reset();
            for (ColliderSlot* trigger : slot.triggers) {
                // Done after the body has its pose for this step, so a kinematic body's triggers
                // are already at the target.
                trigger->relative = RelativePose(*trigger);
                trigger->object->setWorldTransform(body.getWorldTransform() * trigger->relative);
            }
        }
        for (auto& owned : colliders) {
            ColliderSlot& slot = *owned;
            // Attached triggers were placed with their body above, and attached solids have no
            // object.
            if (slot.body != nullptr || slot.object == nullptr) {
                continue;
            }
            const Transform& t = TransformOf(slot);
            const Vector3 position = t.Position();
            const Quaternion rotation = t.Rotation();
            if (!SamePose(position, rotation, slot.placedPosition, slot.placedRotation)) {
                slot.object->setWorldTransform(WorldPose(slot));
                slot.placedPosition = position;
                slot.placedRotation = rotation;
            }
        }
    }

    // Bullet → transforms, for every body the step moved.
    void PullTransforms() {
        for (auto& owned : bodies) {
            BodySlot& slot = *owned;
            const btRigidBody& body = *slot.body;
            // A sleeping dynamic body has not moved, so its transform stays untouched. Kinematic
            // bodies are always read back, because that is how a requested move reaches the
            // transform.
            if (!slot.kinematic && !body.isActive()) {
                continue;
            }
            const btTransform& pose = body.getWorldTransform();
            const Vector3 position = FromBullet(pose.getOrigin());
            const Quaternion rotation = FromBullet(pose.getRotation());
            Transform& t = TransformOf(slot);
            if (!SamePose(position, rotation, t.Position(), t.Rotation())) {
                t.SetPositionAndRotation(position, rotation);
            }
            // Read back from the transform rather than taken from Bullet: a child stores its pose
            // relative to its parent, and rounding there would look like a teleport in the next
            // push.
            slot.syncedPosition = t.Position();
            slot.syncedRotation = t.Rotation();
        }
    }

    // Trigger contacts of this step: penetrating points only; the manifolds of triggers are emptied
    // afterwards, since a point that stays "penetrating" would otherwise report a volume left long ago.
    void ScanTriggers() {
        found.clear();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* a = manifold->getBody0();
            const btCollisionObject* b = manifold->getBody1();
            // The groups keep two triggers from meeting, so at most one side of a manifold is a
            // trigger.
            const bool aTrigger = TriggerOf(a) != nullptr;
            if (!aTrigger && TriggerOf(b) == nullptr) {
                continue;
            }
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                // Bullet also keeps points for shapes that are close but not yet touching; their
                // distance is 0 or more.
                if (point.getDistance() >= 0.0f) {
                    continue;
                }
                ColliderSlot* sideA = ColliderAt(a, point.m_index0);
                ColliderSlot* sideB = ColliderAt(b, point.m_index1);
                if (sideA == nullptr || sideB == nullptr) {
                    // On a body with several solids an unusable child index leaves the collider
                    // unknown, and such a point is skipped.
                    continue;
                }
                ColliderSlot* trigger = aTrigger ? sideA : sideB;
                ColliderSlot* other = aTrigger ? sideB : sideA;
                // Trigger serial 3 and other serial 7 give (3 << 32) | 7, so pairs sort by trigger
                // first and then by the other collider.
                found.push_back(
                    {(static_cast<std::uint64_t>(trigger->serial) << 32) | other->serial, trigger, other});
            }
            manifold->clearManifold();
        }
        // One pair can have several points. Sorting puts them side by side for unique, and it
        // gives `touching` the order the binary search of the next step needs.
        std::sort(found.begin(), found.end(),
                  [](const Contact& x, const Contact& y) { return x.key < y.key; });
        found.erase(std::unique(found.begin(), found.end(),
                                [](const Contact& x, const Contact& y) { return x.key == y.key; }),
                    found.end());
        std::vector<std::uint64_t>& now = touchingNext;
        now.clear();
        for (const Contact& contact : found) {
            now.push_back(contact.key);
            // A pair missing from the last scan has just begun. One that ended simply drops out of
            // the list, so touching again later counts as a new entry.
            if (!std::binary_search(touching.begin(), touching.end(), contact.key)) {
                entered.push_back({contact.trigger->ref, contact.other->ref});
            }
        }
        // The old list becomes the scratch buffer of the next scan.
        touching.swap(now);
    }

    void Step(float seconds) {
        // Runs even for a step of zero length, so dead components are forgotten in any case.
        DropOrphans();
        if (seconds <= 0.0f || (bodies.empty() && colliders.empty())) {
            return;
        }
        PushTransforms(seconds);
        // Asks Bullet for a single step of the full length, without splitting or interpolation, so
        // the poses read next are the simulated ones.
        world.stepSimulation(seconds, 1, seconds);
        PullTransforms();
        ScanTriggers();
    }

    // The trigger hook on the components of the collider's object and of its body's object.
    void Deliver(Collider& self, const Ref<Collider>& other) {
        // The list is borrowed from the spare buffer and given back, so delivering allocates nothing once
        // it has grown (a hook that delivers again meanwhile just gets a buffer of its own).
        std::vector<Ref<Component>> targets;
        // Components are collected before any hook runs, since a hook may add or remove components
        // and upset a loop over the object.
        targets.swap(spareTargets);
        targets.clear();
        auto collect = [&targets](const GameObject& object) {
            for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
                Component* component = object.GetComponentAt(i);
                if (component->Woken()) {
                    targets.emplace_back(component);
                }
            }
        };
        GameObject* object = self.GetGameObject();
        collect(*object);
        // A body on the collider's own object is skipped, or its components would get the event
        // twice.
        if (Rigidbody* body = self.AttachedRigidbody(); body != nullptr && body->GetGameObject() != object) {
            collect(*body->GetGameObject());
        }
        for (const Ref<Component>& ref : targets) {
            // Both Refs are resolved again for each call, because the previous hook may have
            // destroyed either side. Without the other collider there is nothing left to report.
            Component* component = ref.Get();
            Collider* with = other.Get();
            if (with == nullptr) {
                break;
            }
            if (component != nullptr) {
                InvokeHook(component, [component, with] { component->OnTriggerEnter(*with); });
            }
        }
        // The larger buffer is kept; a nested delivery may already have returned one of its own.
        if (targets.capacity() > spareTargets.capacity()) {
            targets.swap(spareTargets);
        }
    }

    void DispatchTriggers() {
        if (entered.empty()) {
            return;
        }
        // The events of this step; hooks may add none (only a step finds contacts), but whatever comes in
        // meanwhile waits for the next dispatch. The buffer goes back to `entered` for the next step.
        std::vector<Enter> events;
        events.swap(entered);
        for (const Enter& e : events) {
            // Each side hears about the other. The second check resolves both again, since the
            // hooks of the first delivery may have removed one.
            if (Collider* trigger = e.trigger.Get(); trigger != nullptr && e.other) {
                Deliver(*trigger, e.other);
            }
            if (Collider* other = e.other.Get(); other != nullptr && e.trigger) {
                Deliver(*other, e.trigger);
            }
        }
        // If new events arrived meanwhile they must stay for the next dispatch, so the old buffer
        // is given up instead.
        if (entered.empty()) {
            events.clear();
            entered.swap(events);
        }
    }
};

// ---- PhysicsWorld ---------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Host& host) {
    PhysicsWorld& world = host.Service<PhysicsWorld>();
    // The step and the dispatch are registered on the first request for this host's world; a
    // second registration would step it twice per phase.
    if (!world.impl_->hooked) {
        world.impl_->hooked = true;
        PhysicsWorld* self = &world;
        // The lambdas hold a plain pointer, so the world has to live as long as the host can still
        // run these systems.
        host.Systems().Add(FramePhase::PhysicsStep, [self] { self->Step(Time::FixedDeltaTime()); });
        host.Systems().Add(FramePhase::Triggers, [self] { self->DispatchTriggers(); });
    }
    return world;
}

PhysicsWorld& PhysicsWorld::Current() {
    return Of(Host::Current());
}

Vector3 PhysicsWorld::Gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    impl_->gravity = gravity;
    impl_->world.setGravity(ToBullet(gravity));
    // Bullet keeps gravity per body, so each one that uses it is updated, and woken, or a resting
    // body would not react until something touched it.
    for (auto& slot : impl_->bodies) {
        if (!slot->kinematic && slot->rigidbody->UseGravity()) {
            slot->body->setGravity(ToBullet(gravity));
            slot->body->activate(true);
        }
    }
}

void PhysicsWorld::Step(float seconds) {
    impl_->Step(seconds);
}

void PhysicsWorld::DispatchTriggers() {
    impl_->DispatchTriggers();
}

void PhysicsWorld::SyncTransforms() {
    impl_->DropOrphans();
    Impl& impl = *impl_;
    // Like the first part of a step, but without consuming the kinematic moves.
    for (auto& owned : impl.colliders) {
        ColliderSlot& slot = *owned;
        if (!Impl::TransformOf(slot).LossyScale().Equals(slot.scale)) {
            impl.Refresh(slot);
        }
    }
    for (auto& owned : impl.bodies) {
        BodySlot& slot = *owned;
        const Transform& t = Impl::TransformOf(slot);
        if (!SamePose(t.Position(), t.Rotation(), slot.syncedPosition, slot.syncedRotation)) {
            const btTransform pose = ToBullet(t.Position(), t.Rotation());
            slot.body->setWorldTransform(pose);
            slot.body->setInterpolationWorldTransform(pose);
            slot.syncedPosition = t.Position();
            slot.syncedRotation = t.Rotation();
            slot.body->activate(true);
        }
        // Refreshed without a comparison, since the body or the trigger's own object may have
        // moved.
        for (ColliderSlot* trigger : slot.triggers) {
            trigger->relative = Impl::RelativePose(*trigger);
            trigger->object->setWorldTransform(slot.body->getWorldTransform() * trigger->relative);
        }
    }
    for (auto& owned : impl.colliders) {
        ColliderSlot& slot = *owned;
        if (slot.body == nullptr && slot.object != nullptr) {
            slot.object->setWorldTransform(Impl::WorldPose(slot));
            slot.placedPosition = Impl::TransformOf(slot).Position();
            slot.placedRotation = Impl::TransformOf(slot).Rotation();
        }
    }
    // Rays first search the broadphase boxes, so these must follow the new poses or moved objects
    // would be missed.
    impl.world.updateAabbs();
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           bool hitTriggers) {
    // Looks at the poses Bullet holds now; transform changes since the last step count only after
    // SyncTransforms. `hit` is written only when the result is true.
    impl_->DropOrphans();
    const Vector3 unit = direction.Normalized();
    // A direction too short to normalise has no ray. The negated comparison also turns away NaN.
    if (unit.SqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) {
        return false;
    }
    // An infinite distance would give an infinite end point, so it is cut to a finite length here.
    const float length = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + unit * length);

    struct Closest final : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        int child = -1;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
            // The base class keeps the object but not which child was hit. Bullet reports a
            // compound's child in the triangle index, and a later, closer hit overwrites it, so
            // the value left belongs to the nearest hit.
            child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        }
    } callback(from, to);
    // The ray poses as a dynamic body, which every mask accepts; the mask below then decides which
    // groups it can meet.
    callback.m_collisionFilterGroup = detail::kDynamicGroup;
    callback.m_collisionFilterMask = detail::kDynamicGroup | detail::kStaticGroup | detail::kKinematicGroup |
                                     (hitTriggers ? detail::kTriggerGroup : 0);
    impl_->world.rayTest(from, to, callback);
    if (!callback.hasHit()) {
        return false;
    }
    ColliderSlot* slot = ColliderAt(callback.m_collisionObject, callback.child);
    if (slot == nullptr || slot->collider == nullptr) {
        return false;
    }
    hit.collider = slot->collider;
    hit.point = FromBullet(callback.m_hitPointWorld);
    hit.normal = FromBullet(callback.m_hitNormalWorld.normalized());
    // The fraction runs from 0 to 1 along the ray: 0.25 of a length of 20 is a distance of 5.
    hit.distance = callback.m_closestHitFraction * length;
    return true;
}

bool PhysicsWorld::QueriesHitTriggers() const {
    return impl_->queriesHitTriggers;
}

void PhysicsWorld::SetQueriesHitTriggers(bool hit) {
    impl_->queriesHitTriggers = hit;
}

std::size_t PhysicsWorld::BodyCount() const {
    return impl_->bodies.size();
}

std::size_t PhysicsWorld::ColliderCount() const {
    return impl_->colliders.size();
}

// Counts the pairs of the last scan, less those whose collider has left since.
std::size_t PhysicsWorld::TriggerContactCount() const {
    return impl_->touching.size();
}

void PhysicsWorld::AddCollider(Collider& collider) {
    // Adding a collider twice leaves its existing slot alone.
    if (collider.slot_ != nullptr) {
        return;
    }
    std::unique_ptr<ColliderSlot> slot = impl_->TakeColliderSlot();
    slot->world = this;
    slot->collider = &collider;
    slot->ref = Ref<Collider>(&collider);
    slot->serial = impl_->nextSerial++;
    collider.slot_ = slot.get();
    // The reference stays valid after the move below, as only the owning pointer changes hands and
    // not the slot's address.
    ColliderSlot& placed = *slot;
    impl_->colliders.push_back(std::move(slot));
    // The shape must exist before Place, which gives it to the compound or to the object.
    impl_->BuildShapeOf(placed);
    Rigidbody* body = Impl::FindBody(collider, nullptr);
    // Assigned directly rather than through AttachTo, because a new slot has no placement to undo.
    placed.body = body != nullptr ? &impl_->BodyFor(*body) : nullptr;
    impl_->Place(placed);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (collider.slot_ != nullptr) {
        impl_->DropCollider(*collider.slot_);
    }
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    if (collider.slot_ != nullptr) {
        impl_->Refresh(*collider.slot_);
    }
}

void PhysicsWorld::ColliderMoved(Collider& collider) {
    if (ColliderSlot* slot = collider.slot_) {
        // Searches again from the new parent. The collider is placed anew even if the body is the
        // same, since its offset may have changed.
        Rigidbody* body = Impl::FindBody(collider, nullptr);
        BodySlot* target = body != nullptr ? &impl_->BodyFor(*body) : nullptr;
        impl_->AttachTo(*slot, target);
    }
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    BodySlot& slot = impl_->BodyFor(body);
    // Colliders below that were static or belonged to a body further up now belong to this one.
    const Transform* root = body.GetTransform();
    std::vector<ColliderSlot*> moving = impl_->BorrowList();
    for (auto& collider : impl_->colliders) {
        // The cheap tests come first. The final search makes sure this body is the nearest one, so
        // colliders under another body in between stay with that one.
        if (collider->body != &slot && collider->ref && Impl::TransformOf(*collider).IsChildOf(root) &&
            Impl::FindBody(*collider->collider, nullptr) == &body) {
            moving.push_back(collider.get());
        }
    }
    for (ColliderSlot* collider : moving) {
        impl_->AttachTo(*collider, &slot);
    }
    impl_->GiveBack(moving);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (body.slot_ != nullptr) {
        // The body is passed as the one to skip, so its colliders do not find it again on their
        // way up.
        impl_->DropBody(*body.slot_, &body);
    }
}

void PhysicsWorld::BodyChanged(Rigidbody& body) {
    if (BodySlot* slot = body.slot_) {
        // The settings are applied while the body is out, and the add afterwards also wakes it.
        impl_->RemoveFromWorld(*slot);
        impl_->ApplySettings(*slot);
        impl_->AddToWorld(*slot);
    }
}

void PhysicsWorld::KinematicChanged(Rigidbody& body) {
    BodySlot* slot = body.slot_;
    if (slot == nullptr) {
        return;
    }
    // Remove, change, re-add: only a re-added body gets the filter group, gravity and place in the
    // world's lists that its new mode needs.
    btRigidBody& b = *slot->body;
    impl_->RemoveFromWorld(*slot);
    if (body.IsKinematic()) {
        // A body turning kinematic loses its old motion, and the interpolation pose is set to
        // where it stands, so no velocity is derived from a past pose. Turning dynamic leaves the
        // velocities alone.
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.setInterpolationWorldTransform(b.getWorldTransform());
    }
    impl_->ApplySettings(*slot);
    impl_->AddToWorld(*slot);
}

// ---- Physics ---------------------------------------------------------------------------------------------

Rigidbody* RaycastHit::AttachedRigidbody() const {
    // A hit that was never filled in has no collider and gives null.
    return collider != nullptr ? collider->AttachedRigidbody() : nullptr;
}

Transform* RaycastHit::GetTransform() const {
    return collider != nullptr ? collider->GetTransform() : nullptr;
}

Vector3 Physics::Gravity() {
    return PhysicsWorld::Current().Gravity();
}

void Physics::SetGravity(Vector3 gravity) {
    PhysicsWorld::Current().SetGravity(gravity);
}

bool Physics::QueriesHitTriggers() {
    return PhysicsWorld::Current().QueriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool hit) {
    PhysicsWorld::Current().SetQueriesHitTriggers(hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) {
    PhysicsWorld& world = PhysicsWorld::Current();
    // The trigger setting is read from the same world that runs the query.
    return world.Raycast(origin, direction, hit, maxDistance, world.QueriesHitTriggers());
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      bool hitTriggers) {
    return PhysicsWorld::Current().Raycast(origin, direction, hit, maxDistance, hitTriggers);
}

void Physics::SyncTransforms() {
    PhysicsWorld::Current().SyncTransforms();
}

} // namespace engine
