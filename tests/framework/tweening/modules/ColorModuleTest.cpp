// The colour module on every target kind: UI group alpha (always alpha only), UI graphic (with "only
// alpha"), a material, a renderer's own instance (the shared material untouched), a slot's property block
// (existing overrides read and kept, bad slots refused), gradients and overshooting eases.
#include "framework/tweening/modules/ColorModule.h"

#include "ModuleTestSupport.h"
#include "framework/tweening/Easing.h"
#include "framework/tweening/runners/RunnerTestSupport.h"
#include "framework/tweening/runners/TweenModulesCache.h"

#include "engine/assets/Gradient.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Color;
using module_test::ExpectNear;
using quorvel::Tweening::Runtime::Blackboard;
using quorvel::Tweening::Runtime::ColorAggregator;
using quorvel::Tweening::Runtime::ColorModule;
using quorvel::Tweening::Runtime::Easing;
using quorvel::Tweening::Runtime::InlineTween;
using quorvel::Tweening::Runtime::Tween;
using quorvel::Tweening::Runtime::TweenHandle;
using quorvel::Tweening::Runtime::TweenModulesCache;

// Checks that a colour module takes its start colour from its target and writes blended colours
// back, whether the target is an image, a canvas group, a material, a renderer or one slot's
// property block. RunTo builds a one-second tween, adds the module and advances it once by hand,
// so the seconds passed are also the progress. Each blending test sets the start colour before the
// module is added, so the expected values can be worked out channel by channel from start, target
// and progress.
class ColorModuleTest : public module_test::ModuleTest {
protected:
    // Runs a one-second tween with the module to the given progress (linear unless an ease is given).
    template <class Module> std::shared_ptr<Tween> RunTo(Module module, float seconds) {
        TweenHandle handle = Tween::Create(1.0f);
        handle.AddModule(std::move(module));
        auto tween = Hold(handle);
        Tick(*tween, seconds);
        // A caller that keeps the returned tween can tick it further from the progress reached.
        // One that drops it lets the tween go, and the colour already written stays on the target.
        return tween;
    }

    // The order of the list fixes the slot numbers: {&red, &green} puts green in slot 1.
    engine::MeshRenderer* NewRenderer(std::initializer_list<engine::Material*> materials) {
        auto* renderer = engine::GameObject::Create("renderer")->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterials(std::vector<engine::Material*>(materials));
        return renderer;
    }

    // Being fixture members, the materials outlive the tweens in each test body, and googletest
    // builds a new fixture per test, so a colour set in one test can't leak into the next.
    engine::Material red{"Standard"};
    engine::Material green{"Standard"};
};

TEST_F(ColorModuleTest, GraphicFadesWhileKeepingItsColourWithOnlyAlpha) {
    auto* image = engine::GameObject::Create("image")->AddComponent<engine::Image>();
    image->SetColor(Color::Red());
    // The blue of the target colour is ignored here and only its alpha of 0 counts: 1 + (0 - 1) *
    // 0.25 = 0.75.
    auto tween = RunTo(ColorModule::Get(image, Color(0, 0, 1, 0), true), 0.25f);
    ExpectNear(image->Color(), Color(1, 0, 0, 0.75f));
    Tick(*tween, 0.75f);
    ExpectNear(image->Color(), Color(1, 0, 0, 0));

    auto* other = engine::GameObject::Create("other")->AddComponent<engine::Image>();
    other->SetColor(Color::Red());
    // Without the flag all four channels blend: halfway from (1, 0, 0, 1) to (0, 0, 1, 0) is (0.5,
    // 0, 0.5, 0.5).
    RunTo(ColorModule::Get(other, Color(0, 0, 1, 0)), 0.5f);
    ExpectNear(other->Color(), Color(0.5f, 0, 0.5f, 0.5f));
}

TEST_F(ColorModuleTest, UiGroupsAlwaysTweenAlphaOnly) {
    auto* group = engine::GameObject::Create("group")->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(1.0f);
    auto module = ColorModule::Get(group, 0.0f);
    // Taken before the move below, since the smart pointer is empty afterwards. It stays valid as
    // long as the tween that owns the module is held.
    ColorModule* raw = module.get();
    auto tween = RunTo(std::move(module), 0.5f);
    EXPECT_NEAR(group->Alpha(), 0.5f, 1e-5f);
    EXPECT_TRUE(raw->ModifyOnlyAlpha());
    // A group has no colour of its own, so the start holds zeros in r, g and b and the group's
    // alpha of 1 in a.
    ExpectNear(raw->From(), Color(0, 0, 0, 1));

    // An authored UI-group module that asks for a full colour still only fades.
    const InlineTween entry = runner_test::Entry(R"({"_baseData": {"duration": 1}, "_tweenModules": [
        {"$type": "quorvel.Tweening.Runtime.ColorModule", "_targetType": "UiGroup", "_modifyOnlyAlpha": false,
         "_color": [1, 0, 0, 0.2]}]})");
    Blackboard blackboard;
    // The authored entry names only the kind of target; the object itself comes from the
    // blackboard. This fade runs from the 0.5 left by the first tween to 0.2.
    blackboard.canvasGroupTarget = group;
    TweenHandle authored = TweenModulesCache(entry).CreateTween(entry.BaseData(), blackboard);
    Tick(*Hold(authored), 1.0f);
    EXPECT_NEAR(group->Alpha(), 0.2f, 1e-5f);
    // The cast to a reference throws if the module is of another type, so a wrong type fails the
    // test instead of giving a null pointer.
    EXPECT_TRUE(dynamic_cast<ColorModule&>(Hold(authored)->ModuleAt(0)).ModifyOnlyAlpha());
}

