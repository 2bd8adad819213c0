// The pointer picture: positions and deltas of a press, a drag and a release, swipe tests by axis,
// direction and threshold, coordinate conversions, the first frame after creation, keys, and the
// persistent "input" object.
#include "framework/core/common/Input.h"

#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector2;
using quorvel::Common::Runtime::Input;

// Feeds pointer and key events to the engine, runs a frame for them, and compares what the static
// queries then report. Positions come both in pixels and as fractions of the screen, with y
// growing upwards. Deltas, swipe deltas included, cover the last frame's move and not the whole
// drag, and swipes need a held pointer. Vectors are compared by component with a small tolerance
// because the fractions are rounded floats.
void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

// The default headless screen: 1080 x 1920 pixels.
class CommonInputTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        // The fractions expected below depend on the 1080 x 1920 default, so a size set by another
        // test must be undone first.
        engine::Screen::Reset();
        // The threshold is set through a static call and one test changes it, so each test starts
        // by restoring the default.
        Input::SetSwipeThreshold(Input::SWIPE_THRESHOLD);
        RunFrame(); // the "input" object wakes
    }

    // One event and one frame per call, so the queries that follow describe just that event.
    void Pointer(engine::PointerAction action, Vector2 position) {
        engine::Input::Feed(engine::PointerEvent{action, position, 0});
        RunFrame();
    }
};

TEST_F(CommonInputTest, PressDragAndReleaseDescribeTheMoves) {
    Pointer(engine::PointerAction::Down, {540, 960});
    ExpectNear(Input::PointerPosition(), {0.5f, 0.5f});
    ExpectNear(Input::PointerOffsetFromCenter(), {0, 0});
    ExpectNear(Input::PointerSwipeDelta(), {0, 0}); // a press starts the swipe
    EXPECT_TRUE(Input::PointerPressed());
    // Already true once the press's own frame has run; no second frame is needed.
    EXPECT_TRUE(Input::PointerPressedLastFrame());

    Pointer(engine::PointerAction::Move, {648, 768});
    // 108 of 1080 pixels is 0.1 of the width, and -192 of 1920 is -0.1 of the height.
    ExpectNear(Input::PointerDelta(), {0.1f, -0.1f});
    ExpectNear(Input::PointerScreenDelta(), {108, -192});
    ExpectNear(Input::PointerSwipeDelta(), {0.1f, -0.1f});
    ExpectNear(Input::PointerSwipeScreenDelta(), {108, -192});
    // Between frames the last position has already caught up with the current one, so subtracting
    // the two gives zero. The move has to be read from PointerDelta.
    ExpectNear(Input::LastPointerPosition(), Input::PointerPosition()); // after the update
    ExpectNear(Input::LastPointerScreenPosition(), {648, 768});
    // The offset runs from -1 to 1 across the screen: 648 / 1080 = 0.6, and (0.6 - 0.5) * 2 = 0.2.
    ExpectNear(Input::PointerOffsetFromCenter(), {0.2f, -0.2f});
    EXPECT_TRUE(Input::PointerPressing());

    RunFrame(); // held still
    ExpectNear(Input::PointerDelta(), {0, 0});
    // The pointer is still 0.1 away from where it was pressed, yet the swipe is zero, because it
    // is measured from the previous frame.
    ExpectNear(Input::PointerSwipeDelta(), {0, 0});

    Pointer(engine::PointerAction::Up, {648, 768});
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_FALSE(Input::PointerPressedLastFrame());
    ExpectNear(Input::PointerSwipeDelta(), {0, 0});
    ExpectNear(Input::PointerSwipeScreenDelta(), {0, 0});
}

struct SwipeCase {
    const char* name;
    Vector2 move; // pixels, from the screen's centre
    float threshold;
    // The expected answer of every swipe query, so that a move along one axis also shows that the
    // queries of the other stay false.
    bool horizontal, vertical, left, right, up, bottom;
};

class CommonInputSwipeTest : public CommonInputTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(CommonInputSwipeTest, TestsByAxisDirectionAndThreshold) {
    const SwipeCase& c = GetParam();
    // The press starts the swipe, and the single move after it becomes the whole swipe delta of
    // that frame.
    Pointer(engine::PointerAction::Down, {540, 960});
    Pointer(engine::PointerAction::Move, Vector2(540, 960) + c.move);
    EXPECT_EQ(Input::HorizontalSwipe(c.threshold), c.horizontal);
    EXPECT_EQ(Input::VerticalSwipe(c.threshold), c.vertical);
    EXPECT_EQ(Input::LeftSwipe(c.threshold), c.left);
    EXPECT_EQ(Input::RightSwipe(c.threshold), c.right);
    EXPECT_EQ(Input::UpSwipe(c.threshold), c.up);
    EXPECT_EQ(Input::BottomSwipe(c.threshold), c.bottom);
}

