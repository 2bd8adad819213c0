// SdlInput: event translation, key mapping, finger identities and the Ctrl-click multi-touch.
#include "engine/backend/sdl/SdlInput.h"

#include "engine/app/Application.h"
#include "engine/input/Input.h"

#if __has_include("engine/uitk/ElementInput.h")
// Turns SDL events into engine input and application notifications. Handle is the way in: it
// leaves out events of other windows and the mouse copies of touches, then passes the rest to the
// window, button or touch code, which feeds Input or notifies Application. Real and simulated
// fingers share touches_, so their engine ids cannot collide, while chord_ lists just the
// simulated ones and decides whether mouse motion moves fingers or the pointer. SetWindow has to
// run before events are handled and again after a size change, because the event filter and the
// conversions use what it stores.
#define QV_HAS_UITK_INPUT 1
#include "engine/uitk/ElementInput.h"
#else
// Without the element trees nothing here can take the wheel, so Handle returns false for it.
#define QV_HAS_UITK_INPUT 0
#endif

#include <algorithm>

namespace engine {

// A count below 2 is raised to 2, so the Ctrl gesture is a multi-touch in any case: 1 gives two
// fingers, 3 stays 3.
SdlInput::SdlInput(int multiTouchFingers) : fingers_(std::max(multiTouchFingers, 2)) {}

void SdlInput::SetWindow(std::uint32_t windowId, int pointsWide, int pointsHigh, int pixelsWide,
                         int pixelsHigh) {
    windowId_ = windowId;
    // The factor is pixels per point: 1600 pixels over 800 points give 2. A window size of zero
    // would divide by zero, so it falls back to 1.
    scaleX_ = pointsWide > 0 ? static_cast<float>(pixelsWide) / static_cast<float>(pointsWide) : 1.0f;
    scaleY_ = pointsHigh > 0 ? static_cast<float>(pixelsHigh) / static_cast<float>(pointsHigh) : 1.0f;
    pixelsWide_ = static_cast<float>(pixelsWide);
    pixelsHigh_ = static_cast<float>(pixelsHigh);
}

Vector2 SdlInput::ToScreen(float x, float y) const {
    // The flip comes after the scaling because the height is in pixels. With a scale of 2 and a
    // height of 1200, the point (10, 20) becomes (20, 1160).
    return {x * scaleX_, pixelsHigh_ - y * scaleY_};
}

Vector2 SdlInput::ToWindow(Vector2 screen) const {
    // Undoes ToScreen in reverse order, the flip first and then the scale: (20, 1160) gives y =
    // (1200 - 1160) / 2 = 20 again.
    return {screen.x / scaleX_, (pixelsHigh_ - screen.y) / scaleY_};
}

std::optional<KeyCode> SdlInput::MapKey(SDL_Keycode key) {
    // The printable keys share their codes (ASCII, lower-case letters) with the engine's.
    if (key > 0 && key < 128) {
        const auto code = static_cast<KeyCode>(key);
        // An empty name is the sign that the engine has no such key; the raw cast alone would let
        // through codes that KeyCode does not define.
        if (!KeyName(code).empty()) {
            return code;
        }
        return std::nullopt;
    }
    // Keys without a character have SDL codes far above the ASCII range, so each needs its own
    // case.
    switch (key) {
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_INSERT:
        return KeyCode::Insert;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_PAGEUP:
        return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
        return KeyCode::PageDown;
    case SDLK_F1:
        return KeyCode::F1;
    case SDLK_F2:
        return KeyCode::F2;
    case SDLK_F3:
        return KeyCode::F3;
    case SDLK_F4:
        return KeyCode::F4;
    case SDLK_F5:
        return KeyCode::F5;
    case SDLK_F6:
        return KeyCode::F6;
    case SDLK_F7:
        return KeyCode::F7;
    case SDLK_F8:
        return KeyCode::F8;
    case SDLK_F9:
        return KeyCode::F9;
    case SDLK_F10:
        return KeyCode::F10;
    case SDLK_F11:
        return KeyCode::F11;
    case SDLK_F12:
        return KeyCode::F12;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    case SDLK_LGUI:
        return KeyCode::LeftCommand;
    case SDLK_RGUI:
        return KeyCode::RightCommand;
    // The keypad's Enter is reported as Return, so game code cannot tell the two keys apart.
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    default:
        return std::nullopt;
    }
}

bool SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        Application::Quit();
        return true;
    case SDL_WINDOWEVENT:
        return OurWindow(event.window.windowID) && HandleWindow(event.window);
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat is dropped, so a held key feeds one down event and then its release.
        if (!OurWindow(event.key.windowID) || event.key.repeat != 0) {
            return false;
        }
        const std::optional<KeyCode> key = MapKey(event.key.keysym.sym);
        if (!key) {
            return false;
        }
        Input::Feed(KeyEvent{*key, event.type == SDL_KEYDOWN});
        return true;
    }
    case SDL_MOUSEMOTION: {
        if (!OurWindow(event.motion.windowID) || event.motion.which == SDL_TOUCH_MOUSEID) {
            return false;
        }
        const Vector2 at = ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        // While the simulated fingers are down the motion belongs to them, and the pointer gets no
        // Move.
        if (ChordActive()) {
            MoveChord(at);
        } else {
            Input::Feed(PointerEvent{PointerAction::Move, at, 0});
        }
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return OurWindow(event.button.windowID) && event.button.which != SDL_TOUCH_MOUSEID &&
               HandleMouseButton(event.button);
    case SDL_MOUSEWHEEL: {
        if (!OurWindow(event.wheel.windowID) || event.wheel.which == SDL_TOUCH_MOUSEID) {
            return false;
        }
#if QV_HAS_UITK_INPUT
        // The engine's input has no wheel; the element trees scroll with it (positive y scrolls up).
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        // SDL negates both axes when the direction is flipped; the factor turns them back, so a
        // preciseY of -1.5 becomes 1.5.
        uitk::ElementInput::FeedScroll({event.wheel.preciseX * flip, event.wheel.preciseY * flip});
        return true;
#else
        return false;
#endif
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return HandleTouch(event.tfinger);
    default:
        return false;
    }
}

