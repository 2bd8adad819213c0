// Bezier segments, the arc-length table and the point at a time.
#include "platform/bezier/BezierPath.h"

#include "engine/core/Errors.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>

// Turns anchors with handles into cubic curves and finds points along them at even distances. A
// time query goes through ParameterAtTime, which looks the distance up in the cached Table and
// gives a parameter, the segment index plus u; LocalPointAtParameter splits that again and
// SegmentPoint evaluates the curve. The const queries share the mutable cache and refresh it
// themselves, so the setters need not invalidate it. Only the anchors and the closed flag are
// registered as fields; the table is derived from them.
QV_TYPE(platform::bezier::BezierPoint, "platform.bezier.BezierPoint")
    .Module("platform")
    .Field("position", &Self::position)
    .Field("handleIn", &Self::handleIn)
    .Field("handleOut", &Self::handleOut);

QV_TYPE(platform::bezier::BezierPath, "platform.bezier.BezierPath")
    .Base<engine::Component>()
    .Module("platform")
    .Field("points", &Self::points_)
    .Field("closed", &Self::closed_);

namespace platform::bezier {

namespace {

// Samples per segment: enough for the arc length of the gentle curves content uses to stay within a
// fraction of a percent.
constexpr int kSamplesPerSegment = 64;

bool Same(engine::Vector3 a, engine::Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The four weights sum to 1: at u = 0.5 they are 0.125, 0.375, 0.375 and 0.125. At u = 0 and u = 1
// the result is p0 and p3, so neighbouring segments meet at their shared anchor.
engine::Vector3 Cubic(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
                      float u) {
    const float v = 1.0f - u;
    return p0 * (v * v * v) + p1 * (3.0f * v * v * u) + p2 * (3.0f * v * u * u) + p3 * (u * u * u);
}

} // namespace

bool operator==(const BezierPoint& a, const BezierPoint& b) {
    return Same(a.position, b.position) && Same(a.handleIn, b.handleIn) && Same(a.handleOut, b.handleOut);
}

std::size_t BezierPath::SegmentCount() const {
    if (points_.size() < 2) {
        return 0;
    }
    // Closing adds the segment from the last anchor back to the first: three anchors give 3
    // segments closed and 2 open.
    return closed_ ? points_.size() : points_.size() - 1;
}

engine::Vector3 BezierPath::SegmentPoint(std::size_t segment, float u) const {
    const std::size_t count = SegmentCount();
    if (segment >= count) {
        throw engine::ArgumentOutOfRangeException("BezierPath '" + Name() + "' has " + std::to_string(count) +
                                                      " segments; there is no segment " +
                                                      std::to_string(segment) + ".",
                                                  "segment");
    }
    const BezierPoint& from = points_[segment];
    // Only the closing segment wraps: with three anchors, segment 2 runs from anchor 2 to anchor
    // 0.
    const BezierPoint& to = points_[(segment + 1) % points_.size()];
    return Cubic(from.position, from.position + from.handleOut, to.position + to.handleIn, to.position, u);
}

const std::vector<BezierPath::Sample>& BezierPath::Table() const {
    // The anchors are compared with the copy the table was built from, so a change is noticed
    // however it was made, at the cost of a walk over the anchors on each query.
    if (tableBuilt_ && tableClosed_ == closed_ && tablePoints_ == points_) {
        return table_;
    }
    table_.clear();
    const std::size_t segments = SegmentCount();
    table_.reserve(segments * kSamplesPerSegment + 1);
    // The start has its entry even when there are no segments, so callers may use back() on any
    // path.
    table_.push_back({0.0f, 0.0f});
    double distance = 0.0;
    for (std::size_t s = 0; s < segments; ++s) {
        engine::Vector3 previous = SegmentPoint(s, 0.0f);
        for (int i = 1; i <= kSamplesPerSegment; ++i) {
            const float u = static_cast<float>(i) / kSamplesPerSegment;
            const engine::Vector3 point = SegmentPoint(s, u);
            distance += (point - previous).Magnitude();
            previous = point;
            // Halfway through the second segment (s = 1, i = 32) the stored parameter is 1.5.
            table_.push_back({static_cast<float>(distance), static_cast<float>(s) + u});
        }
    }
    tablePoints_ = points_;
    tableClosed_ = closed_;
    tableBuilt_ = true;
    return table_;
}

float BezierPath::Length() const {
    return Table().back().distance;
}

float BezierPath::ParameterAtTime(float t) const {
    if (points_.empty()) {
        throw engine::InvalidOperationException("BezierPath '" + Name() +
                                                "' has no points to take a point from.");
    }
    if (!std::isfinite(t)) {
        throw engine::ArgumentOutOfRangeException(
            "BezierPath '" + Name() + "': the time must be a finite number, not " + std::to_string(t) + ".",
            "t");
    }
    // Past the end loops; 1 itself (and 2, 3 …) is the end.
    float looped = t - std::floor(t);
    // Whole numbers above 0 move to the end, so 2 becomes 1, while 0 and -1 stay at the start. Of
    // the others, -0.25 becomes 0.75.
    if (looped == 0.0f && t > 0.0f) {
        looped = 1.0f;
    }
    const std::vector<Sample>& table = Table();
    const float length = table.back().distance;
    // A single anchor, or anchors and handles that leave no length, give no distance to divide up,
    // so every time maps to the start.
    if (length <= 0.0f) {
        return 0.0f;
    }
    const float wanted = looped * length;
    // Finds the first sample at or past the wanted distance; the answer lies between it and the
    // one before. If those are 2.0 at parameter 0.5 and 2.5 at 0.515625, a wanted 2.1 gives f =
    // 0.2 and parameter 0.503125.
    auto above = std::lower_bound(table.begin(), table.end(), wanted,
                                  [](const Sample& sample, float d) { return sample.distance < d; });
    if (above == table.begin()) {
        return 0.0f;
    }
    if (above == table.end()) {
        return table.back().parameter;
    }
    const Sample& below = *(above - 1);
    const float span = above->distance - below.distance;
    const float f = span > 0.0f ? (wanted - below.distance) / span : 0.0f;
    return below.parameter + (above->parameter - below.parameter) * f;
}

engine::Vector3 BezierPath::LocalPointAtParameter(float parameter) const {
    const std::size_t segments = SegmentCount();
    if (segments == 0) {
        // ParameterAtTime has already thrown for a path without anchors, so there is exactly one
        // here.
        return points_.front().position;
    }
    // The end of the path has a parameter equal to the segment count, so it is held to the last
    // segment: 2.0 on two segments is segment 1 at u = 1.
    const std::size_t segment = std::min(static_cast<std::size_t>(parameter), segments - 1);
    return SegmentPoint(segment, parameter - static_cast<float>(segment));
}

engine::Vector3 BezierPath::GetLocalPointAtTime(float t) const {
    return LocalPointAtParameter(ParameterAtTime(t));
}

engine::Vector3 BezierPath::GetPointAtTime(float t) const {
    return GetTransform()->TransformPoint(GetLocalPointAtTime(t));
}

engine::Vector3 BezierPath::GetDirectionAtTime(float t) const {
    const float parameter = ParameterAtTime(t);
    const std::size_t segments = SegmentCount();
    if (segments == 0) {
        return engine::Vector3::Zero();
    }
    // A small step along the parameter, backwards at the very end of an open path.
    constexpr float step = 1e-3f;
    const float end = static_cast<float>(segments);
    // Stepping back moves both sample points, so `from` stays the earlier one and the direction
    // still points along the travel: at the end of two segments it compares 1.999 with 2.
    const float a = parameter + step <= end ? parameter : parameter - step;
    const engine::Vector3 from = LocalPointAtParameter(a);
    const engine::Vector3 to = LocalPointAtParameter(a + step);
    return GetTransform()->TransformDirection((to - from).Normalized());
}

} // namespace platform::bezier