// Moves are divided by 1080 across and 1920 up. "BelowThreshold" is 5 / 1080, about 0.0046, under
// 0.01. "NegativeThreshold" is 1 / 1080, about 0.0009, which is enough once the threshold is 0.
INSTANTIATE_TEST_SUITE_P(
    Moves, CommonInputSwipeTest,
    ::testing::Values(
        // 0.05 of the width to the right; 0.1 of the height down.
        SwipeCase{"Right", {54, 0}, 0.01f, true, false, false, true, false, false},
        SwipeCase{"Down", {0, -192}, 0.01f, false, true, false, false, false, true},
        SwipeCase{"UpLeft", {-108, 192}, 0.01f, true, true, true, false, true, false},
        SwipeCase{"BelowThreshold", {5, 0}, 0.01f, false, false, false, false, false, false},
        // A threshold above 1 is clamped in the axis test but not in the direction tests, so a move of
        // more than the screen's width to the right counts as a left swipe.
        SwipeCase{"ThresholdAboveOne", {1200, 0}, 3.0f, true, false, true, false, false, false},
        // A negative threshold is clamped to 0: any move along the axis swipes.
        SwipeCase{"NegativeThreshold", {1, 0}, -1.0f, true, false, false, true, false, false}),
    [](const ::testing::TestParamInfo<SwipeCase>& info) { return std::string(info.param.name); });

TEST_F(CommonInputTest, NoSwipeWithoutAHeldPointerOrWithTheDefaultThreshold) {
    Pointer(engine::PointerAction::Move, {900, 960});
    EXPECT_FALSE(Input::HorizontalSwipe()) << "a hovering mouse does not swipe";
    Pointer(engine::PointerAction::Down, {540, 960});
    Pointer(engine::PointerAction::Move, {556, 960}); // 0.0148 of the width
    EXPECT_TRUE(Input::RightSwipe());
    // No frame runs between the two checks. The threshold is applied when the query is made, so
    // the same 0.0148 move stops counting at once.
    Input::SetSwipeThreshold(0.02f);
    EXPECT_FALSE(Input::RightSwipe());
    EXPECT_FLOAT_EQ(Input::SwipeThreshold(), 0.02f);
}

TEST_F(CommonInputTest, ConversionsUseTheScreenSize) {
    engine::Screen::SetSize(800, 400);
    // The conversions use the size just set: 200 / 800 and 100 / 400 are both 0.25.
    ExpectNear(Input::ScreenPointToViewport({200, 100}), {0.25f, 0.25f});
    ExpectNear(Input::ViewportPointToScreen({0.5f, 1.0f}), {400, 400});
    // Two opposite corners give the ends of the offset's range, -1 and 1 on both axes.
    Pointer(engine::PointerAction::Move, {0, 0});
    ExpectNear(Input::PointerOffsetFromCenter(), {-1, -1});
    Pointer(engine::PointerAction::Move, {800, 400});
    ExpectNear(Input::PointerOffsetFromCenter(), {1, 1});
    ExpectNear(Input::PointerScreenPosition(), {800, 400});
    engine::Screen::Reset();
}

TEST(CommonInputFirstUseTest, TheFirstFrameMeasuresFromWhereThePointerWas) {
    // A bare host is used here because the fixture's SetUp already calls Input, and this test
    // needs the state before the first use.
    engine::test::TestHost host;
    engine::Input::Feed(engine::PointerEvent{engine::PointerAction::Move, Vector2(540, 960), 0});
    host.RunFrame();
    ASSERT_EQ(engine::GameObject::Find("input"), nullptr) << "made on first use only";
    // Called for its side effect of making the "input" object; the result is not needed.
    Input::PointerDelta();
    engine::GameObject* object = engine::GameObject::Find("input");
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->GetScene().IsPersistent());
    host.RunFrame();
    ExpectNear(Input::PointerPosition(), {0.5f, 0.5f});
    // Measured from the origin, the first delta would be (0.5, 0.5), a jump that no pointer made.
    ExpectNear(Input::PointerDelta(), {0, 0});
    EXPECT_EQ(Input::GetEngine(), object->GetComponent<Input::Engine>());
}

TEST_F(CommonInputTest, KeysFollowTheEngine) {
    engine::Input::Feed(engine::KeyEvent{engine::KeyCode::Space, true});
    RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(engine::KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(engine::KeyCode::Space));
    // No new event is fed, so the key counts as held, but its press belonged to the frame before.
    RunFrame();
    EXPECT_FALSE(Input::GetKeyDown(engine::KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(engine::KeyCode::Space));
    engine::Input::Feed(engine::KeyEvent{engine::KeyCode::Space, false});
    RunFrame();
    EXPECT_TRUE(Input::GetKeyUp(engine::KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(engine::KeyCode::Space));
}

} // namespace