bool SdlInput::HandleWindow(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    // SDL can send both events for one resize, so the handler has to bear running twice for the
    // same size.
    case SDL_WINDOWEVENT_RESIZED:
        if (onResize_) {
            onResize_();
        }
        return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Application::NotifyFocus(true);
        return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Keys and buttons released while another window has the focus never reach us.
        chord_.clear();
        // Both finger lists are forgotten along with ReleaseAll, so later events cannot act on
        // them. A finger still on the screen is then unknown to HandleTouch and ignored until it
        // touches down again.
        touches_.clear();
        Input::ReleaseAll();
        Application::NotifyFocus(false);
        return true;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimized_ = true;
        Application::NotifyPause(true);
        return true;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        // The flag pairs each resume with an earlier minimise; a window that is merely shown or
        // maximised sends no pause change.
        if (minimized_) {
            minimized_ = false;
            Application::NotifyPause(false);
        }
        return true;
    case SDL_WINDOWEVENT_CLOSE:
        Application::Quit();
        return true;
    default:
        return false;
    }
}

// Feeds a button as the pointer, or as the simulated fingers if Ctrl is held at the left press.
// Ctrl counts only at that moment: letting go of it during a drag leaves the fingers down until
// the left button rises.
bool SdlInput::HandleMouseButton(const SDL_MouseButtonEvent& event) {
    int button = -1;
    // SDL numbers left, middle and right as 1, 2 and 3, while the engine's order is left, right,
    // middle. Further buttons are not taken.
    switch (event.button) {
    case SDL_BUTTON_LEFT:
        button = 0;
        break;
    case SDL_BUTTON_RIGHT:
        button = 1;
        break;
    case SDL_BUTTON_MIDDLE:
        button = 2;
        break;
    default:
        return false;
    }
    const Vector2 at = ToScreen(static_cast<float>(event.x), static_cast<float>(event.y));
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // The ChordActive test keeps a second press from adding more fingers to a gesture under way.
    if (button == 0 && down && !ChordActive() && (SDL_GetModState() & KMOD_CTRL) != 0) {
        for (int f = 0; f < fingers_; ++f) {
            // Each id goes into touches_ before the next is sought, or FreeFingerId would return
            // the same one again. With no other touch down, three fingers get 0, 1 and 2.
            const std::int32_t id = FreeFingerId();
            chord_.push_back(id);
            touches_.push_back({-1, id});
        }
        // Half the row's width lies left of the pointer: for three fingers at x = 400 the row
        // starts at 400 - 80 * 2 * 0.5 = 320, giving 320, 400 and 480.
        const float left = at.x - kChordSpacing * static_cast<float>(fingers_ - 1) * 0.5f;
        for (std::size_t f = 0; f < chord_.size(); ++f) {
            Input::Feed(TouchEvent{chord_[f], TouchPhase::Began,
                                   Vector2(left + kChordSpacing * static_cast<float>(f), at.y)});
        }
        return true;
    }
    if (button == 0 && !down && ChordActive()) {
        // The Ended events carry no position, so this last move is what puts the fingers where the
        // button was released.
        MoveChord(at);
        EndChord();
        return true;
    }
    Input::Feed(PointerEvent{down ? PointerAction::Down : PointerAction::Up, at, button});
    return true;
}

