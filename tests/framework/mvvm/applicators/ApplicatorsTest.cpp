// Text and progress-bar applicators on a running engine: templates filled from members, smooth numbers
// over frames, re-binding by a model binder, progress fractions and immediate versus smooth redraws.
#include "../MembersTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/Property.h"
#include "framework/mvvm/ValueProvider.h"
#include "framework/mvvm/applicators/ProgressBarApplicator.h"
#include "framework/mvvm/applicators/TextApplicator.h"
#include "framework/mvvm/binding/DataModelBinder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mvvm_test {
namespace {

using quorvel::MVVM::Runtime::Applicators::TextApplicator;

// Fixture for a label whose applicator writes into a Text component. The object starts inactive,
// so a test can add its entries first and then activate it, which fills the template from the
// bound members.
class TextApplicatorTest : public MembersTest {
protected:
    // An inactive object with a text and an applicator, activated by the caller.
    TextApplicator* MakeApplicator(const std::string& templateText, engine::GameObject* parent = nullptr) {
        object = engine::GameObject::Create("label", parent != nullptr ? parent->GetTransform() : nullptr);
        // Deactivating comes before the components are added, so the applicator is first enabled
        // by the test, with its text component and entries in place.
        object->SetActive(false);
        text = object->AddComponent<engine::Text>();
        text->SetText(templateText);
        auto* applicator = object->AddComponent<TextApplicator>();
        applicator->SetTextComponent(text);
        return applicator;
    }
    // Binds a wildcard to a member by address, so the member must outlive the entry. The fixture's
    // own properties do, because they belong to the model that the whole test uses.
    static TextApplicator::Entry EntryFor(DataModelProperty<>& member, std::string wildcard,
                                          bool smooth = false, int digits = 0) {
        TextApplicator::Entry entry;
        entry.property.SetReference(&member);
        entry.wildcard = std::move(wildcard);
        entry.smooth = smooth;
        entry.maxDigitsAfterPoint = digits;
        return entry;
    }

