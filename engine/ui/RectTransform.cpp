// RectTransform: anchored layout of interface rectangles on top of the plain Transform.
#include "engine/ui/RectTransform.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"

// Places interface rectangles by turning anchors, pivot, anchored position and size delta into a
// local position. The setters change a value and end in Apply, which writes the position and
// records it in laidOutLocal_ and laidOutParent_. AnchoredPosition compares the current local
// position with that record, so moves made through the plain Transform show up as a difference.
// While laidOut_ is false the stored anchored position counts alone. Sizes are derived on demand,
// with LocalRect and ParentRect calling each other up the parent chain.
QV_TYPE(engine::RectTransform, "engine.RectTransform")
    .Base<engine::Transform>()
    .Module("engine")
    .Field("anchorMin", &Self::anchorMin_)
    .Field("anchorMax", &Self::anchorMax_)
    .Field("pivot", &Self::pivot_)
    .Field("anchoredPosition", &Self::anchoredPosition_)
    .Field("sizeDelta", &Self::sizeDelta_);

namespace engine {

namespace {

Vector2 Planar(Vector3 v) {
    return {v.x, v.y};
}

// A plain Transform has no layout, so the walk passes through it to rectangles further down. A
// rectangle handles its own subtree in UpdateLayout, which calls back here for its children, so
// returning avoids a second pass.
void LayoutTree(Transform& transform) {
    if (auto* rect = dynamic_cast<RectTransform*>(&transform)) {
        rect->UpdateLayout();
        return;
    }
    for (Transform* child : transform.Children()) {
        LayoutTree(*child);
    }
}

} // namespace

RectTransform::RectTransform() = default;
RectTransform::~RectTransform() = default;

RectTransform& RectTransform::Ensure(GameObject& object) {
    if (auto* rect = dynamic_cast<RectTransform*>(object.GetTransform())) {
        return *rect;
    }
    auto* added = object.AddComponent<RectTransform>();
    if (added == nullptr) {
        throw InvalidOperationException("\"" + object.Name() +
                                        "\" lost its RectTransform while it was added.");
    }
    return *added;
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    // Adopt must run before the anchor changes: after a move to another parent it measures the
    // anchored position from AnchorReference, which depends on the anchors and the pivot.
    Adopt();
    anchorMin_ = anchor;
    Apply(true);
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
    Adopt();
    anchorMax_ = anchor;
    Apply(true);
}

void RectTransform::SetPivot(Vector2 pivot) {
    Adopt();
    pivot_ = pivot;
    Apply(true);
}

Vector2 RectTransform::AnchoredPosition() const {
    if (!laidOut_) {
        return anchoredPosition_;
    }
    const Vector2 local = Planar(LocalPosition());
    // The recorded position belongs to the old parent's space, so a difference from it would mean
    // nothing under a new parent.
    if (!(Ref<Transform>(Parent()) == laidOutParent_)) {
        // Moved to another parent since the last layout: the local position is all that is known.
        return local - AnchorReference();
    }
    // Laid out at local x 10 with anchored x 4, then moved to local x 13, this gives 4 + 3 = 7.
    return anchoredPosition_ + (local - laidOutLocal_);
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    anchoredPosition_ = position;
    // Adopt is not needed because the new value replaces any outside move. With the flag cleared,
    // Apply takes the value as stored instead of adding the local difference.
    laidOut_ = false;
    // The size is unchanged, so the rectangles below keep their places relative to this one.
    Apply(false);
}

void RectTransform::SetSizeDelta(Vector2 size) {
    Adopt();
    sizeDelta_ = size;
    Apply(true);
}

Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - sizeDelta_ * pivot_;
}

void RectTransform::SetOffsetMin(Vector2 offset) {
    Adopt();
    // Moves the lower-left corner while the upper-right stays. With size 100, pivot 0.5 and
    // anchored 0 the offset is -50; setting -30 gives change 20, size 80 and anchored 10, and the
    // far edge remains at 10 + 40 = 50.
    const Vector2 change = offset - (anchoredPosition_ - sizeDelta_ * pivot_);
    sizeDelta_ -= change;
    anchoredPosition_ += change * (Vector2::One() - pivot_);
    Apply(true);
}

Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + sizeDelta_ * (Vector2::One() - pivot_);
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    Adopt();
    const Vector2 change = offset - (anchoredPosition_ + sizeDelta_ * (Vector2::One() - pivot_));
    sizeDelta_ += change;
    // Growth shifts the pivot by its own fraction of the change, which holds the lower-left corner
    // in place.
    anchoredPosition_ += change * pivot_;
    Apply(true);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Adopt();
    const Vector2 parentSize = ParentRect().Size();
    const std::size_t i = axis == Axis::Horizontal ? 0 : 1;
    // With a parent 800 wide and anchors 0.25 and 0.75 the span is 400, so a size of 500 stores a
    // delta of 100.
    sizeDelta_[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
    Apply(true);
}

