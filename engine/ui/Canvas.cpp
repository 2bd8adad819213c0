// Canvas: screen sizing, scaling and the registry of enabled canvases.
#include "engine/ui/Canvas.h"

#include "engine/app/Screen.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

// Fits root canvases to the screen and lays out their trees. A canvas joins the current UiWorld's
// list when enabled and leaves it when disabled; UpdateAll() collects the active roots from that
// list in sort order and updates each one. UpdateCanvas() divides the screen size by ScaleFactor()
// and sets the same factor as the local scale, so the two cancel out to the screen's pixels.
// Whether a canvas is a root is worked out from its ancestors on each call, not stored.
QV_ENUM(engine::CanvasScaleMode, "engine.CanvasScaleMode")
    .Value("ConstantPixelSize", Self::ConstantPixelSize)
    .Value("ScaleWithScreenSize", Self::ScaleWithScreenSize);

QV_TYPE(engine::Canvas, "engine.Canvas")
    .Base<engine::Component>()
    .Module("engine")
    .Field("sortOrder", &Self::sortOrder_)
    .Field("scaleMode", &Self::scaleMode_)
    .Field("referenceResolution", &Self::referenceResolution_)
    .Field("matchWidthOrHeight", &Self::matchWidthOrHeight_)
    .Field("constantScaleFactor", &Self::constantScaleFactor_);

namespace engine {

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

void Canvas::SetScaleMode(CanvasScaleMode mode) {
    scaleMode_ = mode;
}

void Canvas::SetReferenceResolution(Vector2 resolution) {
    // The negated tests refuse NaN as well as zero and negative sides.
    if (!(resolution.x > 0.0f) || !(resolution.y > 0.0f)) {
        throw ArgumentOutOfRangeException("A canvas's reference resolution must be positive, not " +
                                              resolution.ToString() + ".",
                                          "resolution");
    }
    referenceResolution_ = resolution;
}

void Canvas::SetMatchWidthOrHeight(float match) {
    matchWidthOrHeight_ = Mathf::Clamp01(match);
}

void Canvas::SetConstantScaleFactor(float factor) {
    if (!(factor > 0.0f)) {
        throw ArgumentOutOfRangeException(
            "A canvas's scale factor must be positive, not " + std::to_string(factor) + ".", "factor");
    }
    constantScaleFactor_ = factor;
}

float Canvas::ScaleFactorFor(Vector2 screenSize, Vector2 referenceResolution, float matchWidthOrHeight) {
    // Callers may pass any sizes, and the reflected field is bound straight to the member rather
    // than to the checking setter, so a non-positive reference gives 1 instead of a division by
    // zero.
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f)) {
        return 1.0f;
    }
    // Blending the logarithms keeps a width-doubling and a height-halving screen symmetric.
    const float byWidth = std::log2(screenSize.x / referenceResolution.x);
    const float byHeight = std::log2(screenSize.y / referenceResolution.y);
    const float match = Mathf::Clamp01(matchWidthOrHeight);
    // For a 2160 x 960 screen and a 1080 x 1920 reference, byWidth is 1 and byHeight is -1. Match
    // 0 gives 2, match 1 gives 0.5, and match 0.5 gives 2^0 = 1, where a plain average of 2 and
    // 0.5 would give 1.25.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

float Canvas::ScaleFactor() const {
    if (scaleMode_ == CanvasScaleMode::ConstantPixelSize) {
        return constantScaleFactor_ > 0.0f ? constantScaleFactor_ : 1.0f;
    }
    const Vector2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    return ScaleFactorFor(screen, referenceResolution_, matchWidthOrHeight_);
}

// The walk starts at the parent, so the canvas's own enabled state plays no part. Disabled
// canvases above are skipped, so disabling an outer canvas makes a nested one a root on the next
// call.
bool Canvas::IsRootCanvas() const {
    for (const Transform* at = GetTransform()->Parent(); at != nullptr; at = at->Parent()) {
        if (const auto* above = at->GetGameObject()->GetComponent<Canvas>();
            above != nullptr && above->Enabled()) {
            return false;
        }
    }
    return true;
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (const Transform* at = GetTransform()->Parent(); at != nullptr; at = at->Parent()) {
        if (auto* above = at->GetGameObject()->GetComponent<Canvas>(); above != nullptr && above->Enabled()) {
            // The walk goes on after a match, so the last one kept is the outermost.
            root = above;
        }
    }
    return root;
}

