// SDL events into the engine, pushed with SDL_PushEvent into the backend's event pump: a press on a
// canvas button lands on it at several window sizes and after a resize, keys, touches, the Ctrl-click
// multi-touch, and the window's focus, minimise and close as application focus, pause and quit.
#include "BackendTestSupport.h"

#include "engine/backend/sdl/SdlInput.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#if __has_include("engine/uitk/Document.h")
// Both outcomes of the check define the macro, so a plain #if further down picks the element-tree
// test and the rest builds without that module.
#define QV_TEST_UITK 1
#include "engine/uitk/Document.h"
#include "engine/uitk/Label.h"
#include "engine/uitk/ScrollView.h"
#else
#define QV_TEST_UITK 0
#endif

namespace engine::test {
namespace {

// Queues one button event in window points, with y running down from the top. SDL copies the
// event, so the local may go. Nothing reaches the engine until the next Frame() pumps the queue. A
// failed ASSERT leaves only this helper, and the calling test runs on.
void PushMouseButton(std::uint32_t window, Vector2 at, bool down, std::uint8_t button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = window;
    event.button.which = 0;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    // The cast drops the fraction, so a target can shift by almost one point. Tests should aim
    // further than that from an edge.
    event.button.x = static_cast<Sint32>(at.x);
    event.button.y = static_cast<Sint32>(at.y);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Posts only the notice. SDL's real window is not minimised, closed or unfocused by it.
void PushWindowEvent(std::uint32_t window, SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window;
    event.window.event = static_cast<Uint8>(what);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushKey(std::uint32_t window, SDL_Keycode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = window;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Only the key code is filled in. The scancode stays zero, so the engine has to tell keys
    // apart by keysym.sym.
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// x and y are fractions of the window from its top-left corner, 0 to 1, as SDL reports touches,
// and not points as for the mouse.
void PushFinger(std::uint32_t window, SDL_FingerID finger, Uint32 type, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.windowID = window;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class SdlInputTest : public SdlBackendTest {
protected:
    // The base class sets up first because the scene and the frame need its backend. The frame at
    // the end lays out the canvas, so tests can ask for screen rectangles at once.
    void SetUp() override {
        SdlBackendTest::SetUp();
        // SDL keeps the modifier state for the whole process. A Ctrl left over from another test
        // would turn plain clicks into several touches.
        SDL_SetModState(KMOD_NONE);
        scene.Build();
        Frame();
    }
    void TearDown() override {
        SDL_SetModState(KMOD_NONE);
        SdlBackendTest::TearDown();
    }

    // The window point over the middle of a canvas rectangle.
    Vector2 WindowPointOver(const RectTransform& rect) const {
        // ScreenRect counts from the bottom-left and SDL events from the top-left. The backend's
        // own router converts, so the point follows the current window size.
        return backend->InputRouter().ToWindow(ScreenRect(rect).Center());
    }
    // A left click at a window point: press in one frame, release in the next.
    void Click(Vector2 window) {
        // Each half of the click gets its own frame, so the engine sees the button held at the end
        // of one frame before it sees it released.
        PushMouseButton(backend->WindowId(), window, true);
        Frame();
        PushMouseButton(backend->WindowId(), window, false);
        Frame();
    }
    const RectTransform& ButtonRect() const {
        return scene.button->GetGameObject()->GetComponent<Image>()->GetRectTransform();
    }

    TestScene scene;
};

struct WindowSize {
    int width;
    int height;
};

class SdlInputSizeTest : public SdlInputTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    // GoogleTest sets the parameter before it builds the fixture, so GetParam() already works when
    // the options are asked for during set-up.
    SdlBackendOptions Options() const override {
        return OffscreenOptions(GetParam().width, GetParam().height);
    }
};

TEST_P(SdlInputSizeTest, APressOnTheButtonClicksItAndAPressBesideItDoesNot) {
    EXPECT_EQ(Screen::Width(), GetParam().width);
    EXPECT_EQ(Screen::Height(), GetParam().height);
    const Vector2 over = WindowPointOver(ButtonRect());
    Click(over);
    EXPECT_EQ(scene.clicks, 1);

    // Just past the button's right edge: the press reaches no button.
    const Rect button = ScreenRect(ButtonRect());
    // Four pixels leave room for the fraction lost in PushMouseButton. The counter is never reset,
    // so a count still at 1 means this second click added nothing.
    Click(backend->InputRouter().ToWindow({button.XMax() + 4.0f, button.Center().y}));
    EXPECT_EQ(scene.clicks, 1);
}

// A tall window, the same shape at twice the size, a wide one and a square one, so that the canvas
// scale and the button's place differ between cases.
INSTANTIATE_TEST_SUITE_P(Windows, SdlInputSizeTest,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{1080, 1920}, WindowSize{960, 540},
                                           WindowSize{700, 700}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             // Gives names such as 540x960. GoogleTest accepts only letters,
                             // digits and underscores here, and each name must be unique.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST_F(SdlInputTest, AfterAResizeThePressLandsOnTheButtonAtItsNewPlace) {
    const Vector2 before = WindowPointOver(ButtonRect());
    backend->SetWindowSize(800, 600);
    // The new size has to go through a frame before the layout is read again. Otherwise the point
    // below would come from the old rectangle.
    Frame();
    EXPECT_EQ(Screen::Width(), 800);
    EXPECT_EQ(Screen::Height(), 600);
    const Vector2 after = WindowPointOver(ButtonRect());
    // Shows that the resize really moved the button. If it stayed put, a click mapped with the old
    // size could land on it as well.
    EXPECT_GT((after - before).Magnitude(), 10.0f);
    Click(after);
    EXPECT_EQ(scene.clicks, 1);
}

TEST_F(SdlInputTest, MousePositionsArriveFromTheBottomLeft) {
    // The y of 10 points down becomes 960 - 10 = 950 up from the bottom. SDL's right button is the
    // engine's button 1, and the left one must stay untouched.
    PushMouseButton(backend->WindowId(), {100.0f, 10.0f}, true, SDL_BUTTON_RIGHT);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::PointerPosition(), Vector2(100.0f, 950.0f));
}

TEST_F(SdlInputTest, KeysReachTheEngineWithItsKeyCodes) {
    PushKey(backend->WindowId(), SDLK_ESCAPE, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    // The release goes into a frame of its own, because down and up are reported for the frame in
    // which they happen.
    PushKey(backend->WindowId(), SDLK_ESCAPE, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

// MapKey is static and needs neither a window nor a backend. A key without an engine counterpart
// gives an empty optional, as Caps Lock and the exclamation mark show.
TEST(SdlInputKeys, MapsSdlKeysToEngineKeys) {
    const std::pair<SDL_Keycode, std::optional<KeyCode>> cases[] = {
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_a, KeyCode::A},
        {SDLK_z, KeyCode::Z},
        {SDLK_1, KeyCode::Alpha1},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_BACKQUOTE, KeyCode::BackQuote},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_F5, KeyCode::F5},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_RCTRL, KeyCode::RightControl},
        {SDLK_LGUI, KeyCode::LeftCommand},
        {SDLK_CAPSLOCK, std::nullopt},
        {SDLK_EXCLAIM, std::nullopt},
    };
    for (const auto& [sdl, engine] : cases) {
        EXPECT_EQ(SdlInput::MapKey(sdl), engine) << SDL_GetKeyName(sdl);
    }
}

// SDL's identities 9001 and 42 become 0 and 1 in the order the fingers went down. Positions scale
// to 540 x 960 and flip: (0.75, 0.25) gives 0.75 * 540 = 405 and (1 - 0.25) * 960 = 720.
TEST_F(SdlInputTest, TouchesBecomeFingersWithSmallIdentities) {
    PushFinger(backend->WindowId(), 9001, SDL_FINGERDOWN, 0.25f, 0.5f);
    PushFinger(backend->WindowId(), 42, SDL_FINGERDOWN, 0.75f, 0.25f);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).FingerId(), 0);
    EXPECT_EQ(Input::GetTouch(0).Position(), Vector2(135.0f, 480.0f));
    EXPECT_EQ(Input::GetTouch(1).FingerId(), 1);
    EXPECT_EQ(Input::GetTouch(1).Position(), Vector2(405.0f, 720.0f));
    // The first finger is the pointer.
    EXPECT_TRUE(Input::PointerPressed());

