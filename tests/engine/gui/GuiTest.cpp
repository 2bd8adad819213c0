// The immediate-mode gui: commands recorded per frame with their styles, a button clicked through the
// previous frame's rectangles and answered in the frame of the release, presses that end elsewhere,
// disabled controls, overlapping buttons and calls outside a gui hook.
#include "engine/gui/Gui.h"

#include "engine/app/Screen.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GuiFrame.h"
#include "engine/input/Input.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// A column of controls like a debug overlay's: two buttons and a label, with styles of font size 36.
class DebugColumn : public Component {
public:
    // The order of the calls fixes the order of the recorded commands: "Load next" is 0, "Reload"
    // is 1 and the label is 2. The tests index them that way.
    void OnGui() override {
        // The style is a copy, so the larger font size does not reach the shared skin.
        GuiStyle button = Gui::Skin().button;
        button.fontSize = 36;
        GuiStyle label = Gui::Skin().label;
        label.fontSize = 36;
        // The rectangle moves down before each control, so the rows start at y 160, 270 and 380.
        // Each is 100 high with a gap of 10, and x runs from 50 to 850.
        Rect rect(50, 50, 800, 100);
        rect.SetY(rect.Y() + 110);
        if (Gui::Button(rect, "Load next", button)) {
            clicked.push_back("Load next");
        }
        rect.SetY(rect.Y() + 110);
        // The switch applies to the controls that come after it, so it has to be turned on again
        // before the label.
        Gui::SetEnabled(reloadEnabled);
        if (Gui::Button(rect, "Reload", button)) {
            clicked.push_back("Reload");
        }
        Gui::SetEnabled(true);
        rect.SetY(rect.Y() + 110);
        Gui::Label(rect, "Loaded level scene: " + scene, label);
    }

    // One entry for each time a button answered true, which also shows a click that is answered
    // twice.
    std::vector<std::string> clicked;
    std::string scene = "Level 1";
    bool reloadEnabled = true;
};

class GuiTest : public test::EngineTest {
protected:
    // One frame runs before each test because a press is matched against rectangles that an
    // earlier frame recorded. Without it the first press would find no button.
    void SetUp() override {
        Screen::Reset();
        column = GameObject::Create("Debug")->AddComponent<DebugColumn>();
        RunFrame();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Screen::Reset();
    }

    // The screen point (origin bottom-left) of a gui point (origin top-left).
    static Vector2 OnScreen(float x, float y) { return GuiFrame::GuiToScreenPoint({x, y}); }
    // Feeding alone changes nothing yet; the frame that follows delivers the event and runs the
    // gui hook.
    void Press(Vector2 at) {
        Input::Feed(PointerEvent{PointerAction::Down, at, 0});
        RunFrame();
    }
    // A click is answered during the frame run here, so `clicked` can be checked right after the
    // call.
    void Release(Vector2 at) {
        Input::Feed(PointerEvent{PointerAction::Up, at, 0});
        RunFrame();
    }

    // Belongs to its game object, not to the fixture.
    DebugColumn* column = nullptr;
};

TEST_F(GuiTest, RecordsEachFramesCommands) {
    // The reference is kept over the next frame and read again below, so the frame has to refill
    // the same list and not hand out a new one.
    const auto& commands = GuiFrame::Current().Commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].kind, GuiCommandKind::Button);
    EXPECT_EQ(commands[0].rect, Rect(50, 160, 800, 100));
    EXPECT_EQ(commands[0].text, "Load next");
    EXPECT_EQ(commands[0].id, 0);
    EXPECT_EQ(commands[1].id, 1);
    EXPECT_EQ(commands[2].kind, GuiCommandKind::Label);
    EXPECT_EQ(commands[2].rect, Rect(50, 380, 800, 100));
    EXPECT_EQ(commands[2].text, "Loaded level scene: Level 1");
    EXPECT_EQ(commands[2].style.fontSize, 36);
    EXPECT_EQ(commands[2].style.alignment, Gui::Skin().label.alignment);

    // The hook builds the label's text anew in each frame, so the change shows after one more
    // frame.
    column->scene = "Level 2";
    RunFrame();
    ASSERT_EQ(commands.size(), 3u) << "a frame replaces the previous frame's commands";
    EXPECT_EQ(commands[2].text, "Loaded level scene: Level 2");
}

