// Interface shortcuts: a graphic's colour and alpha, a canvas group's alpha, a slider's value, and a
// destroyed element.
#include "platform/anim/UiTweens.h"

#include "platform/anim/Tweens.h"

#include "engine/app/LogCapture.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace platform::anim {
namespace {

using UiTweenTest = engine::test::EngineTest;

// Runs the interface shortcuts on real components and reads the result from the component itself,
// so the element's own rules, such as a slider's limits, take part. The tests cover a graphic's
// colour and alpha, a canvas group, a slider with a listener, an element destroyed under its
// tween, and null elements.
TEST_F(UiTweenTest, GraphicColourAndAlpha) {
    auto* image = engine::GameObject::Create("icon")->AddComponent<engine::Image>();
    image->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    ColorTo(image, {0.0f, 0.0f, 1.0f, 0.5f}, 1.0f).SetEase(Ease::Linear);
    Advance(0.5);
    EXPECT_NEAR(image->Color().r, 0.5f, 1e-4f);
    // Alpha moves together with the colour: half way from 1 to 0.5 is 0.75.
    EXPECT_NEAR(image->Color().a, 0.75f, 1e-4f);
    Advance(0.5);
    EXPECT_TRUE(image->Color().Equals({0.0f, 0.0f, 1.0f, 0.5f}));

    // A fade moves the alpha alone, so a colour set meanwhile stays.
    Fade(image, 0.0f, 1.0f).SetEase(Ease::Linear);
    Advance(0.5);
    // The current alpha is passed back, so only the colour changes under the running fade.
    image->SetColor({1.0f, 1.0f, 0.0f, image->Color().a});
    Advance(0.5);
    EXPECT_TRUE(image->Color().Equals({1.0f, 1.0f, 0.0f, 0.0f}));
}

TEST_F(UiTweenTest, CanvasGroupAlphaAndSliderValue) {
    auto* object = engine::GameObject::Create("panel");
    auto* group = object->AddComponent<engine::CanvasGroup>();
    auto* slider = object->AddComponent<engine::Slider>();
    slider->SetMinValue(1.0f);
    slider->SetMaxValue(50.0f);
    slider->SetValue(1.0f);
    float notified = 0.0f;
    // A tweened value has to reach listeners just as a direct change does, so the last value
    // notified must equal the end of the tween.
    slider->OnValueChanged().Add([&](float v) { notified = v; });

    Fade(group, 0.0f, 0.4f);
    SliderValue(slider, 49.0f, 0.2f);
    // Below the slider's minimum: it clamps, as when set by hand.
    Advance(0.4);
    EXPECT_EQ(group->Alpha(), 0.0f);
    EXPECT_EQ(slider->Value(), 49.0f);
    EXPECT_EQ(notified, 49.0f);
    // The end of 0 lies below the range set above, which begins at 1, so the slider stops at 1.
    SliderValue(slider, 0.0f, 0.2f);
    Advance(0.2);
    EXPECT_EQ(slider->Value(), 1.0f);
}

TEST_F(UiTweenTest, ADestroyedElementEndsItsTweenQuietly) {
    engine::LogCapture log;
    auto* image = engine::GameObject::Create("reward")->AddComponent<engine::Image>();
    bool called = false;
    Tween fade = Fade(image, 0.0f, 1.0f).OnKill([&] { called = true; });
    Advance(0.25);
    // The whole object is destroyed, not just the image; the tween must notice that its component
    // is gone, without a link being set.
    engine::Destroy(image->GetGameObject());
    Advance(1.0);
    EXPECT_FALSE(fade.IsActive());
    // As with transforms, the loss of the target ends the tween without its kill callback.
    EXPECT_FALSE(called);
    EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Exception), 0u);
}

TEST_F(UiTweenTest, ANullElementIsRefused) {
    // Fade takes a graphic or a canvas group, so a bare nullptr would be ambiguous; the cast picks
    // the overload.
    EXPECT_THROW(Fade(static_cast<engine::Graphic*>(nullptr), 0.0f, 1.0f), engine::ArgumentNullException);
    EXPECT_THROW(SliderValue(nullptr, 1.0f, 1.0f), engine::ArgumentNullException);
}

} // namespace
} // namespace platform::anim