RectTransform& Canvas::GetRectTransform() const {
    return RectTransform::Ensure(*GetGameObject());
}

void Canvas::UpdateCanvas() {
    RectTransform& rect = GetRectTransform();
    if (IsRootCanvas()) {
        const float scale = ScaleFactor();
        const Vector2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
        // Written only when different, so a steady screen costs no relayout cascade.
        if (!rect.AnchorMin().Equals(Vector2::Zero())) {
            rect.SetAnchorMin(Vector2::Zero());
        }
        if (!rect.AnchorMax().Equals(Vector2::Zero())) {
            rect.SetAnchorMax(Vector2::Zero());
        }
        const Vector2 pivot(0.5f, 0.5f);
        if (!rect.Pivot().Equals(pivot)) {
            rect.SetPivot(pivot);
        }
        // On a 2160 x 3840 screen with the default reference the scale is 2, so the size is 1080 x
        // 1920 canvas units, which the local scale turns back into 2160 x 3840 pixels.
        const Vector2 size = screen / scale;
        if (!rect.SizeDelta().Equals(size)) {
            rect.SetSizeDelta(size);
        }
        // The pivot is the middle of the rectangle, so it goes to half the screen size; that puts
        // the lower-left corner at the origin.
        const Vector2 center = screen * 0.5f;
        if (!rect.AnchoredPosition().Equals(center)) {
            rect.SetAnchoredPosition(center);
        }
        const Vector3 scale3(scale, scale, scale);
        if (!rect.LocalScale().Equals(scale3)) {
            rect.SetLocalScale(scale3);
        }
        if (!(rect.LocalRotation() == Quaternion::Identity())) {
            rect.SetLocalRotation(Quaternion::Identity());
        }
    }
    // Runs for nested canvases too: they skip the screen fit above and keep their own rectangle.
    rect.UpdateLayout();
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> roots;
    RootCanvases(roots);
    return roots;
}

void Canvas::RootCanvases(std::vector<Canvas*>& out) {
    out.clear();
    if (auto* ui = detail::UiWorld::TryCurrent()) {
        for (const Ref<Canvas>& ref : ui->canvases) {
            Canvas* canvas = ref.Get();
            // Nested canvases are registered as well, so they are filtered out here, along with
            // references that no longer resolve.
            if (canvas != nullptr && canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) {
                out.push_back(canvas);
            }
        }
    }
    // Stable, in place (a stable sort would take a buffer): a screen has a handful of root canvases.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* const moving = out[i];
        std::size_t j = i;
        // The strict comparison stops at equal orders, so they keep their order in the list.
        // Orders 5, 0, 0 become 0, 0, 5 with the two zeros unswapped; `<=` would reverse them.
        for (; j > 0 && moving->SortOrder() < out[j - 1]->SortOrder(); --j) {
            out[j] = out[j - 1];
        }
        out[j] = moving;
    }
}

void Canvas::UpdateAll() {
    // Reused from frame to frame (destruction waits for the end of the frame, so the list stays valid).
    static thread_local std::vector<Canvas*> roots;
    RootCanvases(roots);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        roots[i]->UpdateCanvas();
    }
}

void Canvas::OnWake() {
    RectTransform::Ensure(*GetGameObject());
}

void Canvas::OnEnable() {
    if (auto* ui = detail::UiWorld::TryCurrent()) {
        detail::UiWorld::Register(ui->canvases, this);
    }
    // Laid out at once, even with no UiWorld to register in, so the rectangle is current before
    // the next UpdateAll().
    UpdateCanvas();
}

void Canvas::OnDisable() {
    if (auto* ui = detail::UiWorld::TryCurrent()) {
        detail::UiWorld::Unregister(ui->canvases, this);
    }
}

} // namespace engine