    // The initializers dereference the model while the fixture is being constructed, so the base
    // class must have made it by then; SetUp would be too late.
    IntProperty& money = AddProperty<IntProperty>(*model, "Money", 7);
    BoolProperty& audio = AddProperty<BoolProperty>(*model, "Audio", true);
    engine::GameObject* object = nullptr;
    engine::Text* text = nullptr;
};

TEST_F(TextApplicatorTest, FillsTheTemplateWhenEnabledAndOnEveryChange) {
    auto* applicator = MakeApplicator("Sound {audio}, money {money}");
    applicator->TextParts().push_back(EntryFor(money, "{money}"));
    // Entries are matched by wildcard, not by position: money is entry 0 here although {audio}
    // comes first in the template.
    applicator->TextParts().push_back(EntryFor(audio, "{audio}"));
    object->SetActive(true);
    EXPECT_EQ(text->GetText(), "Sound True, money 7");
    money.SetValue(12);
    EXPECT_EQ(text->GetText(), "Sound True, money 12");
    audio.SetValue(false);
    EXPECT_EQ(text->GetText(), "Sound False, money 12") << "a boolean shows its text form";

    object->SetActive(false);
    // The change made while inactive is not lost. Enabling again reads the member's current value,
    // so 99 shows without a further notification.
    money.SetValue(99);
    EXPECT_EQ(text->GetText(), "Sound False, money 12") << "disabled: no longer subscribed";
    object->SetActive(true);
    EXPECT_EQ(text->GetText(), "Sound False, money 99");
    // After two activations there is still one subscription. A missed removal on disable would
    // leave two here and rebuild the text twice for each change.
    EXPECT_EQ(money.VoidValueChanged().Count(), 1u);
}

TEST_F(TextApplicatorTest, EmptyWildcardReplacesTheWholeText) {
    auto* applicator = MakeApplicator("000");
    applicator->TextParts().push_back(EntryFor(money, ""));
    auto* duplicate = object->AddComponent<engine::Text>();
    // The duplicate is set before activation, so the first fill already reaches both texts.
    applicator->SetTextDuplicate(duplicate);
    object->SetActive(true);
    EXPECT_EQ(text->GetText(), "7");
    EXPECT_EQ(duplicate->GetText(), "7");
}

TEST_F(TextApplicatorTest, SmoothNumberAnimatesOverFramesWithBigNumbers) {
    auto* applicator = MakeApplicator("{m}");
    applicator->SetUseBigNumbersFormatter(true);
    applicator->TextParts().push_back(EntryFor(money, "{m}", true));
    object->SetActive(true);
    // Money already holds 7 at this point, but a smooth entry starts counting from 0 and needs
    // frames to move.
    EXPECT_EQ(text->GetText(), "0") << "animates from the value it last showed";
    money.SetValue(20000);
    Advance(0.25);
    // This is read 0.25 s into the change. The checks rule out just the two end texts, so the test
    // does not depend on the exact number shown on the way.
    const std::string halfway = text->GetText();
    EXPECT_NE(halfway, "0");
    EXPECT_NE(halfway, "20K");
    // The two steps add up to 0.55 s, enough for the animation to finish. The big-number form then
    // turns 20000 into 20K.
    Advance(0.3);
    EXPECT_EQ(text->GetText(), "20K");
}

TEST_F(TextApplicatorTest, BinderRepointsTheEntriesAtItsCopy) {
    auto* root = engine::GameObject::Create("screen");
    auto* binder = root->AddComponent<DataModelBinder>();
    binder->SetModelDefinition(model.get());
    // With cloning on, the binder works on its own copy of the model, so the entry that points at
    // the definition's money has to be moved to the copy's.
    binder->SetCloneDefinition(true);
    auto* applicator = MakeApplicator("{m}", root);
    applicator->TextParts().push_back(EntryFor(money, "{m}"));
    object->SetActive(true);
    // The applicator knows its binder as soon as it is activated, before a frame has run. The copy
    // is made later, during RunFrame.
    EXPECT_EQ(applicator->Binder(), binder);
    RunFrame();
    DataModel* copy = binder->CurrentModel();
    ASSERT_NE(copy, model.get());
    EXPECT_EQ(applicator->TextParts()[0].property.Member()->Model(), copy);
    EXPECT_EQ(money.VoidValueChanged().Count(), 0u) << "unsubscribed from the definition";

    // Writing to the definition no longer reaches the label, which keeps the 7 that the copy took
    // over. Writing through the entry's handle changes the copy and shows at once.
    money.SetValue(50);
    EXPECT_EQ(text->GetText(), "7");
    applicator->TextParts()[0].property.SetObjectValue(engine::Boxed(std::int32_t{8}));
    EXPECT_EQ(text->GetText(), "8");
}

TEST_F(TextApplicatorTest, MissingWildcardLeavesTheApplicatorWithoutText) {
    auto* applicator = MakeApplicator("Money");
    applicator->TextParts().push_back(EntryFor(money, "{m}"));
    // Activation must not let the error escape into the test. It is logged instead, no dynamic
    // text is kept, and the label retains the text it had.
    object->SetActive(true);
    EXPECT_EQ(applicator->GetDynamicText(), nullptr);
    EXPECT_EQ(text->GetText(), "Money");
    EXPECT_TRUE(capture.Contains("Wildcart {m} not defined"));
}

// Fixture for a bar that draws its progress as an image's fill amount, so the drawn value can be
// compared with the computed fraction. The value and max properties are at hand for binding, while
// a minimum or maximum can also be a constant.
class ProgressBarTest : public MembersTest {
protected:
    // Each call makes a new object and overwrites the object and image fields, so these refer to
    // the latest bar. The bar is returned inactive to let the caller set the range and value
    // before the first draw.
    ProgressBarApplicator* MakeBar(float smoothTime) {
        object = engine::GameObject::Create("bar");
        object->SetActive(false);
        image = object->AddComponent<engine::Image>();
        auto* bar = object->AddComponent<ProgressBarApplicator>();
        bar->SetMode(ProgressBarApplicator::Mode::ImageFill);
        bar->SetImage(image);
        bar->GetLerpSettings().smoothTime = smoothTime;
        bar->ValueHandle().SetReference(&value);
        return bar;
    }

