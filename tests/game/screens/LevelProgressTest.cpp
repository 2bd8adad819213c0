// The race progress bar: its range (following each level's number of positions while the interface
// stays loaded), where each position puts it (the last position rests at the minimum), the slide and the
// handle's pulse, and the position text.
#include "ScreensTestSupport.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/screens/LevelProgress.h"

#include <gtest/gtest.h>

namespace screens_test {
namespace {

using Game::Scripts::LevelProgress;

// The bar is wired while inactive. Each test first writes the count and the position without
// notifying, and SetActive(true) then makes the component read them, as when the interface opens
// in a race.
class LevelProgressTest : public ScreensTest {
protected:
    LevelProgressTest() {
        bar = Inactive("Progress");
        slider = bar->AddComponent<engine::Slider>();
        // The handle is given to the slider and not to LevelProgress, so the component has to
        // reach it through the slider to pulse it.
        handle = &engine::RectTransform::Ensure(*engine::GameObject::Create("Handle", bar->GetTransform()));
        slider->SetHandleRect(handle);
        text = MakeText("Place", bar);
        progress = bar->AddComponent<LevelProgress>();
        SetField(*progress, "_slider", engine::Ref<engine::Slider>(slider));
        SetField(*progress, "_enemyMaxCount", Property<int>(&enemyMaxCount));
        SetField(*progress, "_playerNumber", Property<int>(&playerNumber));
        SetField(*progress, "_numberText", engine::Ref<engine::Text>(text));
    }

