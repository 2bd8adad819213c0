// The transform modules: positions (fixed, relative across Repeat and PingPong loops, live sources, axis
// constraints, local space, rigid bodies), rotations (slerp, relative loops, local space) and scales
// (relative, constraints, overshooting eases).
#include "framework/tweening/modules/PositionModule.h"
#include "framework/tweening/modules/RotationModule.h"
#include "framework/tweening/modules/ScaleModule.h"

#include "ModuleTestSupport.h"
#include "framework/tweening/Easing.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

namespace {

using engine::Quaternion;
using engine::Vector3;
using module_test::ExpectNear;
using module_test::ExpectSameRotation;
using quorvel::Tweening::Runtime::Axis;
using quorvel::Tweening::Runtime::Easing;
using quorvel::Tweening::Runtime::LoopType;
using quorvel::Tweening::Runtime::PositionAggregator;
using quorvel::Tweening::Runtime::PositionModule;
using quorvel::Tweening::Runtime::RotationModule;
using quorvel::Tweening::Runtime::ScaleModule;
using quorvel::Tweening::Runtime::Space;
using quorvel::Tweening::Runtime::Tween;
using quorvel::Tweening::Runtime::TweenHandle;

// Checks the values that position, rotation and scale modules write to transforms and rigid bodies
// as a tween is stepped by hand. Adding a module reads the target's current state as its start, so
// the tests place the target first and sometimes move it afterwards to show which values are
// captured and which are read live. Several modules can share one tween and then advance together.
// Except for the rigid body, results are read straight after a tick, without running any frames.
class TransformModulesTest : public module_test::ModuleTest {
protected:
    // The position is set in world space while the object has no parent. Tests that need a parent
    // attach it afterwards.
    engine::Transform* NewTarget(Vector3 position = Vector3::Zero()) {
        engine::Transform* transform = engine::GameObject::Create("target")->GetTransform();
        transform->SetPosition(position);
        return transform;
    }
};

TEST_F(TransformModulesTest, PositionMovesFromTheStartToTheTarget) {
    engine::Transform* target = NewTarget(Vector3(1, 0, 0));
    TweenHandle handle = Tween::Create(2.0f);
    handle.AddModule(PositionModule::Get(target, Vector3(5, 4, 0)));
    auto tween = Hold(handle);
    // A tick of zero length writes progress 0, which must leave the target at its start and not
    // jump ahead.
    Tick(*tween, 0.0f);
    ExpectNear(target->Position(), Vector3(1, 0, 0));
    Tick(*tween, 1.0f);
    // One second of two is progress 0.5: x goes from 1 to 1 + 4 * 0.5 = 3 and y from 0 to 2.
    ExpectNear(target->Position(), Vector3(3, 2, 0));
    Tick(*tween, 1.0f);
    ExpectNear(target->Position(), Vector3(5, 4, 0));
    // Without a loop type the tween ends after a single play.
    EXPECT_TRUE(tween->Stopped());
}

TEST_F(TransformModulesTest, RelativePositionContinuesAcrossRepeatLoopsButNotPingPong) {
    struct Case {
        LoopType loopType;
        float afterHalfOfSecondPlay;
        float atEnd;
    };
    // Repeat: each play continues from where the previous ended (3 units in total); PingPong goes back and
    // forth over the same unit.
    const Case cases[] = {{LoopType::Repeat, 1.5f, 3.0f}, {LoopType::PingPong, 0.5f, 1.0f}};
    for (const Case& c : cases) {
        // Adds the loop type to any failure message, since both cases run through the same lines.
        SCOPED_TRACE(static_cast<int>(c.loopType));
        engine::Transform* target = NewTarget();
        TweenHandle handle = Tween::Create(1.0f).SetLoopType(c.loopType).SetMaxLoopCount(3);
        // The last argument makes the vector an offset from the start instead of a place to reach.
        handle.AddModule(PositionModule::Get(target, Vector3(1, 0, 0), Space::World, false, true));
        auto tween = Hold(handle);
        Tick(*tween, 0.0f);
        Tick(*tween, 1.0f); // end of the first play
        ExpectNear(target->Position(), Vector3(c.loopType == LoopType::Repeat ? 1.0f : 1.0f, 0, 0));
        Tick(*tween, 0.5f);
        // Repeat begins its second play at 1 and is at 1 + 0.5. PingPong is on its way back from 1
        // and is at 0.5.
        ExpectNear(target->Position(), Vector3(c.afterHalfOfSecondPlay, 0, 0));
        Tick(*tween, 0.5f);
        // The third and last play: Repeat goes from 2 to 3, PingPong forward again from 0 to 1.
        Tick(*tween, 1.0f);
        EXPECT_TRUE(tween->Stopped());
        ExpectNear(target->Position(), Vector3(c.atEnd, 0, 0));
    }
}

TEST_F(TransformModulesTest, PositionFollowsALiveSource) {
    engine::Transform* target = NewTarget();
    engine::Transform* source = NewTarget(Vector3(10, 0, 0));
    TweenHandle handle = Tween::Create(1.0f);
    handle.AddModule(PositionModule::Get(target, PositionAggregator::FromTransform(source)));
    auto tween = Hold(handle);
    Tick(*tween, 0.5f);
    ExpectNear(target->Position(), Vector3(5, 0, 0));
    source->SetPosition(Vector3(20, 0, 0));
    Tick(*tween, 0.25f);
    // Only the end point follows the source; the start stays at 0. At progress 0.75 the target is
    // at 20 * 0.75 = 15.
    ExpectNear(target->Position(), Vector3(15, 0, 0));
}

TEST_F(TransformModulesTest, PositionConstraintsKeepFlaggedAxes) {
    engine::Transform* target = NewTarget(Vector3(0, 7, 0));
    TweenHandle handle = Tween::Create(1.0f);
    handle.AddModule(
        PositionModule::Get(target, Vector3(4, 0, 4), Space::World, false, false, Axis::Y | Axis::Z));
    auto tween = Hold(handle);
    target->SetPosition(Vector3(0, 7, 9)); // moved by someone else after activation
    Tick(*tween, 0.5f);
    // x is free and halfway from 0 to 4. y and z keep what the transform holds at the time of the
    // tick, so z is 9 and not the 0 it had at the start.
    ExpectNear(target->Position(), Vector3(2, 7, 9));
}

TEST_F(TransformModulesTest, PositionInLocalSpaceWritesTheLocalPosition) {
    engine::Transform* parent = NewTarget(Vector3(100, 0, 0));
    engine::Transform* target = NewTarget();
    // Passing false keeps the local position at zero instead of the world position, so the child
    // now sits at the parent's (100, 0, 0).
    target->SetParent(parent, false);
    TweenHandle handle = Tween::Create(1.0f);
    handle.AddModule(PositionModule::Get(target, Vector3(0, 2, 0), Space::Self));
    auto tween = Hold(handle);
    Tick(*tween, 0.5f);
    ExpectNear(target->LocalPosition(), Vector3(0, 1, 0));
    // The local height of 1 is added to the parent's offset; a module writing world space would
    // have moved x away from 100.
    ExpectNear(target->Position(), Vector3(100, 1, 0));
}

TEST_F(TransformModulesTest, RigidBodiesAreMovedByThePhysicsStep) {
    auto* object = engine::GameObject::Create("body");
    object->AddComponent<engine::BoxCollider>();
    auto* body = object->AddComponent<engine::Rigidbody>();
    // A kinematic body isn't moved by gravity, so any movement seen below comes from the tween.
    body->SetIsKinematic(true);
    TweenHandle handle = Tween::Create(1.0f);
    handle.AddModule(PositionModule::Get(body, Vector3(0, 0, 4)));
    handle.AddModule(RotationModule::Get(body, Vector3(0, 90, 0)));
    auto tween = Hold(handle);
    Tick(*tween, 0.5f);
    // These frames don't advance the tween, which is only ticked by hand, so the body must settle
    // at exactly half: z 2 and 45 degrees.
    RunFrames(3); // a fixed step carries the moves out
    ExpectNear(object->GetTransform()->Position(), Vector3(0, 0, 2), 1e-3f);
    ExpectSameRotation(object->GetTransform()->Rotation(), Quaternion::Euler(0, 45, 0));
}

TEST_F(TransformModulesTest, RotationInterpolatesToTheTargetAngles) {
    engine::Transform* target = NewTarget();
    TweenHandle handle = Tween::Create(1.0f);
    handle.AddModule(RotationModule::Get(target, Vector3(0, 90, 0)));
    auto tween = Hold(handle);
    Tick(*tween, 0.5f);
    ExpectSameRotation(target->Rotation(), Quaternion::Euler(0, 45, 0));
    Tick(*tween, 0.5f);
    ExpectSameRotation(target->Rotation(), Quaternion::Euler(0, 90, 0));
}

TEST_F(TransformModulesTest, RelativeRotationAddsItsAnglesEveryRepeatLoop) {
    engine::Transform* target = NewTarget();
    TweenHandle handle = Tween::Create(1.0f).SetLoopType(LoopType::Repeat).SetMaxLoopCount(2);
    handle.AddModule(RotationModule::Get(target, Vector3(0, 90, 0), Space::World, false, true));
    auto tween = Hold(handle);
    // There is no tick at time zero first; the start was read when the module was added, so one
    // full step ends the first play at 90.
    Tick(*tween, 1.0f);
    ExpectSameRotation(target->Rotation(), Quaternion::Euler(0, 90, 0));
    Tick(*tween, 0.5f);
    // The second play starts from the 90 reached before: 90 + 90 * 0.5 = 135, and then 180 at its
    // end.
    ExpectSameRotation(target->Rotation(), Quaternion::Euler(0, 135, 0));
    Tick(*tween, 0.5f);
    ExpectSameRotation(target->Rotation(), Quaternion::Euler(0, 180, 0));
}

TEST_F(TransformModulesTest, LocalRotationUnderATurnedParent) {
    engine::Transform* parent = NewTarget();
    parent->SetRotation(Quaternion::Euler(0, 90, 0));
    engine::Transform* target = NewTarget();
    target->SetParent(parent, false);
    TweenHandle handle = Tween::Create(1.0f);
    handle.AddModule(RotationModule::Get(target, Vector3(30, 0, 0), Space::Self));
    auto tween = Hold(handle);
    Tick(*tween, 1.0f);
    ExpectSameRotation(target->LocalRotation(), Quaternion::Euler(30, 0, 0));
    // The order matters: the parent's rotation comes first and the local one is applied within it.
    // Swapped, the product would be a different rotation.
    ExpectSameRotation(target->Rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(30, 0, 0));
}

TEST_F(TransformModulesTest, ScaleRelativeConstrainedAndOvershooting) {
    engine::Transform* target = NewTarget();
    TweenHandle handle = Tween::Create(1.0f).SetEase(&Easing::Back::Out);
    handle.AddModule(ScaleModule::Get(target, 2.0f));
    auto tween = Hold(handle);
    Tick(*tween, 0.5f);
    // Back.Out(0.5) is about 1.0877: the scale overshoots the target of 2.
    EXPECT_NEAR(target->LocalScale().x, 1.0f + Easing::Back::Out(0.5f), 1e-5f);
    EXPECT_GT(target->LocalScale().y, 2.0f);

    engine::Transform* other = NewTarget();
    other->SetLocalScale(Vector3(2, 2, 2));
    TweenHandle relative = Tween::Create(1.0f);
    relative.AddModule(ScaleModule::Get(other->GetGameObject(), Vector3(1, 1, 1), true, Axis::X));
    auto second = Hold(relative);
    // Changed after the start was read. x is constrained and keeps the new 5, while y and z go
    // from 2 to 2 + 1 = 3.
    other->SetLocalScale(Vector3(5, 2, 2));
    Tick(*second, 1.0f);
    ExpectNear(other->LocalScale(), Vector3(5, 3, 3));
}

TEST_F(TransformModulesTest, ResetValuesShowsTheStartState) {
    engine::Transform* target = NewTarget(Vector3(1, 1, 1));
    TweenHandle handle = Tween::Create(1.0f);
    handle.AddModule(PositionModule::Get(target, Vector3(9, 9, 9)));
    handle.AddModule(ScaleModule::Get(target, 3.0f));
    auto tween = Hold(handle);
    // Stopping partway moves both targets off their start, so the checks below can't pass by
    // accident.
    Tick(*tween, 0.7f);
    // One reset covers every module of the tween, so position and scale both have to return.
    tween->ResetValues();
    ExpectNear(target->Position(), Vector3(1, 1, 1));
    ExpectNear(target->LocalScale(), Vector3(1, 1, 1));
}

TEST_F(TransformModulesTest, MissingTargetsAreReportedClearly) {
    TweenHandle handle = Tween::Create(1.0f);
    try {
        // The cast gives the null a type, which the compiler needs to choose between the overloads
        // for transforms and bodies.
        handle.AddModule(PositionModule::Get(static_cast<engine::Transform*>(nullptr), Vector3::One()));
        ADD_FAILURE() << "no error";
    } catch (const engine::NullReferenceException& error) {
        // The whole text is compared, field name included, so any change to the module's wording
        // or to that name has to be made here too.
        EXPECT_EQ(error.Message(),
                  "PositionModule: the target '_transfromTarget' is missing or has been destroyed.");
    }
}

} // namespace
