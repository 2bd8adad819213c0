// Blend shapes (clamped progress and target), paths (position and facing along a path), timelines (firing
// order, once per activation, loops, reset) and value modules.
#include "framework/tweening/modules/BlendShapeModule.h"
#include "framework/tweening/modules/PathModule.h"
#include "framework/tweening/modules/TimelineModule.h"
#include "framework/tweening/modules/ValueModule.h"

#include "ModuleTestSupport.h"
#include "framework/paths/Path.h"
#include "framework/tweening/Easing.h"

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Quaternion;
using engine::Vector3;
using module_test::ExpectNear;
using module_test::ExpectSameRotation;
using quorvel::Paths::Runtime::Path;
using quorvel::Tweening::Runtime::BlendShapeModule;
using quorvel::Tweening::Runtime::Easing;
using quorvel::Tweening::Runtime::LoopType;
using quorvel::Tweening::Runtime::PathModule;
using quorvel::Tweening::Runtime::TimelineModule;
using quorvel::Tweening::Runtime::Tween;
using quorvel::Tweening::Runtime::TweenHandle;
using quorvel::Tweening::Runtime::ValueModule;
using EventDefinition = TimelineModule::EventDefinition;

// Steps tweens by hand and checks what blend shape, path, timeline and value modules write or call
// at exact times. The timeline callbacks append names to the shared fired list, so its order and
// length tell which events ran and when. Those callbacks capture the fixture, so a tween holding
// them must not be ticked after the test has ended. NewSkinnedMesh fills the shared mesh with two
// shapes and is meant to be called once in a test, since each call adds its frames again.
class EffectModulesTest : public module_test::ModuleTest {
protected:
    engine::SkinnedMeshRenderer* NewSkinnedMesh() {
        mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        // Shapes are numbered in the order they are added, so smile is 0 and frown is 1. Each
        // frame needs one offset per vertex, here three, and its weight of 100 is the top of the
        // range tested below.
        mesh.AddBlendShapeFrame("smile", 100.0f, {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}});
        mesh.AddBlendShapeFrame("frown", 100.0f, {{0, 0, 0}, {0, -1, 0}, {0, 0, 0}});
        auto* renderer = engine::GameObject::Create("face")->AddComponent<engine::SkinnedMeshRenderer>();
        renderer->SetSharedMesh(&mesh);
        return renderer;
    }

    engine::Mesh mesh{"face"};
    std::vector<std::string> fired;
};

TEST_F(EffectModulesTest, BlendShapeWeightsAreClampedToTheirRange) {
    engine::SkinnedMeshRenderer* face = NewSkinnedMesh();
    face->SetBlendShapeWeight(1, 20.0f);
    auto module = BlendShapeModule::Get(face, 1, 150.0f);
    // The 150 asked for is already cut to 100 when the module is made, before any tween has it.
    EXPECT_FLOAT_EQ(module->TargetValue(), 100.0f);

    // Back.Out overshoots 1 at the middle; the weight stops at the target.
    TweenHandle handle = Tween::Create(1.0f).SetEase(&Easing::Back::Out);
    handle.AddModule(std::move(module));
    auto tween = Hold(handle);
    Tick(*tween, 0.25f);
    // Below 1 the eased value is used as it is: Back.Out(0.25) is about 0.817, which gives 20 +
    // 0.817 * 80, or about 85.4.
    EXPECT_NEAR(face->GetBlendShapeWeight(1), 20.0f + Easing::Back::Out(0.25f) * 80.0f, 1e-3f);
    Tick(*tween, 0.25f);
    // Unclamped, the eased 1.0877 would give about 107 here.
    EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(1), 100.0f);
    EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(0), 0.0f);
}

