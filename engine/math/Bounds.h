// An axis-aligned box by centre and extents (half the size): the volume of renderers and colliders,
// and the space a set of points occupies.
//
// Equality: `==` compares centre and extents with the vectors' approximate equality.
#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

#include <string>

namespace engine {

class Bounds {
public:
    constexpr Bounds() = default;
    // Centre and full size.
    constexpr Bounds(Vector3 center, Vector3 size) : center_(center), extents_(size * 0.5f) {}

    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 v) { center_ = v; }
    Vector3 Extents() const { return extents_; }
    void SetExtents(Vector3 v) { extents_ = v; }
    Vector3 Size() const { return extents_ * 2.0f; }
    void SetSize(Vector3 v) { extents_ = v * 0.5f; }
    Vector3 Min() const { return center_ - extents_; }
    Vector3 Max() const { return center_ + extents_; }
    // Setting one corner keeps the other in place.
    void SetMin(Vector3 v) { SetMinMax(v, Max()); }
    void SetMax(Vector3 v) { SetMinMax(Min(), v); }
    void SetMinMax(Vector3 min, Vector3 max) {
        extents_ = (max - min) * 0.5f;
        center_ = min + extents_;
    }

    // Grows the box to include the point or the other box.
    void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point)); }
    void Encapsulate(const Bounds& other) {
        Encapsulate(other.center_ - other.extents_);
        Encapsulate(other.center_ + other.extents_);
    }
    // Grows the size by amount on every axis (the extents by half of it).
    void Expand(float amount) { extents_ += Vector3(amount, amount, amount) * 0.5f; }
    void Expand(Vector3 amount) { extents_ += amount * 0.5f; }

    // Inside or on the surface.
    bool Contains(Vector3 point) const {
        const Vector3 min = Min();
        const Vector3 max = Max();
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y &&
               point.z >= min.z && point.z <= max.z;
    }
    // True when the boxes overlap or touch.
    bool Intersects(const Bounds& other) const {
        const Vector3 min = Min();
        const Vector3 max = Max();
        const Vector3 otherMin = other.Min();
        const Vector3 otherMax = other.Max();
        return min.x <= otherMax.x && max.x >= otherMin.x && min.y <= otherMax.y && max.y >= otherMin.y &&
               min.z <= otherMax.z && max.z >= otherMin.z;
    }
    // The point of the box nearest to point (point itself when inside).
    Vector3 ClosestPoint(Vector3 point) const {
        const Vector3 min = Min();
        const Vector3 max = Max();
        return {Mathf::Clamp(point.x, min.x, max.x), Mathf::Clamp(point.y, min.y, max.y),
                Mathf::Clamp(point.z, min.z, max.z)};
    }
    // Squared distance from point to the box, 0 inside.
    float SqrDistance(Vector3 point) const { return (ClosestPoint(point) - point).SqrMagnitude(); }

    // "Center: (x, y, z), Extents: (x, y, z)".
    std::string ToString() const {
        return "Center: " + center_.ToString() + ", Extents: " + extents_.ToString();
    }

    friend bool operator==(const Bounds& a, const Bounds& b) {
        return a.center_ == b.center_ && a.extents_ == b.extents_;
    }

private:
    Vector3 center_;
    Vector3 extents_;
};

} // namespace engine
