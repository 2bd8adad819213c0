// Image: sprite, fill settings and the visible polygon of a filled image.
#include "engine/ui/Image.h"

#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

// Turns an image's fill settings into the polygon that painters draw. Bars shrink the rectangle
// towards their origin edge, while a radial fill builds a fan from the centre through the corners
// its sweep passes. Whole images, full radial ones included, end as the plain four corners.
QV_ENUM(engine::ImageType, "engine.ImageType").Value("Simple", Self::Simple).Value("Filled", Self::Filled);
QV_ENUM(engine::ImageFillMethod, "engine.ImageFillMethod")
    .Value("Horizontal", Self::Horizontal)
    .Value("Vertical", Self::Vertical)
    .Value("Radial360", Self::Radial360);

QV_TYPE(engine::Image, "engine.Image")
    .Base<engine::Graphic>()
    .Module("engine")
    .Field("sprite", &Self::sprite_)
    .Field("type", &Self::type_)
    .Field("fillMethod", &Self::fillMethod_)
    .Field("fillOrigin", &Self::fillOrigin_)
    .Field("fillAmount", &Self::fillAmount_)
    .Field("fillClockwise", &Self::fillClockwise_)
    .Method("SetFillAmount", &Self::SetFillAmount)
    .Method("SetSprite", &Self::SetSprite);

namespace engine {

namespace {

// The point where the ray from the centre of the square [-1, 1]² at `degrees` leaves it.
Vector2 SquareEdgePoint(float degrees) {
    const float radians = degrees * Mathf::Deg2Rad;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Dividing by the larger component puts the point on the edge: 45 degrees gives (1, 1), 30
    // degrees about (1, 0.58).
    const float reach = std::max(std::fabs(c), std::fabs(s));
    return {c / reach, s / reach};
}

float Wrap360(float degrees) {
    const float wrapped = std::fmod(degrees, 360.0f);
    // The remainder keeps the sign of its input, so -90 becomes 270 here.
    return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

} // namespace

Image::Image() = default;
Image::~Image() = default;

float Image::FillAmount() const {
    // Clamped on reading too, because the registered field reaches the member without going
    // through SetFillAmount.
    return Mathf::Clamp01(fillAmount_);
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = Mathf::Clamp01(amount);
}

void Image::SetNativeSize() {
    if (const engine::Sprite* sprite = Sprite()) {
        RectTransform& rect = GetRectTransform();
        rect.SetAnchorMax(rect.AnchorMin());
        rect.SetSizeDelta(sprite->Size());
    }
}

void Image::VisiblePolygon(std::vector<Vector2>& points) const {
    VisiblePolygon(GetRectTransform().LocalRect(), points);
}

void Image::VisiblePolygon(const Rect& bounds, std::vector<Vector2>& points) const {
    points.clear();
    // A simple image ignores its fill amount.
    const float amount = type_ == ImageType::Filled ? FillAmount() : 1.0f;
    if (amount <= 0.0f || bounds.Width() == 0.0f || bounds.Height() == 0.0f) {
        return;
    }
    Rect shown = bounds;
    if (type_ == ImageType::Filled && fillMethod_ == ImageFillMethod::Horizontal) {
        // Example: a width of 200 at 0.25 leaves 50, kept at the left edge or, for the right
        // origin, moved to end at XMax.
        shown.SetWidth(bounds.Width() * amount);
        if (fillOrigin_ == kOriginRight) {
            shown.SetX(bounds.XMax() - shown.Width());
        }
    } else if (type_ == ImageType::Filled && fillMethod_ == ImageFillMethod::Vertical) {
        shown.SetHeight(bounds.Height() * amount);
        if (fillOrigin_ == kOriginTop) {
            shown.SetY(bounds.YMax() - shown.Height());
        }
    } else if (type_ == ImageType::Filled && fillMethod_ == ImageFillMethod::Radial360 && amount < 1.0f) {
        // Angles are measured in the rectangle's normalised square, so an eighth of a turn always
        // reaches a corner, whatever the aspect.
        static constexpr std::array<float, 4> kStart{-90.0f, 0.0f, 90.0f, 180.0f};
        // Angles run counter-clockwise from the right, so the table reads bottom, right, top,
        // left.
        const float start =
            kStart[fillOrigin_ >= 0 && fillOrigin_ < 4 ? static_cast<std::size_t>(fillOrigin_) : 0];
        const float direction = fillClockwise_ ? -1.0f : 1.0f;
        const float sweep = amount * 360.0f;
        const Vector2 center = bounds.Center();
        const Vector2 half = bounds.Size() * 0.5f;
        auto place = [&](Vector2 unit) { return center + unit * half; };

        points.push_back(center);
        points.push_back(place(SquareEdgePoint(start)));
        std::array<std::pair<float, float>, 4> corners{}; // (distance along the sweep, angle)
        std::size_t count = 0;
        for (const float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
            // How far the sweep travels before it meets this corner. Example: from the bottom,
            // clockwise at 0.5, the sweep is 180; corner 225 lies at 45 and corner 135 at 135, so
            // both are kept, while 315 and 45 lie at 315 and 225 and are dropped.
            const float along = Wrap360(direction * (corner - start));
            // The strict upper bound keeps a corner that is also the end point from being added
            // twice, as at 0.125.
            if (along > 0.0f && along < sweep) {
                corners[count++] = {along, corner};
            }
        }
        // The loop visits corners by angle, but the fan needs them in sweep order: in the example
        // above 135 is found first and must come after 225.
        std::sort(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            points.push_back(place(SquareEdgePoint(corners[i].second)));
        }
        points.push_back(place(SquareEdgePoint(start + direction * sweep)));
        return;
    }
    points.push_back({shown.XMin(), shown.YMin()});
    points.push_back({shown.XMin(), shown.YMax()});
    points.push_back({shown.XMax(), shown.YMax()});
    points.push_back({shown.XMax(), shown.YMin()});
}

} // namespace engine