    PushFinger(backend->WindowId(), 9001, SDL_FINGERUP, 0.25f, 0.5f);
    Frame();
    // A lifted finger is still listed for one frame with the phase Ended and is gone in the next.
    // The other finger stays listed although no new event arrives for it.
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).Phase(), TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 1);
}

// One click with Ctrl held becomes three touches 80 pixels apart, with the middle one under the
// mouse: x is 190, 270 and 350. The height of 480 is half the window, so the flip leaves it
// unchanged.
TEST_F(SdlInputTest, CtrlClickPutsSeveralFingersDown) {
    SDL_SetModState(KMOD_LCTRL);
    PushMouseButton(backend->WindowId(), {270.0f, 480.0f}, true);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 3);
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(Input::GetTouch(f).Phase(), TouchPhase::Began);
        EXPECT_EQ(Input::GetTouch(f).Position(), Vector2(190.0f + 80.0f * static_cast<float>(f), 480.0f));
    }
    PushMouseButton(backend->WindowId(), {270.0f, 480.0f}, false);
    Frame();
    for (const Touch& touch : Input::Touches()) {
        EXPECT_EQ(touch.Phase(), TouchPhase::Ended);
    }
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

// The events are pushed in order before a single frame, and the three flags are what the
// application must report after it.
struct WindowEventCase {
    const char* name;
    std::vector<SDL_WindowEventID> events;
    bool focus;
    bool paused;
    bool quitting;
};

class SdlWindowEventTest : public SdlInputTest, public ::testing::WithParamInterface<WindowEventCase> {};

