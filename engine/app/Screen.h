// The screen the game draws on: size in pixels (origin bottom-left), density, the safe area (the part
// not covered by notches and rounded corners) and the orientation. A window backend sets these; without
// one (headless) the screen is a 1080 x 1920 portrait phone with the whole screen safe.
#pragma once

#include "engine/core/CallbackList.h"
#include "engine/math/Rect.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Screen {
public:
    Screen() = delete;

    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;
    // A 5.5-inch phone of the default size.
    static constexpr float kDefaultDpi = 401.0f;

    static int Width();
    static int Height();
    static float Dpi();
    // In pixels, inside (0, 0, Width, Height).
    static Rect SafeArea();
    static ScreenOrientation Orientation();

    // Backend side. A new size makes the whole screen safe again: a backend that knows a smaller safe
    // area sets it after the size. Sizes below 1 pixel are raised to 1.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    // Clipped to the screen.
    static void SetSafeArea(const Rect& area);
    static void SetOrientation(ScreenOrientation orientation);
    // Back to the headless defaults.
    static void Reset();

    // Runs after any change of size, safe area or orientation (not of the density alone).
    static CallbackList<void()>& Changed();
};

} // namespace engine
