// Image: a graphic that shows a sprite (or, without one, a plain rectangle of its colour) over its
// rectangle. A filled image shows only part of it, by the fill amount: a bar growing from one edge
// (horizontal, vertical) or a pie sweeping round the centre (radial 360), as progress bars and timers
// do. Painters take the visible part from VisiblePolygon.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class ImageType { Simple, Filled };
enum class ImageFillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
    QV_REFLECT();

public:
    // Fill origins per method.
    static constexpr std::int32_t kOriginLeft = 0, kOriginRight = 1; // horizontal
    static constexpr std::int32_t kOriginBottom = 0, kOriginTop = 1; // vertical
    static constexpr std::int32_t kRadialBottom = 0, kRadialRight = 1, kRadialTop = 2, kRadialLeft = 3;

    Image();
    ~Image() override;

    // None shows the colour alone.
    engine::Sprite* Sprite() const { return sprite_.Get(); }
    void SetSprite(engine::Sprite* sprite) { sprite_ = sprite; }

    ImageType Type() const { return type_; }
    void SetType(ImageType type) { type_ = type; }
    ImageFillMethod FillMethod() const { return fillMethod_; }
    void SetFillMethod(ImageFillMethod method) { fillMethod_ = method; }
    // The edge or direction the fill starts from (constants above); values outside the method's range
    // read as its first origin.
    std::int32_t FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(std::int32_t origin) { fillOrigin_ = origin; }
    // 0 … 1 (clamped).
    float FillAmount() const;
    void SetFillAmount(float amount);
    // Radial fills only.
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }

    // Sizes the rectangle to the sprite's pixel size (point anchors); nothing without a sprite.
    void SetNativeSize();

    // The visible part of the image in its rectangle's local space, as a triangle fan around the first
    // point (the rectangle's corners for a whole image, the centre first for a radial fill); empty when
    // nothing is visible. Texture coordinates follow from a point's place in the rectangle.
    void VisiblePolygon(std::vector<Vector2>& points) const;
    // The same for a rectangle of the given bounds (what VisiblePolygon uses), for painters and tests.
    void VisiblePolygon(const Rect& bounds, std::vector<Vector2>& points) const;

private:
    Ref<engine::Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    ImageFillMethod fillMethod_ = ImageFillMethod::Radial360;
    std::int32_t fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
};

} // namespace engine