    FloatProperty& value = AddProperty<FloatProperty>(*model, "Value", 25.0f);
    FloatProperty& max = AddProperty<FloatProperty>(*model, "Max", 20.0f);
    engine::GameObject* object = nullptr;
    engine::Image* image = nullptr;
};

TEST_F(ProgressBarTest, Fractions) {
    struct Case {
        float min, max, value, fraction;
    };
    // The fraction is (value - min) / (max - min), held within 0 and 1. An empty range gives 0
    // instead of dividing by zero; 25 in 10..20 gives 1.5 and is cut to 1; 15 gives 5 / 10 = 0.5;
    // 0 gives -1 and is raised to 0.
    const Case cases[] = {{0, 0, 5, 0}, {10, 20, 25, 1}, {10, 20, 15, 0.5f}, {10, 20, 0, 0}};
    for (const Case& c : cases) {
        auto* bar = MakeBar(0.5f);
        bar->MinValue() = ValueProvider<float>(c.min);
        bar->MaxValue() = ValueProvider<float>(c.max);
        // The value is set before activation, so the bar jumps straight to the fraction. Set
        // afterwards, it would animate over 0.5 s and the fill check would fail.
        value.SetValue(c.value);
        object->SetActive(true);
        EXPECT_FLOAT_EQ(bar->Progress(), c.fraction) << c.min << " " << c.max << " " << c.value;
        EXPECT_FLOAT_EQ(image->FillAmount(), c.fraction);
    }
}

TEST_F(ProgressBarTest, SmoothWhileShownImmediateWhenEnabled) {
    auto* bar = MakeBar(0.5f);
    bar->MinValue() = ValueProvider<float>(10.0f);
    // The minimum is a constant while the maximum follows a property, so a change on either the
    // value or the maximum has to move the bar.
    bar->MaxValue() = ValueProvider<float>(Property<float>(&max));
    value.SetValue(10.0f);
    object->SetActive(true);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.0f);

    value.SetValue(15.0f);
    // The target is (15 - 10) / (20 - 10) = 0.5. Half of the 0.5 s smooth time has passed, so the
    // fill is halfway from 0 to it, at 0.25.
    Advance(0.25);
    EXPECT_NEAR(image->FillAmount(), 0.25f, 1e-3f);
    Advance(0.3);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);

    // The target becomes (15 - 10) / (15 - 10) = 1, but no frame has run since, so the fill must
    // still be near 0.5.
    max.SetValue(15.0f);
    EXPECT_LT(image->FillAmount(), 0.51f) << "a change of the max property animates too";
    object->SetActive(false);
    // Set while inactive, this gives (12 - 10) / (15 - 10) = 0.4. The unfinished animation towards
    // 1 must not carry on after enabling.
    value.SetValue(12.0f);
    object->SetActive(true);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.4f) << "jumps to its target when enabled";
}

TEST_F(ProgressBarTest, ZeroSmoothTimeRedrawsAtOnceAndTintsSliders) {
    object = engine::GameObject::Create("bar");
    object->SetActive(false);
    auto* slider = object->AddComponent<engine::Slider>();
    auto* tinted = object->AddComponent<engine::Image>();
    auto* bar = object->AddComponent<ProgressBarApplicator>();
    bar->SetSlider(slider);
    // With no smoothing time, the checks below can follow each change directly, without advancing
    // any frames.
    bar->GetLerpSettings().smoothTime = 0.0f;
    bar->ValueHandle().SetReference(&value);
    bar->SetLerpColor(true);
    bar->SetTargetGraphic(tinted);
    value.SetValue(0.0f);
    object->SetActive(true);
    EXPECT_EQ(tinted->Color(), engine::Color(1, 0, 0, 1)) << "red at 0";

    // No range is set in this test, and 0.75 arrives unchanged at a slider whose maximum is 1, so
    // the bar's default range runs from 0 to 1.
    value.SetValue(0.75f);
    EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
    EXPECT_FLOAT_EQ(slider->MaxValue(), 1.0f);
    EXPECT_EQ(tinted->Color(), engine::Color(0, 1, 0, 1)) << "green from 0.2";

    // Progress set directly goes through the same limit as progress computed from the value: 3
    // becomes 1.
    bar->SetProgress(3.0f, false);
    EXPECT_FLOAT_EQ(bar->Progress(), 1.0f) << "clamped";
}

} // namespace
} // namespace mvvm_test
