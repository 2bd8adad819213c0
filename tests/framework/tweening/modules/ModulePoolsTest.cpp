// Module pools and copies: reuse resets an instance to its type's defaults, disposal returns it, double
// releases are refused, plain copies stay outside the pool, pooled copies take the settings but no run-time
// state; the aggregators' dynamic sources; and the authored form of module lists (polymorphic by type name).
#include "framework/tweening/modules/ColorModule.h"
#include "framework/tweening/modules/PositionModule.h"
#include "framework/tweening/modules/ScaleModule.h"
#include "framework/tweening/modules/TimelineModule.h"

#include "ModuleTestSupport.h"
#include "framework/tweening/runners/InlineTween.h"
#include "framework/tweening/runners/RunnerTestSupport.h"
#include "framework/tweening/runners/TweenModulesCache.h"

#include "engine/core/ContentError.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Color;
using engine::Vector3;
using module_test::ExpectNear;
using quorvel::Tweening::Runtime::Axis;
using quorvel::Tweening::Runtime::ColorModule;
using quorvel::Tweening::Runtime::InlineTween;
using quorvel::Tweening::Runtime::ITweenModule;
using quorvel::Tweening::Runtime::LoopType;
using quorvel::Tweening::Runtime::PositionAggregator;
using quorvel::Tweening::Runtime::PositionModule;
using quorvel::Tweening::Runtime::RotationAggregator;
using quorvel::Tweening::Runtime::ScaleModule;
using quorvel::Tweening::Runtime::Space;
using quorvel::Tweening::Runtime::TimelineModule;
using quorvel::Tweening::Runtime::TranslationTarget;
using quorvel::Tweening::Runtime::Tween;
using quorvel::Tweening::Runtime::TweenHandle;
using quorvel::Tweening::Runtime::TweenModulePtr;
using quorvel::Tweening::Runtime::TweenModulesCache;

// Follows modules through their life: Get takes an instance from its type's pool, AddModule hands
// it to a tween, and the end of that tween returns it for reuse. Plain and pooled copies are
// compared with their originals to show what each takes along. The pools are static and shared
// between tests, so counts are checked against a number read earlier in the test, not against
// zero. The later tests read module lists from JSON into an InlineTween, copy it, write it back,
// and feed it a type name that isn't known.
class ModulePoolsTest : public module_test::ModuleTest {
protected:
    engine::Transform* NewTarget() { return engine::GameObject::Create("target")->GetTransform(); }
};

TEST_F(ModulePoolsTest, AReusedInstanceHasTheDefaultsOfItsType) {
    auto& pool = PositionModule::Pool();
    engine::Transform* target = NewTarget();
    const std::size_t active = pool.CountActive();
    // Declared outside the block so that it can still be compared after the tween has gone. The
    // pool keeps the instance, so the address remains meaningful.
    PositionModule* first = nullptr;
    {
        TweenHandle handle = Tween::Create(1.0f);
        // Every setting passed here differs from its default, so anything left behind after reuse
        // shows up in the checks below.
        auto module = PositionModule::Get(target, Vector3(1, 2, 3), Space::Self, true, true, Axis::X);
        first = module.get();
        handle.AddModule(std::move(module));
        EXPECT_EQ(first->GetTween(), handle.GetValue().get());
    } // the handle was the only owner: the tween goes and disposes its module
    EXPECT_TRUE(pool.IsIdle(first));
    EXPECT_EQ(pool.CountActive(), active);

    // Taken again (most recently released first) for an authored template: nothing of the factory's
    // settings or its aggregator is left, the template's own vector is the target.
    const InlineTween entry = runner_test::Entry(R"({"_baseData": {"duration": 1}, "_tweenModules": [
        {"$type": "quorvel.Tweening.Runtime.PositionModule", "_vector": [7, 0, 0]}]})");
    quorvel::Tweening::Runtime::Blackboard blackboard;
    engine::Transform* other = NewTarget();
    // The template has no object of its own; the blackboard gives it a different target from the
    // first module's.
    blackboard.transformTarget = other;
    TweenHandle reused = TweenModulesCache(entry).CreateTween(entry.BaseData(), blackboard);
    auto* again = dynamic_cast<PositionModule*>(&Hold(reused)->ModuleAt(0));
    // The checks on defaults only prove a reset if this really is the instance used before, hence
    // the assertion that stops the test.
    ASSERT_EQ(again, first);
    EXPECT_FALSE(again->RelativeValues());
    EXPECT_FALSE(again->UseSlerp());
    EXPECT_EQ(again->SpaceMode(), Space::World);
    EXPECT_EQ(again->AxisConstraints(), Axis::None);
    Tick(*Hold(reused), 1.0f);
    // A leftover X constraint would keep x at 0, and a leftover aggregator would aim at (1, 2, 3),
    // so the final position confirms the reset as well.
    ExpectNear(other->Position(), Vector3(7, 0, 0));
}