Rect RectTransform::ParentRect() const {
    if (const auto* parent = dynamic_cast<const RectTransform*>(Parent())) {
        return parent->LocalRect();
    }
    return Rect();
}

Rect RectTransform::LocalRect() const {
    const Vector2 size = sizeDelta_ + (anchorMax_ - anchorMin_) * ParentRect().Size();
    return Rect(-(pivot_ * size), size);
}

Rect RectTransform::RectInParent() const {
    const Rect parent = ParentRect();
    const Vector2 min = parent.Position() + parent.Size() * anchorMin_ + OffsetMin();
    const Vector2 max = parent.Position() + parent.Size() * anchorMax_ + OffsetMax();
    return Rect(min, max - min);
}

std::array<Vector3, 4> RectTransform::LocalCorners() const {
    const Rect r = LocalRect();
    return {Vector3(r.XMin(), r.YMin(), 0.0f), Vector3(r.XMin(), r.YMax(), 0.0f),
            Vector3(r.XMax(), r.YMax(), 0.0f), Vector3(r.XMax(), r.YMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    std::array<Vector3, 4> corners = LocalCorners();
    const Matrix4x4& toWorld = LocalToWorldMatrix();
    for (Vector3& corner : corners) {
        corner = toWorld.MultiplyPoint3x4(corner);
    }
    return corners;
}

void RectTransform::UpdateLayout() {
    Apply(false);
    // LayoutTree does the descent here, as it also reaches rectangles below plain Transforms,
    // which the recursion in Apply does not enter.
    for (Transform* child : Children()) {
        LayoutTree(*child);
    }
}

void RectTransform::OnWake() {
    Apply(false);
}

void RectTransform::OnTransformParentChanged() {
    // Once laid out, the rectangle keeps its local position and gets a new anchored position under
    // the new parent. The rectangles below follow because stretched anchors can change this one's
    // size.
    Apply(true);
}

void RectTransform::TakeOver(Transform& previous) {
    Transform::TakeOver(previous);
    // Measured from the pose taken over above, so the next Apply adds the same reference point
    // back and leaves the object where it was.
    anchoredPosition_ = Planar(LocalPosition()) - AnchorReference();
    laidOut_ = false;
}

Vector2 RectTransform::AnchorReference() const {
    const Rect parent = ParentRect();
    const Vector2 min = parent.Position() + parent.Size() * anchorMin_;
    const Vector2 max = parent.Position() + parent.Size() * anchorMax_;
    // The pivot picks the point within the anchors' span: anchors at -200 and 200 with pivot 0.25
    // give -100.
    return min + (max - min) * pivot_;
}

void RectTransform::Adopt() {
    anchoredPosition_ = AnchoredPosition();
    laidOut_ = false;
}

void RectTransform::Apply(bool recurse) {
    // Read before the record below is overwritten, since the record is what reveals an outside
    // move.
    const Vector2 anchored = AnchoredPosition();
    anchoredPosition_ = anchored;
    const Vector2 reference = AnchorReference();
    const Vector3 local = LocalPosition();
    // Layout decides x and y only; the depth set through the Transform is kept.
    const Vector3 placed(reference.x + anchored.x, reference.y + anchored.y, local.z);
    if (!placed.Equals(local)) {
        Transform::SetLocalPosition(placed);
    }
    laidOutLocal_ = Planar(placed);
    laidOutParent_ = Ref<Transform>(Parent());
    laidOut_ = true;
    if (recurse) {
        for (Transform* child : Children()) {
            // Rectangles under a plain Transform can be skipped: their ParentRect is the default
            // one, so nothing changed here affects their layout.
            if (auto* rect = dynamic_cast<RectTransform*>(child)) {
                rect->Apply(true);
            }
        }
    }
}

} // namespace engine
