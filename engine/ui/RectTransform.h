// RectTransform: the Transform of interface objects. Besides the pose it holds a rectangle laid out
// against the parent's rectangle: anchors (fractions of the parent's rectangle, a point when min equals
// max, a stretch otherwise), a pivot (the fraction of the own rectangle the position refers to), the
// anchored position (pivot offset from the anchor reference point) and the size delta (size beyond the
// anchors' span).
//
// Layout: the size comes from the parent's size on demand (LocalRect, RectInParent). The local position
// is written by the layout whenever one of the values above changes, when the object wakes or changes
// parent, and once per frame by the canvases. Moving the object through the Transform API (tweens,
// SetPosition) is taken as a move of the anchored position, as in a designer's editor.
//
// In a canvas of the screen the world space is screen pixels (origin bottom-left), so world corners are
// screen positions.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>

namespace engine {

class GameObject;

class RectTransform : public Transform {
    QV_REFLECT();

public:
    enum class Axis { Horizontal, Vertical };

    RectTransform();
    ~RectTransform() override;

    // The object's RectTransform, replacing its plain Transform (keeping pose and hierarchy) when it has
    // none yet.
    static RectTransform& Ensure(GameObject& object);

    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 anchor);
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 anchor);
    Vector2 Pivot() const { return pivot_; }
    // Keeps the anchored position: the rectangle moves around the new pivot.
    void SetPivot(Vector2 pivot);
    // The pivot's offset from the anchor reference point (the pivot's place in the anchors' span).
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    // Size minus the span of the anchors: the size itself for point anchors.
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 size);
    // The corners' offsets from their anchors (lower-left, upper-right).
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 offset);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 offset);
    // Sets the size along one axis, keeping the anchors (the size delta takes the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in its own local space: the pivot at the origin.
    Rect LocalRect() const;
    // The rectangle in the parent's local space (where the parent's pivot is the origin).
    Rect RectInParent() const;
    Vector2 Size() const { return LocalRect().Size(); }
    // Corners in the order lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> LocalCorners() const;
    std::array<Vector3, 4> WorldCorners() const;

    // The parent's rectangle in its own local space; empty at the origin when the parent is not a
    // RectTransform (or there is none).
    Rect ParentRect() const;

    // Writes the laid-out local position of this rectangle and every rectangle below it.
    void UpdateLayout();

    void OnWake() override;
    void OnTransformParentChanged() override;

protected:
    void TakeOver(Transform& previous) override;

private:
    // The point of the parent's space the anchored position is measured from.
    Vector2 AnchorReference() const;
    // Places this rectangle (and, with `recurse`, the rectangles below it) from its values.
    void Apply(bool recurse);
    // Takes moves made through the Transform API into the anchored position before a value changes.
    void Adopt();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100.0f, 100.0f};

    // What the layout last wrote, to tell the layout's own writes from moves made by others.
    Vector2 laidOutLocal_;
    Ref<Transform> laidOutParent_;
    // Until the first layout the stored anchored position is the truth (loaded or copied values).
    bool laidOut_ = false;
};

} // namespace engine
