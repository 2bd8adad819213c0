// The blackboard: its defaults and field cache, the bindings of every module type, bindings that name no
// field, the bindings an editor shows under each module's conditions, binding a reference into a narrower
// field, and building tweens from a module cache.
#include "framework/tweening/runners/Blackboard.h"

#include "RunnerTestSupport.h"
#include "framework/tweening/modules/BlendShapeModule.h"
#include "framework/tweening/modules/ColorModule.h"
#include "framework/tweening/modules/PathModule.h"
#include "framework/tweening/modules/PositionModule.h"
#include "framework/tweening/modules/RotationModule.h"
#include "framework/tweening/modules/ScaleModule.h"
#include "framework/tweening/modules/TimelineModule.h"
#include "framework/tweening/runners/TweenModulesCache.h"

#include "engine/app/LogCapture.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace blackboard_test {

// A module type whose binding names a field the blackboard does not have.
class BrokenModule final : public quorvel::Tweening::Runtime::TweenModule<BrokenModule> {
    QV_REFLECT();

public:
    bool RelativeValues() const override { return false; }
    void OnUpdate(float) override {}
    void CopyValuesTo(BrokenModule& to) const override { to._target = _target; }

protected:
    void OnActivate() override {}

private:
    engine::Ref<engine::Transform> _target;
    engine::Ref<engine::Transform> _other;
};

} // namespace blackboard_test

// One binding of each kind: "_target" asks for a name that is not among the blackboard's fields,
// "_other" for one that is. With both on one type, the test can see that a failed lookup costs
// only its own binding. The misspelled name is also part of the error text the test expects, so
// the two must change together.
QV_TYPE(blackboard_test::BrokenModule, "Tests.Tweening.BrokenModule")
    .Interface<quorvel::Tweening::Runtime::ITweenModule>()
    .Field("_target", &Self::_target)
    .Attribute(quorvel::Tweening::Runtime::BindBlackboardFieldAttribute{"trasnformTarget"})
    .Field("_other", &Self::_other)
    .Attribute(quorvel::Tweening::Runtime::BindBlackboardFieldAttribute{"rotationSource"});

namespace {

using quorvel::Tweening::Runtime::Blackboard;
using quorvel::Tweening::Runtime::BlackboardUsage;
using quorvel::Tweening::Runtime::ColorModule;
using quorvel::Tweening::Runtime::InlineTween;
using quorvel::Tweening::Runtime::PositionModule;
using quorvel::Tweening::Runtime::Space;
using quorvel::Tweening::Runtime::Tween;
using quorvel::Tweening::Runtime::TweenHandle;
using quorvel::Tweening::Runtime::TweenModulesCache;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// (module field, blackboard field) of each usage.
Pairs Bindings(const std::vector<BlackboardUsage>& usages) {
    // The pairs keep the order of the usages, so a comparison with a Pairs list checks the order
    // as well as the content.
    Pairs pairs;
    for (const BlackboardUsage& usage : usages) {
        pairs.emplace_back(usage.targetField->Name(), usage.blackboardField->Name());
        // The index must be the field's position in BlackboardFields(), compared by pointer and
        // not by name: a usage of "rendererTarget" has to carry 9. A mismatch fails the test, but
        // the pairs are still collected.
        EXPECT_EQ(Blackboard::BlackboardFields()[static_cast<std::size_t>(usage.blackboardFieldIndex)],
                  usage.blackboardField);
    }
    return pairs;
}

// Fills a new T through its registered fields, so the JSON keys are the registered names, such as
// "_targetType". Unlike runner_test::Entry it does not call RunAfterLoad; the callers look only at
// which fields show for the values read. The caller owns the module.
template <class T> std::unique_ptr<T> Template(const std::string& json) {
    auto module = std::make_unique<T>();
    engine::ReadContext ctx("test module");
    engine::ReadFields(engine::TypeRegistry::Of<T>(), module.get(), engine::Json::parse(json), ctx);
    return module;
}

class BlackboardTest : public runner_test::RunnerTest {};

TEST_F(BlackboardTest, DefaultsAndFieldsInDeclarationOrder) {
    const Blackboard blackboard;
    EXPECT_EQ(blackboard.materialIndex, 0);
    EXPECT_EQ(blackboard.propertyPath, "_Color");
    EXPECT_EQ(blackboard.space, Space::Self);
    EXPECT_EQ(blackboard.scale, engine::Vector3::One());
    EXPECT_EQ(blackboard.alpha, 1.0f);
    EXPECT_EQ(blackboard.color, engine::Color(1, 1, 1, 1));
    EXPECT_FALSE(blackboard.useSlerp);
    EXPECT_EQ(blackboard.transformTarget, nullptr);

    // The order is part of the contract, because a usage stores a position in this list. A field
    // added or moved in the blackboard shifts the indices after it, and this list has to follow.
    std::vector<std::string> names;
    for (const engine::FieldInfo* field : Blackboard::BlackboardFields()) {
        names.push_back(field->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"anyObject1",      "anyObject2",    "anyObject3",
                                               "anyObject4",      "link",          "transformTarget",
                                               "rigidbodyTarget", "graphicTarget", "canvasGroupTarget",
                                               "rendererTarget",  "path",          "materialIndex",
                                               "propertyPath",    "space",         "scale",
                                               "alpha",           "position",      "color",
                                               "gradient",        "useSlerp",      "eulerAngles",
                                               "positionSource",  "rotationSource"}));
}