TEST_F(GuiTest, AButtonIsClickedInTheFrameOfTheRelease) {
    Press(OnScreen(100, 300)); // on "Reload" (y 270 … 370)
    // The press alone is no click; it only marks the button as pressed.
    EXPECT_TRUE(column->clicked.empty());
    EXPECT_TRUE(GuiFrame::Current().Commands()[1].pressed);
    EXPECT_TRUE(GuiFrame::Current().Commands()[1].hovered);
    // Another point inside the same rectangle: the release need not hit the exact spot of the
    // press.
    Release(OnScreen(120, 310));
    EXPECT_EQ(column->clicked, std::vector<std::string>{"Reload"});
    RunFrame();
    EXPECT_EQ(column->clicked, std::vector<std::string>{"Reload"}) << "answered once";
}

TEST_F(GuiTest, APressThatEndsElsewhereClicksNothing) {
    Press(OnScreen(100, 300));
    // The move gets a frame of its own, so the pointer is already over "Load next" (y 160 to 260)
    // when the release comes.
    Input::Feed(PointerEvent{PointerAction::Move, OnScreen(100, 200), 0});
    RunFrame();
    Release(OnScreen(100, 200)); // over "Load next", which was not pressed
    Press(OnScreen(900, 300));   // beside the column
    // The reverse case: the release lands on "Reload", but the press began at x 900, beyond the
    // right edge at 850.
    Release(OnScreen(100, 300));
    EXPECT_TRUE(column->clicked.empty());
}

TEST_F(GuiTest, ADisabledButtonIsNeverClicked) {
    column->reloadEnabled = false;
    // The disabled state has to be recorded by a frame before the press can meet it.
    RunFrame();
    EXPECT_FALSE(GuiFrame::Current().Commands()[1].enabled);
    // A disabled button does not count as hit, even with the point inside its rectangle.
    EXPECT_FALSE(GuiFrame::Current().HitTest(OnScreen(100, 300)));
    Press(OnScreen(100, 300));
    Release(OnScreen(100, 300));
    EXPECT_TRUE(column->clicked.empty());
    EXPECT_TRUE(GuiFrame::Current().Commands()[2].enabled) << "enabled again after SetEnabled(true)";
}

// Two buttons that share the square from 100 to 200 on both axes. The one underneath is called
// first, so it must not take a click meant for the later one.
class Overlapping : public Component {
public:
    void OnGui() override {
        if (Gui::Button(Rect(0, 0, 200, 200), "under")) {
            clicked.push_back("under");
        }
        if (Gui::Button(Rect(100, 100, 200, 200), "over")) {
            clicked.push_back("over");
        }
    }
    std::vector<std::string> clicked;
};

TEST_F(GuiTest, TheLaterButtonIsOnTop) {
    // Takes the column's controls out, leaving just the two overlapping buttons.
    column->SetEnabled(false);
    auto* overlapping = GameObject::Create("Overlapping")->AddComponent<Overlapping>();
    RunFrame();
    // The point (150, 150) lies in both rectangles and only "over" may answer; (50, 50) lies in
    // "under" alone. The expected list therefore shows one answer for each click.
    Press(OnScreen(150, 150));
    Release(OnScreen(150, 150));
    Press(OnScreen(50, 50));
    Release(OnScreen(50, 50));
    EXPECT_EQ(overlapping->clicked, (std::vector<std::string>{"over", "under"}));
}

TEST_F(GuiTest, CallsOutsideAGuiHookAreRefused) {
    // The test body runs between frames, when no gui pass is open to record the call.
    EXPECT_THROW(Gui::Label(Rect(0, 0, 10, 10), "x"), InvalidOperationException);
    EXPECT_THROW(Gui::Button(Rect(0, 0, 10, 10), "x"), InvalidOperationException);
    EXPECT_FALSE(GuiFrame::Current().InPass());
}

} // namespace
} // namespace engine
