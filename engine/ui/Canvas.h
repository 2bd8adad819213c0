// Canvas: the root of an interface drawn over the screen. It sizes its RectTransform to the screen
// (engine/app/Screen.h) in canvas units: with ScaleWithScreenSize a canvas unit is a pixel of the
// reference resolution (1080 x 1920 portrait), scaled to the real screen by width, by height or by a
// blend of the two; with ConstantPixelSize it is a fixed number of pixels. The canvas's world space is
// screen pixels, origin bottom-left.
//
// Canvases are drawn in ascending sort order (equal orders in the order they were enabled), so the
// highest order is on top and gets the pointer first. A canvas under another canvas is drawn as part of
// its root canvas.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace engine {

class RectTransform;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
    QV_REFLECT();

public:
    static constexpr Vector2 kReferenceResolution{1080.0f, 1920.0f};

    Canvas();
    ~Canvas() override;

    std::int32_t SortOrder() const { return sortOrder_; }
    void SetSortOrder(std::int32_t order) { sortOrder_ = order; }

    CanvasScaleMode ScaleMode() const { return scaleMode_; }
    void SetScaleMode(CanvasScaleMode mode);
    Vector2 ReferenceResolution() const { return referenceResolution_; }
    // Both sides positive (ArgumentOutOfRangeException otherwise).
    void SetReferenceResolution(Vector2 resolution);
    // 0 scales by width, 1 by height, values between blend the two logarithmically.
    float MatchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float match);
    // Pixels per canvas unit in ConstantPixelSize mode; positive.
    float ConstantScaleFactor() const { return constantScaleFactor_; }
    void SetConstantScaleFactor(float factor);

    // Screen pixels per canvas unit now.
    float ScaleFactor() const;
    // The factor of ScaleWithScreenSize for a screen size.
    static float ScaleFactorFor(Vector2 screenSize, Vector2 referenceResolution, float matchWidthOrHeight);

    // No enabled canvas above it.
    bool IsRootCanvas() const;
    // The top-most enabled canvas of its hierarchy (itself for a root canvas).
    Canvas* RootCanvas();
    RectTransform& GetRectTransform() const;

    // A root canvas takes the screen's size and scale; then the whole tree is laid out. The engine does
    // this every frame before pointer routing and drawing; call it after changing the screen in between.
    void UpdateCanvas();

    // The enabled root canvases in draw order (bottom first).
    static std::vector<Canvas*> RootCanvases();
    // The same into a buffer the caller reuses (cleared first): the event system asks every frame.
    static void RootCanvases(std::vector<Canvas*>& out);
    // Updates every enabled root canvas.
    static void UpdateAll();

    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::int32_t sortOrder_ = 0;
    CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution_ = kReferenceResolution;
    float matchWidthOrHeight_ = 0.0f;
    float constantScaleFactor_ = 1.0f;
};

} // namespace engine
