// The input state of one Host: the event queue, the per-frame poll that turns events into held state and
// one-frame edges, and the script player.
#include "engine/input/Input.h"

#include "engine/core/Errors.h"
#include "engine/time/Host.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <bitset>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace engine {

// Turns queued key, pointer and touch events into held state and edges that last one frame.
// Input's static functions look up the running host's InputState; Feed only queues, and the key,
// pointer and touch queries change when Poll runs in the Input phase. Poll ends the old edges,
// adds scripted events, then offers each queued event to TryApply, which leaves it in the queue if
// applying it now would hide an edge. The first finger down also drives the pointer and button 0,
// so touches and pointer events share that state and wait for each other.
class InputState {
public:
    static constexpr int kButtons = 3;

    void Queue(InputEvent event) { queue_.push_back(std::move(event)); }

    // The start of a frame: last frame's edges end, lifted fingers go, then the queued (and scripted)
    // events apply until one would undo an edge of this frame.
    void Poll(double unscaledNow) {
        keysDown_.reset();
        keysUp_.reset();
        for (int b = 0; b < kButtons; ++b) {
            pressed_[b] = released_[b] = false;
        }
        // Taken before any event applies, so PointerDelta covers the movement of this poll alone:
        // from (10, 10) to (30, 10) it is (20, 0).
        pointerAtStart_ = pointer_;
        // A lifted touch stays listed for the frame that reports its end and is dropped here,
        // which also frees its finger id for a new touch.
        std::erase_if(touches_, [](const Touch& t) {
            return t.phase_ == TouchPhase::Ended || t.phase_ == TouchPhase::Canceled;
        });
        // A finger without events this frame thus reads as Stationary. Leaving Began behind is
        // also what lets a waiting Ended apply now.
        for (Touch& t : touches_) {
            t.phase_ = TouchPhase::Stationary;
            t.previous_ = t.position_;
        }

        // Comes after the edges are cleared, so the release edges made here survive this frame,
        // and before the queue, so a new press of something just released waits for the next poll.
        if (releaseAll_) {
            releaseAll_ = false;
            ReleaseEverything();
        }
        if (player_) {
            // The script's clock starts at the first poll after Play, not at Play itself. With a
            // start of 12.5, a poll at 13.0 advances the script to 0.5.
            if (!scriptStart_) {
                scriptStart_ = unscaledNow;
            }
            scripted_.clear();
            player_->Advance(unscaledNow - *scriptStart_, scripted_);
            for (InputEvent& event : scripted_) {
                queue_.push_back(std::move(event));
            }
            // The player can go at once, since its last events are already in the queue and no
            // longer depend on it.
            if (player_->Finished()) {
                player_.reset();
                scriptStart_.reset();
            }
        }
        // An event that would undo an edge of this frame waits for the next one, and so does every later
        // event of the same key, of the pointer, or of the same finger, so each keeps its order.
        blockedKeys_.reset();
        pointerBlocked_ = false;
        blockedFingers_.clear();
        for (auto it = queue_.begin(); it != queue_.end();) {
            // With A down, A up and B down queued together, both downs apply now and A's up stays
            // for the next poll. A tap shorter than a frame is therefore still seen as down, then
            // up.
            if (std::visit([this](const auto& event) { return TryApply(event); }, *it)) {
                it = queue_.erase(it);
            } else {
                ++it;
            }
        }

        // Worked out after all events, so several moves in one poll add up to a single delta from
        // the position at the frame's start.
        for (Touch& t : touches_) {
            t.deltaPosition_ = t.phase_ == TouchPhase::Began ? Vector2() : t.position_ - t.previous_;
        }
    }

    // The range test comes first because a key code past the end must not index the bitset; such a
    // key reads as not pressed.
    bool KeyDown(KeyCode key) const { return Index(key) < KeyCodeCount && keysDown_[Index(key)]; }
    bool Key(KeyCode key) const { return Index(key) < KeyCodeCount && keysHeld_[Index(key)]; }
    bool KeyUp(KeyCode key) const { return Index(key) < KeyCodeCount && keysUp_[Index(key)]; }
    bool AnyKey() const { return keysHeld_.any(); }
    bool AnyKeyDown() const { return keysDown_.any(); }

    Vector2 Pointer() const { return pointer_; }
    Vector2 PointerDelta() const { return pointer_ - pointerAtStart_; }
    bool Pressed(int b) const { return ValidButton(b) && pressed_[b]; }
    bool Held(int b) const { return ValidButton(b) && held_[b]; }
    bool Released(int b) const { return ValidButton(b) && released_[b]; }

