// Sliders: the value's clamp and rounding, notifications on change only, and the fill and handle placed
// from the value in every direction (a filled image takes the value as its fill amount).
#include "engine/ui/Slider.h"

#include "UiTestSupport.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// Drives a slider on a track 800 long and checks the number it holds, the notifications it sends
// and the anchors it gives its fill and handle. SetUp wires the parts and then adds a listener
// that appends each reported value to a list, which the notification test compares as a whole. A
// value is rounded and clamped first, and the placement follows from its normalized form.
class SliderTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas* canvas = MakeCanvas();
        RectTransform* track = MakeRect("Slider", &canvas->GetRectTransform(), {0, 0}, {800, 40});
        slider = track->GetGameObject()->AddComponent<Slider>();
        fill = &RectTransform::Ensure(*GameObject::Create("Fill", track));
        handle = &RectTransform::Ensure(*GameObject::Create("Handle", track));
        // With no size delta the fill is exactly as large as the span of its anchors, so its width
        // shows the value directly.
        fill->SetSizeDelta({0, 0});
        slider->SetFillRect(fill);
        slider->SetHandleRect(handle);
        slider->OnValueChanged().Add(
            Callback<void(float)>(&changes, [this](float v) { changes.push_back(v); }));
    }

    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, ClampsAndRoundsTheValue) {
    struct Case {
        float min, max;
        bool whole;
        float set;
        float value;
        // (value - min) / (max - min), so 49 in 1 to 50 gives 48 / 49. The empty range gives 0,
        // where the division would have no result.
        float normalized;
    } cases[] = {
        {0, 1, false, 0.25f, 0.25f, 0.25f}, {0, 1, false, 2.0f, 1.0f, 1.0f},
        {0, 1, false, -1.0f, 0.0f, 0.0f},   {1, 50, true, 49.0f, 49.0f, 48.0f / 49.0f},
        {1, 50, true, 0.0f, 1.0f, 0.0f},    {1, 50, true, 2.5f, 2.0f, 1.0f / 49.0f}, // halves round to even
        {5, 5, false, 7.0f, 5.0f, 0.0f},                                             // an empty range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " to " + std::to_string(c.max) + " set " +
                     std::to_string(c.set));
        slider->SetWholeNumbers(c.whole);
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        // Comes last, because the range setters above pass through mixed ranges: between the third
        // and fourth case the slider briefly has both ends at 1.
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->Value(), c.value);
        EXPECT_FLOAT_EQ(slider->NormalizedValue(), c.normalized);
    }
}

TEST_F(SliderTest, NotifiesOnlyWhenTheValueChanges) {
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);
    // Lowers the value silently, so 0.2 is absent from the list, yet the next call is a change
    // from it to the clamped 1.
    slider->SetValueWithoutNotify(0.2f);
    slider->SetValue(3.0f);
    slider->SetMaxValue(0.8f); // re-clamps the value of 1
    EXPECT_EQ(changes, (std::vector<float>{0.5f, 1.0f, 0.8f}));
}

TEST_F(SliderTest, PlacesFillAndHandleFromTheValue) {
    struct Case {
        SliderDirection direction;
        // The fill runs from the starting side to the value, and the handle's anchors meet at the
        // value along the axis. Right to left, 0.25 lies at 1 - 0.25 = 0.75.
        Vector2 fillMin, fillMax, handleMin, handleMax;
    } cases[] = {
        {SliderDirection::LeftToRight, {0, 0}, {0.25f, 1}, {0.25f, 0}, {0.25f, 1}},
        {SliderDirection::RightToLeft, {0.75f, 0}, {1, 1}, {0.75f, 0}, {0.75f, 1}},
        {SliderDirection::BottomToTop, {0, 0}, {1, 0.25f}, {0, 0.25f}, {1, 0.25f}},
        {SliderDirection::TopToBottom, {0, 0.75f}, {1, 1}, {0, 0.75f}, {1, 0.75f}},
    };
    slider->SetValue(0.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        // The value was set once before the loop, so changing the direction must itself move both
        // rects.
        slider->SetDirection(c.direction);
        EXPECT_EQ(fill->AnchorMin(), c.fillMin);
        EXPECT_EQ(fill->AnchorMax(), c.fillMax);
        EXPECT_EQ(handle->AnchorMin(), c.handleMin);
        EXPECT_EQ(handle->AnchorMax(), c.handleMax);
    }

    // The progress bar of the race: position 1 of 50 shows 49 of 50, position 50 sits at the minimum.
    slider->SetDirection(SliderDirection::LeftToRight);
    slider->SetMinValue(1);
    slider->SetMaxValue(50);
    slider->SetValue(49);
    EXPECT_FLOAT_EQ(fill->Size().x, 800.0f * 48.0f / 49.0f);
    slider->SetValue(0);
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    EXPECT_FLOAT_EQ(fill->Size().x, 0);
}

TEST_F(SliderTest, AFilledImageFillTakesTheValue) {
    auto* image = fill->GetGameObject()->AddComponent<Image>();
    image->SetType(ImageType::Filled);
    image->SetFillMethod(ImageFillMethod::Horizontal);
    // The image was added after the fill was handed over, and the slider must still pass 0.6 on as
    // its fill amount instead of moving the anchor to 0.6.
    slider->SetValue(0.6f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.6f);
    EXPECT_EQ(fill->AnchorMax(), Vector2(1, 1)) << "the image covers the whole track";
}

} // namespace
} // namespace engine
