// The pointer's pictures: the finger that shows on a press, follows while held and turns back, fades and
// hides on release; and the hand cursor that trails the pointer and closes while pressed.
#include "ScreensTestSupport.h"

#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/screens/FingerUI.h"
#include "game/screens/HandUI.h"

#include <gtest/gtest.h>

#include <optional>

namespace screens_test {
namespace {

using Game::Scripts::FingerUI;
using Game::Scripts::HandUI;

// The helpers only feed events into the engine's input. The components react when a frame runs, so
// each test calls RunFrame or Advance before it looks at the result.
class PointerUITest : public ScreensTest {
protected:
    static void Press(engine::Vector2 at) {
        engine::Input::Feed(engine::PointerEvent{engine::PointerAction::Down, at});
    }
    static void MoveTo(engine::Vector2 at) {
        engine::Input::Feed(engine::PointerEvent{engine::PointerAction::Move, at});
    }
    static void Release() {
        // The release carries no position, so it cannot itself move the finger or the hand.
        engine::Input::Feed(engine::PointerEvent{engine::PointerAction::Up, std::nullopt});
    }
};

class FingerUITest : public PointerUITest {
protected:
    FingerUITest() {
        // The finger sits at the bottom-left corner of a screen canvas, so its anchored position is pixels.
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* fingerObject = engine::GameObject::Create("Finger", canvas->GetTransform());
        finger = &engine::RectTransform::Ensure(*fingerObject);
        finger->SetAnchorMin({0.0f, 0.0f});
        finger->SetAnchorMax({0.0f, 0.0f});
        image = fingerObject->AddComponent<engine::Image>();
        // A faint red that differs from white in both colour and alpha, so the white expected
        // after a press must have been written by the press.
        image->SetColor({1.0f, 0.0f, 0.0f, 0.2f});

        // The component sits on an object of its own. Hiding deactivates the finger's object, and
        // this one stays active to hear the next press.
        engine::GameObject* object = Inactive("FingerInput");
        auto* component = object->AddComponent<FingerUI>();
        SetField(*component, "_fingerTransform", engine::Ref<engine::RectTransform>(finger));
        SetField(*component, "_fingerSprite", engine::Ref<engine::Image>(image));
        SetField(*component, "_startRotationState", engine::Vector3(0.0f, 0.0f, 0.0f));
        SetField(*component, "_endRotationState", engine::Vector3(0.0f, 0.0f, 30.0f));
        // The times in the tests follow from these two values: after a release the finger turns
        // back for 0.2 s and then fades for 0.3 s, so it is gone after about 0.5 s.
        SetField(*component, "_rotationSmooth", 0.2f);
        SetField(*component, "_fadeSmooth", 0.3f);
        object->SetActive(true);
    }
    // The finger's turn about z, in -180 … 180.
    float Turn() const { return engine::Mathf::DeltaAngle(0.0f, finger->EulerAngles().z); }
    // Reads the object's own active flag, which is what hiding switches, and not the state
    // inherited from the canvas.
    bool Shown() const { return finger->GetGameObject()->ActiveSelf(); }