TEST_F(ModulePoolsTest, ReleasingTwiceIsRefusedAndPlainCopiesStayOutsideThePool) {
    auto module = ScaleModule::Get(NewTarget(), 2.0f);
    // The smart pointer gives up ownership first. Otherwise it would release the instance once
    // more when it goes out of scope.
    ScaleModule* raw = module.release();
    ScaleModule::ReleaseInstance(raw);
    EXPECT_THROW(ScaleModule::ReleaseInstance(raw), engine::InvalidOperationException);

    // Counted after the releases above, so only what follows can change the number.
    const std::size_t active = ScaleModule::Pool().CountActive();
    auto pooled = ScaleModule::Get(NewTarget(), 3.0f, true);
    std::unique_ptr<ITweenModule> copy = pooled->Copy();
    // The pooled module adds one and its copy adds none.
    EXPECT_EQ(ScaleModule::Pool().CountActive(), active + 1);
    auto* plain = dynamic_cast<ScaleModule*>(copy.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->IsPooled());
    EXPECT_TRUE(plain->RelativeValues());
    // The single number given to Get is spread over all three axes, and the copy takes it along
    // with the relative flag.
    EXPECT_EQ(plain->Scale(), Vector3(3, 3, 3));
    plain->Dispose(); // unbinds only
    // The count still includes the pooled original, which is alive here. Disposing the copy must
    // not lower it, as the copy never belonged to the pool.
    EXPECT_EQ(ScaleModule::Pool().CountActive(), active + 1);
}

TEST_F(ModulePoolsTest, PooledCopiesTakeSettingsButNotStartValues) {
    engine::Transform* target = NewTarget();
    target->SetPosition(Vector3(5, 5, 5));
    TweenHandle handle = Tween::Create(1.0f);
    auto original = PositionModule::Get(target, Vector3(1, 0, 0), Space::World, false, true);
    PositionModule* source = original.get();
    handle.AddModule(std::move(original));
    // Adding the module is what reads the start value: no tick has run, yet From already holds the
    // target's position.
    ExpectNear(source->From(), Vector3(5, 5, 5));

    TweenModulePtr copy = source->CopyPooled();
    auto* typed = dynamic_cast<PositionModule*>(copy.get());
    EXPECT_TRUE(typed->RelativeValues());
    EXPECT_EQ(typed->TransformTarget(), target);
    // A tolerance of 0 asks for exact zeros. The (5, 5, 5) read by the original is run-time state,
    // which the copy must read anew when it is added to a tween.
    ExpectNear(typed->From(), Vector3::Zero(), 0.0f);
}

TEST_F(ModulePoolsTest, DynamicAggregatorsNeedAGetterAndFollowTheirSource) {
    // Written as a try block because the message is checked as well as the type. ADD_FAILURE is
    // reached only if the constructor lets the empty getter through.
    try {
        PositionAggregator aggregator{PositionAggregator::Getter()};
        ADD_FAILURE() << "no error";
    } catch (const engine::NullReferenceException& error) {
        EXPECT_EQ(error.Message(), "Dynamic value getter can't be null");
    }
    EXPECT_THROW(RotationAggregator{RotationAggregator::Getter()}, engine::NullReferenceException);

    engine::Transform* source = NewTarget();
    const PositionAggregator local = PositionAggregator::FromTransformLocal(source);
    // Moved after the aggregator was made, so seeing (1, 2, 3) below shows that the source is read
    // at the time of the call.
    source->SetLocalPosition(Vector3(1, 2, 3));
    EXPECT_TRUE(local.IsDynamic());
    ExpectNear(local.Value(), Vector3(1, 2, 3));

    // A quaternion is kept as Euler angles in [0, 360).
    const RotationAggregator rotation(engine::Quaternion::Euler(0, -90, 0));
    // -90 comes back as -90 + 360 = 270. The tolerance is wider than the default 1e-4 because the
    // angles have been through a quaternion.
    ExpectNear(rotation.VectorValue(), Vector3(0, 270, 0), 1e-3f);
}