TEST_F(BlackboardTest, EveryModuleTypeDeclaresItsBindings) {
    using namespace quorvel::Tweening::Runtime;
    struct Case {
        const engine::TypeInfo& type;
        Pairs bindings;
    };
    // Bindings are expected in the module's own order, not the blackboard's: ColorModule lists
    // canvasGroupTarget (position 8) before graphicTarget (position 7). No conditions apply here,
    // so ColorModule shows all seven, with color and gradient side by side. A type without
    // bindings gives an empty list, not an error.
    const std::vector<Case> cases = {
        {engine::TypeRegistry::Of<BlendShapeModule>(), {{"_target", "rendererTarget"}}},
        {engine::TypeRegistry::Of<ColorModule>(),
         {{"_canvasGroupTarget", "canvasGroupTarget"},
          {"_graphicTarget", "graphicTarget"},
          {"_rendererTarget", "rendererTarget"},
          {"_materialIndex", "materialIndex"},
          {"_colorPropertyPath", "propertyPath"},
          {"_colorOverride", "color"},
          {"_gradientOverride", "gradient"}}},
        {engine::TypeRegistry::Of<PathModule>(), {{"_target", "transformTarget"}, {"_path", "path"}}},
        {engine::TypeRegistry::Of<PositionModule>(),
         {{"_positionSource", "positionSource"},
          {"_transfromTarget", "transformTarget"},
          {"_rigidbodyTarget", "rigidbodyTarget"}}},
        {engine::TypeRegistry::Of<RotationModule>(),
         {{"_rotationSource", "rotationSource"},
          {"_transfromTarget", "transformTarget"},
          {"_rigidbodyTarget", "rigidbodyTarget"}}},
        {engine::TypeRegistry::Of<ScaleModule>(), {{"_target", "transformTarget"}}},
        {engine::TypeRegistry::Of<TimelineModule>(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.Name());
        EXPECT_EQ(Bindings(Blackboard::GetUsages(c.type)), c.bindings);
    }
    // For several types the usages are joined in the order of the types. Nothing is merged: both
    // modules call their field "_target", and both entries stay, since each leads to a different
    // blackboard field.
    const engine::TypeInfo* both[] = {&engine::TypeRegistry::Of<ScaleModule>(),
                                      &engine::TypeRegistry::Of<BlendShapeModule>()};
    EXPECT_EQ(Bindings(Blackboard::GetUsages(both)),
              (Pairs{{"_target", "transformTarget"}, {"_target", "rendererTarget"}}));
}

TEST_F(BlackboardTest, BindingsToMissingFieldsAreLoggedAndSkipped) {
    // The capture has to exist before the lookup, as the error is logged during GetUsages.
    engine::LogCapture capture;
    const auto usages = Blackboard::GetUsages(engine::TypeRegistry::Of<blackboard_test::BrokenModule>());
    EXPECT_EQ(Bindings(usages), (Pairs{{"_other", "rotationSource"}}));
    EXPECT_TRUE(capture.Contains(engine::LogType::Error,
                                 "Field _target in type Tests.Tweening.BrokenModule "
                                 "refrencing non-existing blackboard field \"trasnformTarget\""));
}

TEST_F(BlackboardTest, VisibleBindingsFollowTheModulesConditions) {
    struct Case {
        const char* json;
        Pairs visible;
    };
    // Each case turns on one more condition. UiGroup without an override shows its target alone.
    // Renderer with an override adds the colour, but no material index or property path.
    // PropertyBlock shows those two as well, and _useGradient puts the gradient in the colour's
    // place, so "_colorOverride" and "_gradientOverride" are not shown together.
    const Case cases[] = {
        {R"({"_targetType": "UiGroup"})", {{"_canvasGroupTarget", "canvasGroupTarget"}}},
        {R"({"_targetType": "Renderer", "_overrideColor": true})",
         {{"_rendererTarget", "rendererTarget"}, {"_colorOverride", "color"}}},
        {R"({"_targetType": "PropertyBlock", "_overrideColor": true, "_useGradient": true})",
         {{"_rendererTarget", "rendererTarget"},
          {"_materialIndex", "materialIndex"},
          {"_colorPropertyPath", "propertyPath"},
          {"_gradientOverride", "gradient"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Bindings(Blackboard::GetOnlyVisibleUsages(*Template<ColorModule>(c.json))), c.visible);
    }
    // With "Body" the rigidbody replaces the transform as the visible target, while the position
    // source stays visible. The hidden "_transfromTarget" is still a declared binding, as the test
    // of all module types shows.
    const auto body = Template<PositionModule>(R"({"_targetType": "Body"})");
    EXPECT_EQ(Bindings(Blackboard::GetOnlyVisibleUsages(*body)),
              (Pairs{{"_positionSource", "positionSource"}, {"_rigidbodyTarget", "rigidbodyTarget"}}));
}

TEST_F(BlackboardTest, ReferencesBindIntoNarrowerFieldsWhenTheObjectFits) {
    InlineTween entry = runner_test::Entry(R"({"_baseData": {"duration": 1},
        "_tweenModules": [{"$type": "quorvel.Tweening.Runtime.BlendShapeModule", "_shapeIndex": 0}]})");
    // One cache and one blackboard serve both halves of the test. Only rendererTarget changes in
    // between, so the second call also shows that a failed CreateTween leaves the cache usable.
    const TweenModulesCache cache(entry);
    Blackboard blackboard;

    // A plain mesh renderer is no skinned mesh: the field is cleared and the mismatch reported (the module
    // then fails clearly when it reads its missing target).
    blackboard.rendererTarget = engine::GameObject::Create("plain")->AddComponent<engine::MeshRenderer>();
    engine::LogCapture capture;
    // Two results come from one call: the binding logs the mismatch, and the module then throws
    // over its empty target. The log is checked as well because the exception alone would not tell
    // which blackboard field was at fault.
    EXPECT_THROW(cache.CreateTween(entry.BaseData(), blackboard), engine::NullReferenceException);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "blackboard field \"rendererTarget\" holds"));

    auto* skinned = engine::GameObject::Create("skinned")->AddComponent<engine::SkinnedMeshRenderer>();
    // The smallest mesh that suits the module: "_shapeIndex" 0 needs one blend shape to exist, and
    // "smile" is the first. Its single delta matches the single vertex.
    engine::Mesh mesh("face");
    mesh.SetVertices({{0, 0, 0}});
    mesh.AddBlendShapeFrame("smile", 100.0f, {{0, 1, 0}});
    skinned->SetSharedMesh(&mesh);
    blackboard.rendererTarget = skinned;
    TweenHandle handle = cache.CreateTween(entry.BaseData(), blackboard);
    auto tween = handle.GetValue();
    ASSERT_EQ(tween->ModuleCount(), 1u);
    // The blackboard field accepts a plain mesh renderer too, so this checks that the module's
    // narrower field received the very same object. The cast to a reference throws if the module
    // has another type.
    EXPECT_EQ(dynamic_cast<quorvel::Tweening::Runtime::BlendShapeModule&>(tween->ModuleAt(0)).Target(),
              skinned);
    // CreateTween builds and binds the tween but does not start it; pushing it to an engine is a
    // separate step for the caller.
    EXPECT_FALSE(tween->Pushed());
}