// Uses the same spacing as the press, so a drag shifts the whole row and keeps the gaps.
void SdlInput::MoveChord(Vector2 center) {
    const float left = center.x - kChordSpacing * static_cast<float>(chord_.size() - 1) * 0.5f;
    for (std::size_t f = 0; f < chord_.size(); ++f) {
        Input::Feed(TouchEvent{chord_[f], TouchPhase::Moved,
                               Vector2(left + kChordSpacing * static_cast<float>(f), center.y)});
    }
}

void SdlInput::EndChord() {
    for (const std::int32_t id : chord_) {
        Input::Feed(TouchEvent{id, TouchPhase::Ended, std::nullopt});
        // Frees the id for later fingers. chord_ itself is cleared after the loop, since the loop
        // is still walking it.
        std::erase_if(touches_, [id](const Finger& finger) { return finger.id == id; });
    }
    chord_.clear();
}

bool SdlInput::HandleTouch(const SDL_TouchFingerEvent& event) {
    if (!OurWindow(event.windowID)) {
        return false;
    }
    // Finger positions are fractions of the window.
    const Vector2 at{event.x * pixelsWide_, (1.0f - event.y) * pixelsHigh_};
    auto known = std::find_if(touches_.begin(), touches_.end(),
                              [&](const Finger& finger) { return finger.sdl == event.fingerId; });
    if (event.type == SDL_FINGERDOWN) {
        // A repeated down event for a finger already held is taken but feeds nothing, so Began is
        // not sent twice.
        if (known == touches_.end()) {
            const std::int32_t id = FreeFingerId();
            touches_.push_back({event.fingerId, id});
            Input::Feed(TouchEvent{id, TouchPhase::Began, at});
        }
        return true;
    }
    if (known == touches_.end()) {
        return false;
    }
    // Copied out first, because erasing the entry invalidates the iterator.
    const std::int32_t id = known->id;
    if (event.type == SDL_FINGERUP) {
        touches_.erase(known);
        Input::Feed(TouchEvent{id, TouchPhase::Ended, at});
    } else {
        Input::Feed(TouchEvent{id, TouchPhase::Moved, at});
    }
    return true;
}

// Picks the lowest id not in touches_, so ids stay small and are used again: with 0 and 2 held,
// the next finger gets 1.
std::int32_t SdlInput::FreeFingerId() const {
    std::int32_t id = 0;
    while (std::any_of(touches_.begin(), touches_.end(),
                       [id](const Finger& finger) { return finger.id == id; })) {
        ++id;
    }
    return id;
}

} // namespace engine