TEST_P(SdlWindowEventTest, BecomeApplicationState) {
    for (const SDL_WindowEventID event : GetParam().events) {
        PushWindowEvent(backend->WindowId(), event);
    }
    Frame();
    EXPECT_EQ(Application::HasFocus(), GetParam().focus);
    EXPECT_EQ(Application::IsPaused(), GetParam().paused);
    EXPECT_EQ(Application::IsQuitting(), GetParam().quitting);
}

// Focus and pause are separate: losing the focus does not pause, and minimising pauses but leaves
// the focus flag set. The two-event cases show that the later event undoes the earlier one within
// the same frame.
INSTANTIATE_TEST_SUITE_P(
    Window, SdlWindowEventTest,
    ::testing::Values(
        WindowEventCase{"FocusLost", {SDL_WINDOWEVENT_FOCUS_LOST}, false, false, false},
        WindowEventCase{
            "FocusBack", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, true, false, false},
        WindowEventCase{"Minimised", {SDL_WINDOWEVENT_MINIMIZED}, true, true, false},
        WindowEventCase{
            "Restored", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, true, false, false},
        WindowEventCase{"Closed", {SDL_WINDOWEVENT_CLOSE}, true, false, true}),
    [](const ::testing::TestParamInfo<WindowEventCase>& info) { return std::string(info.param.name); });

// No key-up or button-up is pushed, so the release can come only from the loss of focus. The
// checks wait for two frames, which lets the frame that handles the event pass first.
TEST_F(SdlInputTest, LosingTheFocusReleasesWhatIsHeld) {
    PushKey(backend->WindowId(), SDLK_SPACE, true);
    PushMouseButton(backend->WindowId(), {10.0f, 10.0f}, true);
    Frame();
    ASSERT_TRUE(Input::GetKey(KeyCode::Space));
    ASSERT_TRUE(Input::PointerHeld());
    PushWindowEvent(backend->WindowId(), SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::PointerHeld());
}

#if QV_TEST_UITK
TEST_F(SdlInputTest, TheWheelScrollsTheElementTreeUnderThePointer) {
    auto* document = GameObject::Create("Panel")->AddComponent<uitk::Document>();
    auto* view = document->Root()->AddNew<uitk::ScrollView>();
    view->SetInlineStyle(uitk::StyleDeclarations::Parse(
        R"({"position": "absolute", "left": 0, "top": 0, "width": 600, "height": 400})"));
    // Thirty rows of 80 ask for 2400 units in a view 400 high, so there is something to scroll.
    for (int row = 0; row < 30; ++row) {
        view->AddNew<uitk::Label>("Row " + std::to_string(row))
            ->SetInlineStyle(uitk::StyleDeclarations::Parse(R"({"height": 80})"));
    }
    Frame();
    // The wheel event below is given no position, so this motion has to come first to place the
    // pointer over the view.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = backend->WindowId();
    motion.motion.x = 100;
    motion.motion.y = 100;
    ASSERT_EQ(SDL_PushEvent(&motion), 1);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = backend->WindowId();
    // A negative y means the wheel turns towards the user, which must raise the offset. Both the
    // whole and the precise amount are set, so the result does not depend on which one is read.
    wheel.wheel.y = -2;
    wheel.wheel.preciseY = -2.0f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    ASSERT_EQ(SDL_PushEvent(&wheel), 1);
    Frame();
    Frame();
    EXPECT_GT(view->ScrollOffset().y, 0.0f);
}
#endif

// On a display of twice the density a window point covers 2 x 2 pixels.
TEST(SdlInputDensity, PointsBecomePixelsOfTheDenserScreen) {
    TestHost host;
    SdlInput input;
    // Window 7 has 540 x 960 points and 1080 x 1920 pixels, a factor of 2. The point (10, 20)
    // becomes x = 20 and y = 1920 - 40 = 1880, and ToWindow undoes it.
    input.SetWindow(7, 540, 960, 1080, 1920);
    EXPECT_EQ(input.ToScreen(10.0f, 20.0f), Vector2(20.0f, 1880.0f));
    EXPECT_EQ(input.ToWindow({20.0f, 1880.0f}), Vector2(10.0f, 20.0f));

    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = 7;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 100;
    event.button.y = 300;
    // Handle tells whether it took the event. An event with another window's identity is refused,
    // so several windows can share one queue.
    EXPECT_TRUE(input.Handle(event));
    event.button.windowID = 8; // another window's
    EXPECT_FALSE(input.Handle(event));
    host.RunFrame();
    EXPECT_TRUE(Input::PointerPressed());
    // 100 * 2 = 200 and 1920 - 300 * 2 = 1320.
    EXPECT_EQ(Input::PointerPosition(), Vector2(200.0f, 1320.0f));
}

// SDL_QUIT names no window, so it must get through without the window check that other events
// pass. It sets the same flag as closing the window.
TEST_F(SdlInputTest, TheQuitEventAsksTheLoopToStop) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    Frame();
    EXPECT_TRUE(Application::IsQuitting());
}

} // namespace
} // namespace engine::test