    engine::GameObject* canvas = nullptr;
    engine::RectTransform* finger = nullptr;
    engine::Image* image = nullptr;
};

TEST_F(FingerUITest, APressShowsTheFingerWhichFollowsThenTurnsBackFadesAndHides) {
    EXPECT_FALSE(Shown()) << "hidden from the start";

    Press({100.0f, 200.0f});
    RunFrame();
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(image->Color().Equals(engine::Color::White()));
    EXPECT_TRUE(Near(finger->AnchoredPosition(), {100.0f, 200.0f}));
    Advance(0.2);
    EXPECT_NEAR(Turn(), 30.0f, 1e-3f);

    MoveTo({300.0f, 500.0f});
    RunFrame();
    EXPECT_TRUE(Near(finger->AnchoredPosition(), {300.0f, 500.0f}));

    Release();
    RunFrame();
    // This move comes after the frame that handled the release, so it is a pointer moving with
    // nothing pressed.
    MoveTo({900.0f, 900.0f});
    Advance(0.2);
    EXPECT_TRUE(Near(finger->AnchoredPosition(), {300.0f, 500.0f})) << "a released finger stays";
    EXPECT_NEAR(Turn(), 0.0f, 1e-3f);
    EXPECT_TRUE(Shown());
    // Now 0.35 s after the release, about halfway through the fade, so alpha lies between its ends
    // of 1 and 0.5.
    Advance(0.15);
    EXPECT_GT(image->Color().a, 0.5f);
    EXPECT_LT(image->Color().a, 1.0f);
    // The total of 0.55 s passes the end of the fade at 0.5 s.
    Advance(0.2);
    EXPECT_FALSE(Shown());
    // The fade stops at half alpha; the finger disappears because its object is deactivated, not
    // because it becomes transparent.
    EXPECT_NEAR(image->Color().a, 0.5f, 1e-5f);
}

TEST_F(FingerUITest, APressDuringTheFadeKeepsTheFingerShown) {
    Press({10.0f, 10.0f});
    RunFrame();
    Release();
    RunFrame();
    Advance(0.3); // turned back, fading
    Press({20.0f, 20.0f});
    RunFrame();
    // One second is far longer than what was left of the old fade. If that fade were still
    // running, it would hide the finger or lower its alpha within this time.
    Advance(1.0);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(image->Color().Equals(engine::Color::White()));
    EXPECT_NEAR(Turn(), 30.0f, 1e-3f);
}

TEST_F(PointerUITest, TheHandTrailsThePointerAndClosesWhilePressed) {
    engine::Sprite opened;
    engine::Sprite closed;
    engine::GameObject* object = Inactive("Hand");
    auto* image = object->AddComponent<engine::Image>();
    auto* hand = object->AddComponent<HandUI>();
    SetField(*hand, "openedHand", engine::Ref<engine::Sprite>(&opened));
    SetField(*hand, "closedHand", engine::Ref<engine::Sprite>(&closed));
    SetField(*hand, "offSet", engine::Vector3(10.0f, -20.0f, 0.0f));
    object->SetActive(true);
    // The open picture is set on waking, before any frame has run.
    EXPECT_EQ(image->Sprite(), &opened);

    MoveTo({610.0f, 620.0f});
    RunFrame();
    // A sixtieth of a second closes a sixth of the way to the pointer plus the offset, (620, 600, 0).
    EXPECT_TRUE(Near(object->GetTransform()->Position(), {620.0f / 6.0f, 100.0f, 0.0f}));
    // When each frame covers a sixth of the remaining way, 120 frames leave (5/6)^120 of it, far
    // below the tolerance of 0.01.
    Advance(2.0);
    EXPECT_TRUE(Near(object->GetTransform()->Position(), {620.0f, 600.0f, 0.0f}, 0.01f));

    Press({610.0f, 620.0f});
    RunFrame();
    EXPECT_EQ(image->Sprite(), &closed);
    // A second frame without a new event shows that the picture follows the held state and not
    // just the moment of the press.
    RunFrame();
    EXPECT_EQ(image->Sprite(), &closed) << "closed while held";
    Release();
    RunFrame();
    EXPECT_EQ(image->Sprite(), &opened);

    // A long frame covers the whole way at once, never overshooting it.
    MoveTo({0.0f, 20.0f});
    // A sixth of the way per sixtieth of a second is a rate of 10 per second, so half a second
    // gives a factor of 5. It has to be limited to 1 for the hand to land on the target (0 + 10,
    // 20 - 20).
    RunFrame(0.5);
    EXPECT_TRUE(Near(object->GetTransform()->Position(), {10.0f, 0.0f, 0.0f}));
}

} // namespace
} // namespace screens_test
