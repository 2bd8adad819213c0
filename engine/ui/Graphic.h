// Graphic: the base of everything an interface draws (images, texts). It has a colour, takes part in
// pointer raycasts unless told not to, and lives on a RectTransform (made when it wakes) inside a
// canvas. Painters draw a graphic with DrawColor(): its colour, tinted by a selectable's state, its
// alpha multiplied by the canvas groups above it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
    QV_REFLECT();

public:
    ~Graphic() override;

    const engine::Color& Color() const { return color_; }
    void SetColor(engine::Color color) { color_ = color; }

    // Whether the pointer can hit this graphic (a transparent graphic still can).
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }

    // The multiplier a selectable's state puts on the colour (white when none); not saved.
    const engine::Color& Tint() const { return tint_; }
    void SetTint(engine::Color tint) { tint_ = tint; }

    // Colour × tint, with the alpha also multiplied by the canvas groups above.
    engine::Color DrawColor() const;

    RectTransform& GetRectTransform() const;
    // The nearest enabled canvas on this object or above it; null outside any canvas.
    Canvas* GetCanvas() const;

    // Whether a screen point lies in this graphic's rectangle (canvas groups and activity aside).
    virtual bool ContainsScreenPoint(Vector2 screenPoint) const;

    void OnWake() override;

protected:
    Graphic();

private:
    engine::Color color_ = engine::Color::White();
    bool raycastTarget_ = true;
    engine::Color tint_ = engine::Color::White();
};

} // namespace engine