    engine::GameObject* bar = nullptr;
    engine::Slider* slider = nullptr;
    engine::RectTransform* handle = nullptr;
    engine::Text* text = nullptr;
    LevelProgress* progress = nullptr;
};

// The value is count minus position, but not below 1: with 50 positions, first place gives 49,
// place 25 gives 25, and place 50 gives 0, raised to 1. The maximum of 50 is never reached.
TEST_F(LevelProgressTest, EachPositionPutsTheBarAtTheRivalsBehind) {
    enemyMaxCount.SetValueWithoutNotify(50);
    playerNumber.SetValueWithoutNotify(50);
    bar->SetActive(true);
    EXPECT_EQ(slider->MinValue(), 1.0f);
    EXPECT_EQ(slider->MaxValue(), 50.0f);
    Advance(0.2);
    EXPECT_EQ(slider->Value(), 1.0f) << "50 - 50 = 0 is below the minimum";
    EXPECT_EQ(text->GetText(), "50th");

    struct Case {
        int position;
        float value;
        const char* shown;
    };
    for (const Case& c : {Case{1, 49.0f, "1th"}, Case{25, 25.0f, "25th"}, Case{2, 48.0f, "2th"}}) {
        playerNumber.SetValue(c.position);
        // Read before time advances: the text changes with the position at once, while the bar
        // takes 0.2 seconds to arrive.
        EXPECT_EQ(text->GetText(), c.shown);
        Advance(0.2);
        EXPECT_FLOAT_EQ(slider->Value(), c.value) << c.position;
    }
}

TEST_F(LevelProgressTest, TheBarSlidesFromWhereItIsAndTheHandlePulses) {
    enemyMaxCount.SetValueWithoutNotify(50);
    playerNumber.SetValueWithoutNotify(40);
    bar->SetActive(true);
    // Long enough for the opening slide and its pulse, 0.2 seconds up and 0.2 back, so the test
    // starts from a handle at rest.
    Advance(0.4);
    ASSERT_FLOAT_EQ(slider->Value(), 10.0f);
    EXPECT_EQ(handle->LocalScale(), engine::Vector3::One());

    playerNumber.SetValue(10);
    Advance(0.1);
    // Halfway through the slide from 10 to 40, just the bounds are checked, so the test does not
    // depend on the easing.
    EXPECT_GT(slider->Value(), 10.0f);
    EXPECT_LT(slider->Value(), 40.0f);
    EXPECT_GT(handle->LocalScale().x, 1.0f);
    Advance(0.1);
    EXPECT_FLOAT_EQ(slider->Value(), 40.0f);
    // The pulse peaks at 1.2 as the slide ends and is back at 1 after another 0.2 seconds.
    EXPECT_EQ(handle->LocalScale(), engine::Vector3::One() * 1.2f);
    Advance(0.2);
    EXPECT_EQ(handle->LocalScale(), engine::Vector3::One());
}

TEST_F(LevelProgressTest, ADisabledBarStopsAndHearsNoMore) {
    enemyMaxCount.SetValueWithoutNotify(50);
    playerNumber.SetValueWithoutNotify(50);
    bar->SetActive(true);
    Advance(0.2);
    playerNumber.SetValue(1);
    // Half of the slide time, so the bar is stopped between 1 and 49 and a slide that went on
    // would change the value.
    Advance(0.1);
    progress->SetEnabled(false);
    const float stopped = slider->Value();
    Advance(0.3);
    EXPECT_EQ(slider->Value(), stopped) << "the slide was killed";
    playerNumber.SetValue(30);
    EXPECT_EQ(text->GetText(), "1th");
    // The text alone could stay the same for another reason; a count of 0 shows that the
    // subscription itself is gone.
    EXPECT_EQ(playerNumber.ValueChanged().Count(), 0u);
}

TEST_F(LevelProgressTest, ALevelWithFewerPositionsMovesTheRangeAndTheBar) {
    // The first level: ten positions, won.
    enemyMaxCount.SetValueWithoutNotify(10);
    playerNumber.SetValueWithoutNotify(10);
    bar->SetActive(true);
    playerNumber.SetValue(1);
    Advance(0.2);
    ASSERT_FLOAT_EQ(slider->Value(), 9.0f);

    // The next level wakes with six: the count is written first, the player's position after it.
    enemyMaxCount.SetValue(6);
    EXPECT_EQ(slider->MaxValue(), 6.0f);
    EXPECT_EQ(slider->MinValue(), 1.0f);
    Advance(0.2);
    EXPECT_FLOAT_EQ(slider->Value(), 5.0f) << "first place again, of six: 6 - 1";

    struct Case {
        int position;
        float value;
    };
    // For six positions: 6 - 6 = 0 is raised to 1, then 6 - 4 = 2, 6 - 2 = 4 and 6 - 1 = 5.
    for (const Case& c : {Case{6, 1.0f}, Case{4, 2.0f}, Case{2, 4.0f}, Case{1, 5.0f}}) {
        playerNumber.SetValue(c.position);
        Advance(0.2);
        EXPECT_FLOAT_EQ(slider->Value(), c.value) << "position " << c.position << " of 6";
    }
}

TEST_F(LevelProgressTest, TheCountIsHeardOnlyWhileEnabledAndReadAgainOnEnable) {
    enemyMaxCount.SetValueWithoutNotify(10);
    playerNumber.SetValueWithoutNotify(4);
    bar->SetActive(true);
    // Repeated because a subscription left behind would add up: the count would read 2 or more in
    // a later round.
    for (int round = 0; round < 3; ++round) {
        progress->SetEnabled(false);
        EXPECT_EQ(enemyMaxCount.ValueChanged().Count(), 0u);
        progress->SetEnabled(true);
        EXPECT_EQ(enemyMaxCount.ValueChanged().Count(), 1u);
    }

    progress->SetEnabled(false);
    // Written with notification while nobody listens, so the maximum stays at 10 until enabling
    // reads the count again.
    enemyMaxCount.SetValue(8);
    EXPECT_EQ(slider->MaxValue(), 10.0f);
    progress->SetEnabled(true);
    EXPECT_EQ(slider->MaxValue(), 8.0f);
    Advance(0.2);
    EXPECT_FLOAT_EQ(slider->Value(), 4.0f) << "8 - 4";
}

} // namespace
} // namespace screens_test
