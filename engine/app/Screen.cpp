// Screen state and its change notification.
#include "engine/app/Screen.h"

#include <algorithm>

namespace engine {

namespace {

// Holds one set of screen values that the setters change and the getters return. Apart from the
// density setter, each setter stores its values first and then invokes the change list, so
// callbacks read the new state. Setting the size replaces the safe area, hence a smaller safe area
// has to be set after the size.
struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
    Rect safeArea{0.0f, 0.0f, static_cast<float>(Screen::kDefaultWidth),
                  static_cast<float>(Screen::kDefaultHeight)};
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    CallbackList<void()> changed;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

Rect FullScreen(const ScreenState& state) {
    return {0.0f, 0.0f, static_cast<float>(state.width), static_cast<float>(state.height)};
}

} // namespace

int Screen::Width() {
    return State().width;
}

int Screen::Height() {
    return State().height;
}

float Screen::Dpi() {
    return State().dpi;
}

Rect Screen::SafeArea() {
    return State().safeArea;
}

ScreenOrientation Screen::Orientation() {
    return State().orientation;
}

void Screen::SetSize(int width, int height) {
    ScreenState& state = State();
    // At least one pixel: SetSize(0, -5) gives 1 x 1.
    state.width = std::max(width, 1);
    state.height = std::max(height, 1);
    state.safeArea = FullScreen(state);
    state.changed.Invoke();
}

void Screen::SetDpi(float dpi) {
    // Zero, negative and NaN values all fail the comparison and give the default. No callback
    // runs.
    State().dpi = dpi > 0.0f ? dpi : kDefaultDpi;
}

void Screen::SetSafeArea(const Rect& area) {
    ScreenState& state = State();
    const float w = static_cast<float>(state.width);
    const float h = static_cast<float>(state.height);
    const float xmin = std::clamp(area.XMin(), 0.0f, w);
    const float ymin = std::clamp(area.YMin(), 0.0f, h);
    // The far edges are clamped from the near ones, so the size cannot turn negative. On a
    // 1080-wide screen, an area from 1200 to 1300 gives 1080 for both edges and a width of 0.
    const float xmax = std::clamp(area.XMax(), xmin, w);
    const float ymax = std::clamp(area.YMax(), ymin, h);
    state.safeArea = Rect::MinMaxRect(xmin, ymin, xmax, ymax);
    state.changed.Invoke();
}

void Screen::SetOrientation(ScreenOrientation orientation) {
    State().orientation = orientation;
    State().changed.Invoke();
}

void Screen::Reset() {
    ScreenState& state = State();
    state.width = kDefaultWidth;
    state.height = kDefaultHeight;
    state.dpi = kDefaultDpi;
    // Computed from the size, so it must follow the two assignments above. Subscribers stay
    // registered and are called once, after all fields are back.
    state.safeArea = FullScreen(state);
    state.orientation = ScreenOrientation::Portrait;
    state.changed.Invoke();
}

CallbackList<void()>& Screen::Changed() {
    return State().changed;
}

} // namespace engine