TEST_F(ColorModuleTest, MaterialAndRendererInstanceMainColours) {
    red.SetColor(Color::Red());
    // With the material itself as the target the asset does change: halfway from red to blue is
    // (0.5, 0, 0.5, 1).
    RunTo(ColorModule::Get(&red, Color::Blue()), 0.5f);
    ExpectNear(red.Color(), Color(0.5f, 0, 0.5f, 1));

    green.SetColor(Color::Green());
    auto* renderer = NewRenderer({&green});
    // The cast makes the argument a plain Renderer pointer, which selects the overload that works
    // on the renderer's own material instance.
    RunTo(ColorModule::Get(static_cast<engine::Renderer*>(renderer), Color::Black()), 0.5f);
    ExpectNear(renderer->GetMaterial()->Color(), Color(0, 0.5f, 0, 1));
    EXPECT_TRUE(renderer->HasOwnMaterial());
    ExpectNear(green.Color(), Color::Green()); // the shared asset stays as authored
}

TEST_F(ColorModuleTest, PropertyBlockOverridesOneSlotWithoutTouchingMaterials) {
    red.SetColor("_Tint", Color::Red());
    green.SetColor("_Tint", Color::Green());
    auto* renderer = NewRenderer({&red, &green});
    // Slot 1 starts from its material's green, so halfway to blue gives (0, 0.5, 0.5, 1), while
    // slot 0 still resolves to red.
    RunTo(ColorModule::Get(renderer, Color::Blue(), "_Tint", 1), 0.5f);
    const int tint = engine::Shader::PropertyToID("_Tint");
    ExpectNear(renderer->ResolvedColor(1, tint), Color(0, 0.5f, 0.5f, 1));
    ExpectNear(renderer->ResolvedColor(0, tint), Color::Red());
    ExpectNear(green.GetColor(tint), Color::Green());

    // A second tween starts from the block's value and keeps the block's other overrides.
    engine::MaterialPropertyBlock block;
    // The block is read before it is changed, so that writing it back carries the tint left by the
    // first tween along with the new float.
    renderer->GetPropertyBlock(block, 1);
    block.SetFloat("_Glossiness", 0.25f);
    renderer->SetPropertyBlock(block, 1);
    // Half of (0, 0.5, 0.5, 1) towards black is (0, 0.25, 0.25, 1). Starting again from the
    // material's green would give (0, 0.5, 0, 1).
    RunTo(ColorModule::Get(renderer, Color::Black(), "_Tint", 1), 0.5f);
    ExpectNear(renderer->ResolvedColor(1, tint), Color(0, 0.25f, 0.25f, 1));
    EXPECT_FLOAT_EQ(renderer->ResolvedFloat(1, engine::Shader::PropertyToID("_Glossiness")), 0.25f);
}

TEST_F(ColorModuleTest, PropertyBlockDefaultsToTheMainColourAndRefusesMissingSlots) {
    red.SetColor(Color::Red());
    auto* renderer = NewRenderer({&red});
    RunTo(ColorModule::Get(renderer, Color::Blue(), std::string(), 0), 1.0f);
    ExpectNear(renderer->ResolvedColor(0), Color::Blue());
    ExpectNear(red.Color(), Color::Red());

    TweenHandle handle = Tween::Create(1.0f);
    // One material means only slot 0 exists, so index 3 is out of range. Get and AddModule both
    // run inside the expectation, which accepts the exception from either.
    EXPECT_THROW(handle.AddModule(ColorModule::Get(renderer, Color::Blue(), "_Color", 3)),
                 engine::IndexOutOfRangeException);
}

TEST_F(ColorModuleTest, GradientsAreEvaluatedAtTheProgress) {
    auto* image = engine::GameObject::Create("image")->AddComponent<engine::Image>();
    const engine::Gradient gradient({{Color::Red(), 0.0f}, {Color::Blue(), 1.0f}},
                                    {{1.0f, 0.0f}, {0.0f, 1.0f}});
    auto tween = RunTo(ColorModule::Get(image, ColorAggregator(gradient)), 0.25f);
    // The gradient supplies the whole colour, so the image's own start colour plays no part.
    // Asking the same gradient for the expected value keeps the test independent of how it blends
    // its keys.
    ExpectNear(image->Color(), gradient.Evaluate(0.25f));
}

TEST_F(ColorModuleTest, OvershootingEasesOvershootColours) {
    auto* image = engine::GameObject::Create("image")->AddComponent<engine::Image>();
    image->SetColor(Color(0, 0, 0, 1));
    TweenHandle handle = Tween::Create(1.0f).SetEase(&Easing::Back::Out);
    handle.AddModule(ColorModule::Get(image, Color(1, 1, 1, 1)));
    auto tween = Hold(handle);
    Tick(*tween, 0.5f);
    // Back.Out(0.5) is about 1.0877, so red going from 0 to 1 is written as about 1.0877. Clamping
    // the progress or the channel would fail here.
    EXPECT_GT(image->Color().r, 1.0f);
}

} // namespace