    const std::vector<Touch>& Touches() const { return touches_; }

    // Replaces a script that is still playing. Clearing the start time makes the next poll set a
    // new zero for this one.
    void Play(InputScript script) {
        player_ = std::make_unique<InputScriptPlayer>(std::move(script));
        scriptStart_.reset();
    }
    // Stops further script events only; those already moved to the queue still apply.
    void StopScript() {
        player_.reset();
        scriptStart_.reset();
    }
    bool ScriptPlaying() const { return player_ != nullptr; }

    // Drops the waiting events now but leaves the release to the next Poll. Release edges set here
    // would be wiped at the start of that poll.
    void RequestReleaseAll() {
        queue_.clear();
        releaseAll_ = true;
    }

private:
    static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
    static bool ValidButton(int b) { return b >= 0 && b < kButtons; }

    bool TryApply(const KeyEvent& event) {
        const std::size_t k = Index(event.key);
        // A blocked key's event is not even tried, which keeps its later events in order. A code
        // out of range skips both tests and is consumed.
        if (k < KeyCodeCount && (blockedKeys_[k] || !Apply(event))) {
            blockedKeys_[k] = true;
            return false;
        }
        return true;
    }

    // One flag covers moves and all buttons, so a move queued behind a waiting release waits too.
    // After a down at (5, 5), an up and a move to (50, 5) in one poll, the pointer is still at (5,
    // 5) this frame.
    bool TryApply(const PointerEvent& event) {
        if (pointerBlocked_ || !Apply(event)) {
            pointerBlocked_ = true;
            return false;
        }
        return true;
    }

    bool TryApply(const TouchEvent& event) {
        const bool known = std::any_of(touches_.begin(), touches_.end(),
                                       [&](const Touch& t) { return t.fingerId_ == event.fingerId; });
        // The first finger moves the pointer too, so it waits behind the pointer's events and they behind it.
        const bool drivesPointer =
            primaryFinger_ ? *primaryFinger_ == event.fingerId : event.phase == TouchPhase::Began && !known;
        // A finger that drives the pointer is held back by either queue of waiters, while other
        // fingers depend only on their own earlier events.
        const bool blocked = std::find(blockedFingers_.begin(), blockedFingers_.end(), event.fingerId) !=
                                 blockedFingers_.end() ||
                             (drivesPointer && pointerBlocked_);
        if (blocked || !Apply(event)) {
            blockedFingers_.push_back(event.fingerId);
            pointerBlocked_ = pointerBlocked_ || drivesPointer;
            return false;
        }
        return true;
    }

    // Each Apply returns false, changing nothing, when the event would undo an edge of this frame.
    bool Apply(const KeyEvent& event) {
        const std::size_t k = Index(event.key);
        // Returning true consumes the event, so a key that cannot be tracked does not stay in the
        // queue.
        if (k >= KeyCodeCount || event.key == KeyCode::None) {
            return true;
        }
        if (event.down) {
            if (keysUp_[k]) {
                return false;
            }
            if (!keysHeld_[k]) { // a repeat of a held key is no news
                keysHeld_[k] = true;
                keysDown_[k] = true;
            }
        } else {
            // The key went down in this very frame; clearing it now would leave KeyDown true while
            // Key is already false.
            if (keysDown_[k]) {
                return false;
            }
            if (keysHeld_[k]) {
                keysHeld_[k] = false;
                keysUp_[k] = true;
            }
        }
        return true;
    }

    bool Apply(const PointerEvent& event) {
        const int b = event.button;
        // A move never looks at its button, and a press or release of a button outside 0 to 2
        // still moves the pointer. An event without a position leaves the pointer where it is.
        if (event.action == PointerAction::Move || !ValidButton(b)) {
            if (event.position) {
                pointer_ = *event.position;
            }
            return true;
        }
        if (event.action == PointerAction::Down) {
            // Tested before the position is taken, since a refused event is tried again and must
            // not have moved the pointer yet.
            if (released_[b]) {
                return false;
            }
            if (event.position) {
                pointer_ = *event.position;
            }
            // The button may already be held, for instance by the primary finger; then the event
            // moves the pointer but makes no second press edge.
            if (!held_[b]) {
                held_[b] = pressed_[b] = true;
            }
        } else {
            if (pressed_[b]) {
                return false;
            }
            if (event.position) {
                pointer_ = *event.position;
            }
            if (held_[b]) {
                held_[b] = false;
                released_[b] = true;
            }
        }
        return true;
    }

