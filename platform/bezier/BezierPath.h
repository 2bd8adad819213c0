// BezierPath: a path of cubic bezier segments through anchor points, each with an incoming and an
// outgoing handle, open or closed (the last anchor joins the first). Authored in content as a
// component ("platform.bezier.BezierPath"):
//
//     {"$type": "platform.bezier.BezierPath", "closed": false,
//      "points": [{"position": [0, 0, 0], "handleIn": [0, 0, -1], "handleOut": [0, 0, 1]}, ...]}
//
// Positions are in the object's local space and handles are offsets from their anchor. The point at a
// time t in 0 … 1 is taken by arc length, so equal steps of t are equal distances along the path; t past
// the end (or below 0) loops: 1.25 is 0.25, while 1 itself is the end (the start again on a closed path).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector3.h"

#include <cstddef>
#include <vector>

namespace platform::bezier {

struct BezierPoint {
    QV_REFLECT();

    engine::Vector3 position;
    // Offsets from the position: towards the previous anchor, and towards the next.
    engine::Vector3 handleIn;
    engine::Vector3 handleOut;

    // Exact, so a changed point always rebuilds the length table.
    friend bool operator==(const BezierPoint& a, const BezierPoint& b);
};

class BezierPath : public engine::Component {
public:
    const std::vector<BezierPoint>& Points() const { return points_; }
    void SetPoints(std::vector<BezierPoint> points) { points_ = std::move(points); }
    void AddPoint(const BezierPoint& point) { points_.push_back(point); }
    bool Closed() const { return closed_; }
    void SetClosed(bool closed) { closed_ = closed; }

    // Open: one fewer than the anchors; closed: as many (with at least two anchors).
    std::size_t SegmentCount() const;
    // Length along the path, in local units.
    float Length() const;

    // The point at time t (see the file comment), in world space and in the object's local space.
    // Throws engine::InvalidOperationException for a path without anchors and
    // engine::ArgumentOutOfRangeException for a t that is not a finite number.
    engine::Vector3 GetPointAtTime(float t) const;
    engine::Vector3 GetLocalPointAtTime(float t) const;
    // The unit direction of travel at time t, in world space (zero where the path has no length).
    engine::Vector3 GetDirectionAtTime(float t) const;

    // The cubic of one segment at parameter u in 0 … 1, local space (not by arc length).
    engine::Vector3 SegmentPoint(std::size_t segment, float u) const;

private:
    QV_REFLECT();

    struct Sample {
        float distance;  // from the start of the path
        float parameter; // segment index + u
    };
    // Samples of the path by parameter, rebuilt when the anchors changed since the last query.
    const std::vector<Sample>& Table() const;
    float ParameterAtTime(float t) const;
    engine::Vector3 LocalPointAtParameter(float parameter) const;

    std::vector<BezierPoint> points_;
    bool closed_ = false;

    mutable std::vector<Sample> table_;
    mutable std::vector<BezierPoint> tablePoints_;
    mutable bool tableClosed_ = false;
    mutable bool tableBuilt_ = false;
};

} // namespace platform::bezier