TEST_F(ModulePoolsTest, ModuleListsAreAuthoredPolymorphicallyByTypeName) {
    const engine::Json json = engine::Json::parse(R"({
        "_enabledInSequence": false,
        "_baseData": {"duration": 2, "loopType": "Repeat", "maxLoopsCount": 3},
        "_tweenModules": [
            {"$type": "quorvel.Tweening.Runtime.PositionModule", "_relativeValues": true, "_vector": [1, 0, 0],
             "_targetType": "Body", "_axisConstraints": "X|Z", "_spaceMode": "Self"},
            {"$type": "quorvel.Tweening.Runtime.ColorModule", "_targetType": "PropertyBlock", "_color": "#FF0000",
             "_colorPropertyPath": "_Tint", "_materialIndex": 2},
            {"$type": "quorvel.Tweening.Runtime.TimelineModule",
             "_timeline": {"_events": [{"time": 0.5, "response": []}, {"time": 1}]}}
        ]
    })");
    InlineTween entry;
    engine::ReadContext ctx("tweens.asset.json");
    engine::ReadFields(engine::TypeRegistry::Of<InlineTween>(), &entry, json, ctx);
    // Runs the steps put off until the fields have been read, so it comes after ReadFields and
    // before the entry is examined.
    ctx.RunAfterLoad();

    EXPECT_FALSE(entry.EnabledInSequence());
    EXPECT_EQ(entry.BaseData().duration, 2.0f);
    EXPECT_EQ(entry.BaseData().loopType, LoopType::Repeat);
    // Stops the test on a wrong count, because the lines below index the list without further
    // checks.
    ASSERT_EQ(entry.Modules().size(), 3u);
    const auto* position = dynamic_cast<const PositionModule*>(entry.Modules()[0].get());
    ASSERT_NE(position, nullptr);
    EXPECT_TRUE(position->RelativeValues());
    EXPECT_EQ(position->TargetType(), TranslationTarget::Body);
    // The authored text "X|Z" is read as a combination of flags.
    EXPECT_EQ(position->AxisConstraints(), Axis::X | Axis::Z);
    EXPECT_EQ(position->SpaceMode(), Space::Self);
    const auto* color = dynamic_cast<const ColorModule*>(entry.Modules()[1].get());
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->GetTargetType(), ColorModule::TargetType::PropertyBlock);
    EXPECT_EQ(color->ColorPropertyPath(), "_Tint");
    EXPECT_EQ(color->MaterialIndex(), 2);
    // The authored colour has no alpha digits and is read as fully opaque red.
    ExpectNear(color->GetColor(), Color::Red());
    const auto* timeline = dynamic_cast<const TimelineModule*>(entry.Modules()[2].get());
    ASSERT_NE(timeline, nullptr);
    // The second event has a time but no response, and must still be loaded.
    ASSERT_EQ(timeline->GetTimeline()->Events().size(), 2u);
    EXPECT_EQ(timeline->GetTimeline()->Events()[1].time, 1.0f);

    // The copy constructor copies the templates (plain copies) and enables the copy.
    const InlineTween copy(entry);
    // The entry was read as disabled, so this can't have been copied from it.
    EXPECT_TRUE(copy.EnabledInSequence());
    ASSERT_EQ(copy.Modules().size(), 3u);
    // Different addresses show that the copy owns its own templates, so changing one entry's
    // modules leaves the other's alone.
    EXPECT_NE(copy.Modules()[0].get(), entry.Modules()[0].get());
    EXPECT_TRUE(copy.Modules()[0]->RelativeValues());

    // Written back, every module keeps its type name.
    engine::WriteContext out("tweens.asset.json");
    const engine::Json written = engine::WriteFields(engine::TypeRegistry::Of<InlineTween>(), &entry, out);
    // The type name is what lets the reader choose the class again, so it has to survive writing.
    // Index 1 is the colour module, in the order authored.
    EXPECT_EQ(written["_tweenModules"][1]["$type"], "quorvel.Tweening.Runtime.ColorModule");
}

TEST_F(ModulePoolsTest, UnknownModuleTypesAreLoadingErrorsNamingTheField) {
    // The JSON itself is well formed; only the type name is unknown, so the error has to come from
    // choosing the module's class.
    const engine::Json json =
        engine::Json::parse(R"({"_tweenModules": [{"$type": "Game.Scripts.SpinModule"}]})");
    InlineTween entry;
    engine::ReadContext ctx("bad.asset.json");
    try {
        engine::ReadFields(engine::TypeRegistry::Of<InlineTween>(), &entry, json, ctx);
        ADD_FAILURE() << "no error";
    } catch (const engine::ContentError& error) {
        const std::string message = error.what();
        // The message must give the list index as well as the field, so that an author can find
        // the faulty entry among several.
        EXPECT_NE(message.find("_tweenModules[0]"), std::string::npos) << message;
        EXPECT_NE(message.find("Game.Scripts.SpinModule"), std::string::npos) << message;
    }
}

} // namespace