    bool Apply(const TouchEvent& event) {
        const auto it = std::find_if(touches_.begin(), touches_.end(),
                                     [&](const Touch& t) { return t.fingerId_ == event.fingerId; });
        Touch* touch = it != touches_.end() ? &*it : nullptr;
        const bool lifted =
            touch != nullptr && (touch->phase_ == TouchPhase::Ended || touch->phase_ == TouchPhase::Canceled);
        const bool primary = primaryFinger_ && *primaryFinger_ == event.fingerId;
        switch (event.phase) {
        case TouchPhase::Began:
            if (lifted) {
                return false; // the same finger id again: next frame
            }
            if (touch == nullptr) {
                const bool becomesPrimary = !primaryFinger_;
                // When the primary finger lifted in this poll, button 0 has its release edge, so
                // the next finger's press has to wait a frame.
                if (becomesPrimary && released_[0]) {
                    return false;
                }
                const Vector2 p = event.position.value_or(Vector2());
                Touch made(event.fingerId, p, Vector2(), TouchPhase::Began);
                made.previous_ = p;
                touches_.push_back(made);
                // The role is given out only here, on a new touch. When the primary finger lifts,
                // fingers already down are not promoted; the next one to touch down takes over.
                if (becomesPrimary) {
                    primaryFinger_ = event.fingerId;
                    pointer_ = p;
                    // If a pointer event already holds button 0, the finger takes over the
                    // position without a new press edge.
                    if (!held_[0]) {
                        held_[0] = pressed_[0] = true;
                    }
                }
                return true;
            }
            return Move(*touch, event.position, primary); // a began for a finger already down: a move
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (touch == nullptr) {
                return true; // a finger we never saw touch
            }
            if (lifted) {
                return false;
            }
            return Move(*touch, event.position, primary);
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (touch == nullptr || lifted) {
                return true;
            }
            // The second test covers a press edge made by a pointer event while this finger was
            // already down: lifting now would release button 0 in the frame of its press.
            if (touch->phase_ == TouchPhase::Began || (primary && pressed_[0])) {
                return false; // lifts on the next frame, so its touch is seen for one frame
            }
            if (event.position) {
                touch->position_ = *event.position;
            }
            touch->phase_ = event.phase;
            if (primary) {
                primaryFinger_.reset();
                pointer_ = touch->position_;
                // Button 0 may have been released by a pointer event already, in which case the
                // lift adds no second edge.
                if (held_[0]) {
                    held_[0] = false;
                    released_[0] = true;
                }
            }
            return true;
        }
        return true;
    }

    // Returns true in every case so Apply can pass the result straight on. An event at the
    // unchanged position leaves the phase alone, so a resting finger stays Stationary.
    bool Move(Touch& touch, const std::optional<Vector2>& position, bool primary) {
        if (!position || position->x != touch.position_.x || position->y != touch.position_.y) {
            if (position) {
                touch.position_ = *position;
            }
            // A touch that begins and moves in one poll keeps Began and just takes the newer
            // position; otherwise its start would go unseen.
            if (touch.phase_ != TouchPhase::Began && position) {
                touch.phase_ = TouchPhase::Moved;
            }
        }
        if (primary) {
            pointer_ = touch.position_;
        }
        return true;
    }

    // Gives a release edge only to what was held, so idle keys and buttons report nothing. Touches
    // are marked Canceled rather than erased, which keeps them visible for this frame until the
    // next poll removes them. With the primary finger cleared, a later touch can take the role.
    void ReleaseEverything() {
        for (std::size_t k = 0; k < KeyCodeCount; ++k) {
            if (keysHeld_[k]) {
                keysHeld_[k] = false;
                keysUp_[k] = true;
            }
        }
        for (int b = 0; b < kButtons; ++b) {
            if (held_[b]) {
                held_[b] = false;
                released_[b] = true;
            }
        }
        for (Touch& t : touches_) {
            t.phase_ = TouchPhase::Canceled;
        }
        primaryFinger_.reset();
    }

    std::deque<InputEvent> queue_;
    std::bitset<KeyCodeCount> blockedKeys_; // this poll's waiting keys, pointer and fingers
    bool pointerBlocked_ = false;
    std::vector<std::int32_t> blockedFingers_;
    std::vector<InputEvent> scripted_;
    std::bitset<KeyCodeCount> keysHeld_;
    std::bitset<KeyCodeCount> keysDown_;
    std::bitset<KeyCodeCount> keysUp_;
    Vector2 pointer_;
    Vector2 pointerAtStart_;
    bool held_[kButtons] = {};
    bool pressed_[kButtons] = {};
    bool released_[kButtons] = {};
    std::vector<Touch> touches_;
    std::optional<std::int32_t> primaryFinger_;
    std::unique_ptr<InputScriptPlayer> player_;
    std::optional<double> scriptStart_;
    bool releaseAll_ = false;
};