TEST_F(BlackboardTest, UndoObjectsAreTheRecordsLiveReferences) {
    Blackboard blackboard;
    auto* object = engine::GameObject::Create("a");
    // The assignments are deliberately out of field order. The result follows the fields:
    // anyObject3, then link, then transformTarget. An object referenced twice is listed twice, and
    // fields left null add nothing.
    blackboard.link = object;
    blackboard.transformTarget = object->GetTransform();
    blackboard.anyObject3 = object;
    EXPECT_EQ(Blackboard::GetUndoObjects(blackboard),
              (std::vector<engine::Object*>{object, object, object->GetTransform()}));
}

TEST_F(BlackboardTest, CachesBindEveryRunsCopiesWithTheCurrentValues) {
    InlineTween entry = runner_test::Entry(R"({"_baseData": {"duration": 1}, "_tweenModules": [
        {"$type": "quorvel.Tweening.Runtime.ColorModule", "_targetType": "PropertyBlock", "_overrideColor": true,
         "_color": [1, 0, 0, 1]},
        null]})");
    const TweenModulesCache cache(entry);
    // This counts modules, not bindings: ColorModule alone declares seven bindings, yet the size
    // is 1. The null entry in the description is passed over and gets no place.
    ASSERT_EQ(cache.Usages().size(), 1u);

    engine::Material material;
    auto* renderer = engine::GameObject::Create("r")->AddComponent<engine::MeshRenderer>();
    // Two slots make index 1 valid and distinct from the default 0, so a material index that was
    // not bound would show up as a colour in the wrong slot.
    renderer->SetSharedMaterials({&material, &material});
    Blackboard blackboard;
    // Each value differs from what the module would use unbound: slot 1 instead of 0, "_Tint"
    // instead of an empty path, blue instead of the authored red. The single colour check below
    // therefore covers all four bindings.
    blackboard.rendererTarget = renderer;
    blackboard.materialIndex = 1;
    blackboard.propertyPath = "_Tint";
    blackboard.color = engine::Color(0, 0, 1, 1);
    TweenHandle handle = cache.CreateTween(entry.BaseData(), blackboard);
    auto tween = handle.GetValue();
    // The tween was never pushed, so the test drives it by hand. One step of 1.0 covers the whole
    // duration of 1 and leaves the end colour on the renderer.
    tween->Update(1.0f, 1.0f);
    EXPECT_EQ(renderer->ResolvedColor(1, engine::Shader::PropertyToID("_Tint")), engine::Color(0, 0, 1, 1));

    const auto& original = dynamic_cast<const ColorModule&>(*entry.Modules()[0]);
    EXPECT_EQ(original.MaterialIndex(), 0); // templates are never bound
    EXPECT_EQ(original.ColorPropertyPath(), "");
}

} // namespace