TEST_F(EffectModulesTest, PathModuleMovesAlongThePathInWorldSpace) {
    // Progress covers the stretch from the second point to the fourth, local x 0 to 10. The outer
    // points at -5 and 15 are not reached.
    Path* path =
        Path::Create(Vector3(0, 0, 10), false, {{-5, 0, 0}, {0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {15, 0, 0}});
    path->GetTransform()->SetRotation(Quaternion::Euler(0, -90, 0)); // local +x is world +z
    engine::Transform* target = engine::GameObject::Create("rider")->GetTransform();
    TweenHandle handle = Tween::Create(1.0f);
    handle.AddModule(PathModule::Get(path, true, target));
    auto tween = Hold(handle);
    Tick(*tween, 0.25f);
    // A quarter of the 10 units is local x 2.5, which the turned path maps to world z 10 + 2.5.
    ExpectNear(target->Position(), Vector3(0, 0, 12.5f));
    ExpectSameRotation(target->Rotation(), Quaternion::LookRotation(Vector3(0, 0, 1)));
    Tick(*tween, 0.75f);
    ExpectNear(target->Position(), Vector3(0, 0, 20));
}

TEST_F(EffectModulesTest, TimelineEventsDueTogetherFireLatestDefinedFirst) {
    // An event can be built from a time and a callback or from a pair of the two; both forms are
    // used here.
    const std::vector<EventDefinition> events = {
        EventDefinition(0.25f, [this] { fired.push_back("quarter"); }),
        EventDefinition(std::pair<float, std::function<void()>>(0.5f, [this] { fired.push_back("half"); })),
        EventDefinition(0.9f, [this] { fired.push_back("late"); }),
    };
    TweenHandle handle = Tween::Create(1.0f);
    handle.AddModule(TimelineModule::Get(events));
    auto tween = Hold(handle);
    Tick(*tween, 0.2f);
    EXPECT_TRUE(fired.empty());
    Tick(*tween, 0.4f); // from 0.2 to 0.6 in one update
    EXPECT_EQ(fired, (std::vector<std::string>{"half", "quarter"}));
    // Progress goes from 0.6 to 0.7, past events that have fired and short of the one at 0.9, so
    // the count must stay at 2.
    Tick(*tween, 0.1f);
    EXPECT_EQ(fired.size(), 2u); // each event once
    Tick(*tween, 0.3f);
    EXPECT_EQ(fired.back(), "late");
}

TEST_F(EffectModulesTest, TimelineFiresDuringTheFirstPlayOnlyAndOnResetAtZero) {
    // The timeline is shared by pointer because a second tween below uses the same one.
    auto timeline = std::make_shared<TimelineModule::Timeline>(std::vector<EventDefinition>{
        EventDefinition(0.0f, [this] { fired.push_back("start"); }),
        EventDefinition(0.5f, [this] { fired.push_back("half"); }),
    });
    TweenHandle handle = Tween::Create(1.0f).SetLoopType(LoopType::Repeat).SetMaxLoopCount(3);
    handle.AddModule(TimelineModule::Get(timeline));
    auto tween = Hold(handle);
    Tick(*tween, 0.0f); // the zero-time tick of a push
    // Six half-second steps make up the three plays. Only the first may fire, so the list must
    // still hold two names at the end.
    for (int i = 0; i < 6; ++i) {
        Tick(*tween, 0.5f);
    }
    EXPECT_TRUE(tween->Stopped());
    EXPECT_EQ(fired, (std::vector<std::string>{"start", "half"}));

    // A fresh activation: ResetValues (progress 0) fires the events at time 0.
    fired.clear();
    TweenHandle again = Tween::Create(1.0f);
    again.AddModule(TimelineModule::Get(timeline));
    // No tick follows, so "start" can only come from the reset itself. It also shows that having
    // fired under the first tween doesn't silence the timeline in a new one.
    Hold(again)->ResetValues();
    EXPECT_EQ(fired, (std::vector<std::string>{"start"}));
}

TEST_F(EffectModulesTest, ValueModuleLerpsThroughTheCallersFunctions) {
    double value = 10.0;
    TweenHandle handle = Tween::Create(2.0f);
    // The functions capture the local value by reference, so it is declared before the handle and
    // outlives the tween that calls them.
    handle.AddModule(ValueModule<double>::Get(
        [&] { return value; }, [&](const double& v) { value = v; },
        [](const double& a, const double& b, float t) { return a + (b - a) * t; }, 20.0));
    value = 12.0; // the start was read when the module was added
    auto tween = Hold(handle);
    Tick(*tween, 0.5f);
    // 0.5 s of 2 s is progress 0.25, and from the start of 10 that gives 10 + 10 * 0.25 = 12.5. A
    // start of 12 would have given 14.
    EXPECT_DOUBLE_EQ(value, 12.5);
    Tick(*tween, 1.5f);
    EXPECT_DOUBLE_EQ(value, 20.0);
}

} // namespace