namespace {

// Poll is added only when the state is made. A second registration would poll twice a frame, and
// the second run would clear the edges set by the first.
InputState& StateOf(Host& host) {
    if (InputState* existing = host.FindService<InputState>()) {
        return *existing;
    }
    InputState& made = host.Service<InputState>();
    InputState* state = &made;
    host.Systems().Add(FramePhase::Input, [state] { state->Poll(Time::UnscaledTimeSinceStartAsDouble()); });
    return made;
}

// For calls that change the state: with no Host there is nowhere to keep the event or script, so
// they throw instead of being ignored.
InputState& RunningState() {
    Host* host = Host::TryCurrent();
    if (host == nullptr) {
        throw InvalidOperationException("input events need a running engine Host");
    }
    return StateOf(*host);
}

// For queries: null without a Host (nothing pressed).
const InputState* ReadState() {
    Host* host = Host::TryCurrent();
    return host != nullptr ? &StateOf(*host) : nullptr;
}

} // namespace

void Input::Attach(Host& host) {
    StateOf(host);
}

void Input::Feed(const KeyEvent& event) {
    RunningState().Queue(event);
}
void Input::Feed(const PointerEvent& event) {
    RunningState().Queue(event);
}
void Input::Feed(const TouchEvent& event) {
    RunningState().Queue(event);
}

bool Input::GetKeyDown(KeyCode key) {
    const InputState* s = ReadState();
    return s != nullptr && s->KeyDown(key);
}
bool Input::GetKey(KeyCode key) {
    const InputState* s = ReadState();
    return s != nullptr && s->Key(key);
}
bool Input::GetKeyUp(KeyCode key) {
    const InputState* s = ReadState();
    return s != nullptr && s->KeyUp(key);
}
bool Input::AnyKey() {
    const InputState* s = ReadState();
    return s != nullptr && s->AnyKey();
}
bool Input::AnyKeyDown() {
    const InputState* s = ReadState();
    return s != nullptr && s->AnyKeyDown();
}

Vector2 Input::PointerPosition() {
    const InputState* s = ReadState();
    return s != nullptr ? s->Pointer() : Vector2();
}
Vector2 Input::PointerDelta() {
    const InputState* s = ReadState();
    return s != nullptr ? s->PointerDelta() : Vector2();
}
// Button 0 is also driven by the primary finger, so this and the two calls below answer for
// touches as well as for the mouse.
bool Input::PointerPressed() {
    return GetMouseButtonDown(0);
}
bool Input::PointerHeld() {
    return GetMouseButton(0);
}
bool Input::PointerReleased() {
    return GetMouseButtonUp(0);
}
bool Input::GetMouseButtonDown(int button) {
    const InputState* s = ReadState();
    return s != nullptr && s->Pressed(button);
}
bool Input::GetMouseButton(int button) {
    const InputState* s = ReadState();
    return s != nullptr && s->Held(button);
}
bool Input::GetMouseButtonUp(int button) {
    const InputState* s = ReadState();
    return s != nullptr && s->Released(button);
}

std::int32_t Input::TouchCount() {
    const InputState* s = ReadState();
    return s != nullptr ? static_cast<std::int32_t>(s->Touches().size()) : 0;
}
Touch Input::GetTouch(std::int32_t index) {
    const InputState* s = ReadState();
    const std::int32_t count = TouchCount();
    // Without a Host the count is 0, so every index throws. With two touches, 0 and 1 are valid.
    if (s == nullptr || index < 0 || index >= count) {
        throw ArgumentOutOfRangeException("touch index " + std::to_string(index) + " is outside 0 … " +
                                              std::to_string(count - 1) + " (" + std::to_string(count) +
                                              " touches)",
                                          "index");
    }
    return s->Touches()[static_cast<std::size_t>(index)];
}
// Returns a copy, so the caller's list stays as it was when the next poll changes or removes
// touches.
std::vector<Touch> Input::Touches() {
    const InputState* s = ReadState();
    return s != nullptr ? s->Touches() : std::vector<Touch>();
}

void Input::Play(InputScript script) {
    RunningState().Play(std::move(script));
}
void Input::StopScript() {
    RunningState().StopScript();
}
bool Input::ScriptPlaying() {
    const InputState* s = ReadState();
    return s != nullptr && s->ScriptPlaying();
}
// Takes effect at the next poll; until then held keys and buttons still read as held.
void Input::ReleaseAll() {
    RunningState().RequestReleaseAll();
}

} // namespace engine
