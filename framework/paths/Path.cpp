// Path: editing with incremental length upkeep, distance queries and the shape generators.
#include "framework/paths/Path.h"

#include "framework/paths/CatmullRomSpline.h"

#include "engine/core/Errors.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <string>

// Turns an editable list of local-space points into a smooth curve and finds the position,
// rotation and direction at a distance along it. Edits keep a parallel list of segment lengths in
// step with the points, and Recalculate refreshes the affected lengths and then the total.
// Distance queries walk the stored lengths to pick a segment, walk its chords to find the spot,
// and convert to world space last when asked. The shape generators create a scene object, attach a
// path and fill it through the same editing calls.
QV_TYPE(quorvel::Paths::Runtime::Point, "quorvel.Paths.Runtime.Point")
    .Field("_position", &Self::_position)
    .Field("_rotation", &Self::_rotation);

// The lengths, step, calculator index and total are fields too, but OnAfterDeserialize rebuilds
// them. After loading, only the points, the resolution and the loop flag decide the result.
QV_TYPE(quorvel::Paths::Runtime::Path, "quorvel.Paths.Runtime.Path")
    .Base<engine::Component>()
    .Field("_points", &Self::_points)
    .Field("_segmentsLengths", &Self::_segmentsLengths)
    .Field("_segmentCalculatorIndex", &Self::_segmentCalculatorIndex)
    .Field("_resolution", &Self::_resolution)
    .Field("_step", &Self::_step)
    .Field("_looped", &Self::_looped)
    .Field("_length", &Self::_length);

namespace quorvel::Paths::Runtime {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {

// The squared distance under which two positions count as the same (the engine's vector equality).
constexpr float SAME_POSITION_SQR = 9.99999944e-11f;

// Default normal and up direction of the shape generators. With the normal along y, the shapes lie
// flat in the xz plane.
const Vector3 WORLD_UP{0.0f, 1.0f, 0.0f};
const Vector3 WORLD_FORWARD{0.0f, 0.0f, 1.0f};

// Walks the chords of one segment, t = step, 2 step, ... while below 1, then t = 1, calling
// visit(chordStart, chordEnd) until it returns false.
template <class Visit>
void ForEachChord(float step, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Visit&& visit) {
    Vector3 previous = p1;
    // With a step of 0.25 the chords end at t = 0.25, 0.5, 0.75 and 1. Multiplying k by the step,
    // instead of adding the step up, keeps rounding from building up. If the product still falls
    // just short of 1, one tiny chord to t = 1 follows.
    for (std::int32_t k = 1;; ++k) {
        float t = static_cast<float>(k) * step;
        // The negated comparison also ends the walk when t is NaN, where a plain t >= 1 would loop
        // on.
        const bool last = !(t < 1.0f);
        if (last) {
            // At t = 1 the formula gives p2, so the chords cover the whole segment whatever the
            // step.
            t = 1.0f;
        }
        const Vector3 current = CatmullRomSpline::CalculatePoint(t, p0, p1, p2, p3);
        if (!visit(previous, current, last) || last) {
            return;
        }
        previous = current;
    }
}

} // namespace

std::string Point::ToString() const {
    return engine::Format("Point: {{Position: {0}, Rotation: {1}}}", _position, _rotation);
}

std::string PointData::ToString() const {
    return engine::Format("PointData: {{Position: {0}, Rotation: {1}, Direction: {2}}}", _point.Position(),
                          _point.Rotation(), _direction);
}

// ---- Counts and settings.

std::int32_t Path::PointsCountOnPath() const {
    const std::int32_t n = PointsCount();
    // The outer points of an open path only steer the curve: 4 points leave 2 on it and 6 leave 4.
    // Three points are the special case, with point 0 as the leading control and points 1 and 2
    // both on the path.
    if (n < 3 || _looped) {
        return n;
    }
    return n < 5 ? 2 : n - 2;
}

std::int32_t Path::SegmentsCount() const {
    const std::int32_t n = PointsCount();
    if (n < 2) {
        return 0;
    }
    // A loop has one segment starting at each point, so even two points give two segments, there
    // and back. An open path of 6 points has 3, and one of 2, 3 or 4 points has a single segment.
    if (_looped) {
        return n;
    }
    return n < 4 ? 1 : n - 3;
}

Path& Path::SetResolution(std::int32_t resolution) {
    if (resolution > MAX_RESOLUTION) {
        resolution = MAX_RESOLUTION;
    } else if (resolution < 2) {
        resolution = MIN_RESOLUTION;
    }
    _resolution = resolution;
    // The order matters: CalculateSegmentLength samples with _step, and the total is a sum of the
    // lengths it produces.
    _step = 1.0f / static_cast<float>(resolution);
    RecalculateAllSegments();
    RecalculateLength();
    return *this;
}

Path& Path::SetLooped(bool looped) {
    _looped = looped;
    // Only the total is redone. The flag decides which entries of the length list count towards
    // it, while CalculateSegmentLength does not consult the flag.
    RecalculateLength();
    return *this;
}

void Path::OnAfterDeserialize() {
    // A loaded resolution has not passed through SetResolution, so it is brought into range here
    // before the step is derived from it.
    _resolution = std::clamp(_resolution, MIN_RESOLUTION, MAX_RESOLUTION);
    _step = 1.0f / static_cast<float>(_resolution);
    // The list must match the points first, because RecalculateAllSegments picks its formula from
    // the size of this list and then writes one entry for each point.
    _segmentsLengths.assign(_points.size(), 0.0f);
    RecalculateAllSegments();
    RecalculateLength();
}

// ---- Length upkeep.

float Path::CalculateSegmentLength(std::int32_t index) const {
    // No segment exists below two points. With exactly two, the segment is a straight line and
    // both entries hold the same distance, so a looped pair counts it twice. From three points on,
    // the chords of the curve are added up.
    switch (_segmentCalculatorIndex) {
    case 0:
    case 1:
        return 0.0f;
    case 2:
        return Vector3::Distance(_points[0].Position(), _points[1].Position());
    default: {
        float length = 0.0f;
        // Entry i measures the curve from point i to point i + 1, steered by points i - 1 and i +
        // 2. Near the ends these indexes leave the list: entry 0 asks for point -1.
        ForEachChord(_step, PositionAt(index - 1), PositionAt(index), PositionAt(index + 1),
                     PositionAt(index + 2), [&](Vector3 from, Vector3 to, bool) {
                         length += Vector3::Distance(from, to);
                         return true;
                     });
        return length;
    }
    }
}

void Path::RecalculateAllSegments() {
    // The value 3 stands for three or more points. It has to be current before the loop, since
    // CalculateSegmentLength switches on it.
    _segmentCalculatorIndex = std::min<std::int32_t>(static_cast<std::int32_t>(_segmentsLengths.size()), 3);
    for (std::int32_t i = 0; i < PointsCount(); ++i) {
        _segmentsLengths[static_cast<std::size_t>(i)] = CalculateSegmentLength(i);
    }
}

void Path::Recalculate(Change change, std::int32_t index) {
    const std::int32_t n = PointsCount();
    // Set before any segment is measured, because the edit may have moved the path from the
    // straight two-point case to the curved one or back.
    _segmentCalculatorIndex = std::min<std::int32_t>(static_cast<std::int32_t>(_segmentsLengths.size()), 3);
    if (n == 0) {
        _length = 0.0f;
        return;
    }
    // With so few points a change can reach every entry, and going between two and three points
    // changes the formula for all of them, so nothing is kept.
    if (n < 5) {
        RecalculateAllSegments();
    } else {
        // Only the segments whose four control points include the changed one.
        std::int32_t first = 0;
        std::int32_t last = 0;
        switch (change) {
        case Change::Add:
            // The new point has index n - 1 and is a control point of segments n - 3 to n, where n
            // wraps round to 0. With 6 points, entries 3, 4, 5 and 0 are redone.
            first = n - 3;
            last = n;
            break;
        case Change::InsertOrSet:
            // Segment i reads points i - 1 to i + 2, so point 2 affects entries 0 to 3.
            first = index - 2;
            last = index + 1;
            break;
        case Change::Remove:
            // After the removal the old neighbours meet at index - 1 and index, and only segments
            // reading both of them changed. Removing point 3 redoes entries 1, 2 and 3.
            first = index - 2;
            last = index;
            break;
        }
        for (std::int32_t i = first; i <= last; ++i) {
            // The range can start below 0 or end past the last entry, so each index is wrapped
            // before it is used for access.
            const std::int32_t wrapped = Wrap(i);
            _segmentsLengths[static_cast<std::size_t>(wrapped)] = CalculateSegmentLength(wrapped);
        }
    }
    RecalculateLength();
}

void Path::RecalculateLength() {
    float length = 0.0f;
    const std::int32_t count = SegmentsCount();
    for (std::int32_t segment = 0; segment < count; ++segment) {
        // Summing by segment number instead of by entry leaves out the entries of an open path
        // that touch its outer control points, although those are measured as well.
        length += GetSegmentLength(segment);
    }
    _length = length;
}

// ---- Space conversions.

Vector3 Path::ToLocalPosition(Vector3 position, bool useGlobal) const {
    // Points are stored in local space, so segment lengths and query distances are in local units
    // too, even when the caller asks for global results.
    return useGlobal ? GetTransform()->InverseTransformPoint(position) : position;
}

Quaternion Path::ToLocalRotation(Quaternion rotation, bool useGlobal) const {
    // Takes the object's rotation off from the left, which is what ToWorld puts back when it
    // multiplies from the left.
    return useGlobal ? Quaternion::Inverse(GetTransform()->Rotation()) * rotation : rotation;
}

PointData Path::ToWorld(const PointData& local, bool useGlobal) const {
    if (!useGlobal) {
        return local;
    }
    const engine::Transform* transform = GetTransform();
    // The direction goes through TransformDirection, so the object's position does not shift it
    // the way it shifts the point.
    return PointData(
        Point(transform->TransformPoint(local.Position()), transform->Rotation() * local.Rotation()),
        transform->TransformDirection(local.Direction()));
}

// ---- Editing.

void Path::AddPoint(float x, float y, float z, bool useGlobal) {
    AddPoint(Point(Vector3(x, y, z)), useGlobal);
}

void Path::AddPoint(Vector3 position, bool useGlobal) {
    AddPoint(Point(position), useGlobal);
}

void Path::AddPoint(const Point& point, bool useGlobal) {
    _points.emplace_back(ToLocalPosition(point.Position(), useGlobal), point.Rotation());
    // The placeholder keeps both lists the same size before Recalculate, which reads the list's
    // size to pick the formula and then fills the entry in.
    _segmentsLengths.push_back(0.0f);
    Recalculate(Change::Add, PointsCount() - 1);
}

void Path::InsertPoint(std::int32_t index, float x, float y, float z, bool useGlobal) {
    InsertPoint(index, Point(Vector3(x, y, z)), useGlobal);
}

void Path::InsertPoint(std::int32_t index, Vector3 position, bool useGlobal) {
    InsertPoint(index, Point(position), useGlobal);
}

void Path::InsertPoint(std::int32_t index, const Point& point, bool useGlobal) {
    // An index equal to the count is allowed and appends. CheckIndex is stricter, because the
    // calls using it need a point that already exists.
    if (index < 0 || index > PointsCount()) {
        throw engine::ArgumentOutOfRangeException("Index must be within the bounds of the List.", "index");
    }
    _points.insert(_points.begin() + index,
                   Point(ToLocalPosition(point.Position(), useGlobal), point.Rotation()));
    // Inserted at the same index as the point, so that the lengths behind it stay lined up with
    // their own points.
    _segmentsLengths.insert(_segmentsLengths.begin() + index, 0.0f);
    Recalculate(Change::InsertOrSet, index);
}

void Path::CheckIndex(std::int32_t index) const {
    if (index < 0 || index >= PointsCount()) {
        throw engine::ArgumentOutOfRangeException(std::string(engine::ErrorText::ListIndexOutOfRange),
                                                  "index");
    }
}

void Path::SetPoint(std::int32_t index, float x, float y, float z, bool useGlobal) {
    SetPoint(index, Vector3(x, y, z), useGlobal);
}

void Path::SetPoint(std::int32_t index, Vector3 position, bool useGlobal) {
    // Needed because the element access below does no check of its own. Unlike GetPointByIndex,
    // the setters do not wrap, so -1 throws.
    CheckIndex(index);
    _points[static_cast<std::size_t>(index)].SetPosition(ToLocalPosition(position, useGlobal));
    Recalculate(Change::InsertOrSet, index);
}

void Path::SetPoint(std::int32_t index, Quaternion rotation, bool useGlobal) {
    CheckIndex(index);
    _points[static_cast<std::size_t>(index)].SetRotation(ToLocalRotation(rotation, useGlobal));
    Recalculate(Change::InsertOrSet, index);
}

void Path::SetPoint(std::int32_t index, Vector3 position, Quaternion rotation, bool useGlobal) {
    SetPoint(index, Point(position, rotation), useGlobal);
}

void Path::SetPoint(std::int32_t index, const Point& point, bool useGlobal) {
    CheckIndex(index);
    _points[static_cast<std::size_t>(index)] =
        Point(ToLocalPosition(point.Position(), useGlobal), ToLocalRotation(point.Rotation(), useGlobal));
    Recalculate(Change::InsertOrSet, index);
}

bool Path::RemovePoint(float x, float y, float z, bool useGlobal) {
    return RemovePoint(Vector3(x, y, z), useGlobal);
}

bool Path::RemovePoint(Vector3 position, bool useGlobal) {
    // Only the first match is removed. If two points share the position, the one with the lower
    // index goes and the other stays.
    const std::int32_t index = IndexOfPoint(position, useGlobal);
    if (index < 0) {
        return false;
    }
    RemovePointAt(index);
    return true;
}

bool Path::RemovePoint(const Point& point, bool useGlobal) {
    const std::int32_t index = IndexOfPoint(point, useGlobal);
    if (index < 0) {
        return false;
    }
    RemovePointAt(index);
    return true;
}

void Path::RemovePointAt(std::int32_t index) {
    CheckIndex(index);
    _points.erase(_points.begin() + index);
    // Both lists lose the same index, so the remaining entries still belong to their points.
    // Recalculate then measures the segments that now span the gap.
    _segmentsLengths.erase(_segmentsLengths.begin() + index);
    Recalculate(Change::Remove, index);
}

void Path::ClearPoints() {
    // With no points left there is nothing to measure, so the derived values are reset directly.
    // The resolution and the loop flag keep their settings for the points added next.
    _points.clear();
    _segmentsLengths.clear();
    _segmentCalculatorIndex = 0;
    _length = 0.0f;
}

std::int32_t Path::IndexOfPosition(Vector3 localPosition) const {
    for (std::size_t i = 0; i < _points.size(); ++i) {
        // Squared distances avoid a square root for each point. The limit is close to 1e-10, so
        // positions less than about 0.00001 apart count as the same.
        if (Vector3::SqrDistance(_points[i].Position(), localPosition) < SAME_POSITION_SQR) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::int32_t Path::IndexOfExact(const Point& localPoint) const {
    for (std::size_t i = 0; i < _points.size(); ++i) {
        // Compares whole points with Point's own equality, not with the position tolerance of
        // IndexOfPosition, so a lookup by point and one by position can give different answers.
        if (_points[i] == localPoint) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

bool Path::ContainsPoint(float x, float y, float z, bool useGlobal) const {
    return IndexOfPoint(Vector3(x, y, z), useGlobal) >= 0;
}

bool Path::ContainsPoint(Vector3 position, bool useGlobal) const {
    return IndexOfPoint(position, useGlobal) >= 0;
}

bool Path::ContainsPoint(const Point& point, bool useGlobal) const {
    return IndexOfPoint(point, useGlobal) >= 0;
}

std::int32_t Path::IndexOfPoint(float x, float y, float z, bool useGlobal) const {
    return IndexOfPoint(Vector3(x, y, z), useGlobal);
}

std::int32_t Path::IndexOfPoint(Vector3 position, bool useGlobal) const {
    // The search runs in local space, so a global position is converted first and the tolerance
    // applies to local units.
    return IndexOfPosition(ToLocalPosition(position, useGlobal));
}

std::int32_t Path::IndexOfPoint(const Point& point, bool useGlobal) const {
    return IndexOfExact(
        Point(ToLocalPosition(point.Position(), useGlobal), ToLocalRotation(point.Rotation(), useGlobal)));
}

// ---- Queries.

float Path::GetSegmentLength(std::int32_t segment) const {
    const std::int32_t n = PointsCount();
    bool exists = n >= 2 && segment >= 0;
    if (exists) {
        // Matches SegmentsCount: a loop accepts 0 to n - 1, an open path of 3 points accepts only
        // 0, and one of 6 points accepts 0 to 2.
        exists = _looped ? segment < n : (n < 4 ? segment == 0 : segment <= n - 4);
    }
    if (!exists) {
        throw engine::ArgumentException(engine::Format("Segment {0} not exist.", segment), "segment");
    }
    // On an open path of three or more points, entry 0 starts at the leading control point, so
    // segment 0 is entry 1. Loops and two-point paths have no such lead, and there segment and
    // entry numbers agree.
    if (_looped || n == 2) {
        return _segmentsLengths[static_cast<std::size_t>(segment)];
    }
    return _segmentsLengths[static_cast<std::size_t>(segment) + 1];
}

Vector3 Path::SegmentStartDirection(std::int32_t index) const {
    const Vector3 p1 = PositionAt(index);
    // The direction is that of the chord from the point to the curve one step later, not an exact
    // tangent, so a finer resolution brings it closer to the tangent.
    const Vector3 next = CatmullRomSpline::CalculatePoint(_step, PositionAt(index - 1), p1,
                                                          PositionAt(index + 1), PositionAt(index + 2));
    return (next - p1).Normalized();
}

Vector3 Path::SegmentEndDirection(std::int32_t index) const {
    const Vector3 p2 = PositionAt(index + 1);
    // Handing over the control points in reverse order runs the same curve backwards, so t = _step
    // here is the point at 1 - _step of the forward segment.
    const Vector3 before = CatmullRomSpline::CalculatePoint(_step, PositionAt(index + 2), p2,
                                                            PositionAt(index), PositionAt(index - 1));
    return (p2 - before).Normalized();
}

PointData Path::GetPointByIndex(std::int32_t index, bool useGlobal) const {
    if (_points.empty()) {
        throw engine::InvalidOperationException("Path \"" + Name() + "\" does not contain points.");
    }
    // Indexes outside the list wrap round, which GetPointAtDistance uses when it asks for point k
    // + 1 at the end of a segment.
    const Point& point = _points[static_cast<std::size_t>(Wrap(index))];
    // A single point has no neighbour to head for, so its direction is zero.
    const Vector3 direction = PointsCount() == 1 ? Vector3::Zero() : SegmentStartDirection(index);
    return ToWorld(PointData(point, direction), useGlobal);
}

std::int32_t Path::OnPathIndex(std::int32_t index) const {
    if (index < 0 || _points.empty()) {
        throw engine::ArgumentOutOfRangeException("Index can't be less than 0.", "index");
    }
    if (index >= PointsCountOnPath()) {
        throw engine::ArgumentOutOfRangeException("Index can't be greater than end points count.", "index");
    }
    // Maps a position on the path to an index in the list. An open path of three or more points
    // skips its leading control point, so 0 becomes 1.
    return !_looped && PointsCount() >= 3 ? index + 1 : index;
}

PointData Path::GetPointOnPathByIndex(std::int32_t index, bool useGlobal) const {
    return GetPointByIndex(OnPathIndex(index), useGlobal);
}

Point Path::OnPathPoint(std::int32_t index, bool useGlobal) const {
    const Point& local = _points[static_cast<std::size_t>(OnPathIndex(index))];
    if (!useGlobal) {
        return local;
    }
    const engine::Transform* transform = GetTransform();
    return Point(transform->TransformPoint(local.Position()), transform->Rotation() * local.Rotation());
}

PointData Path::PointOnSpline(std::int32_t k, float distance, float t) const {
    Vector3 position = PositionAt(k);
    Vector3 direction;
    float remaining = distance;
    ForEachChord(_step, PositionAt(k - 1), PositionAt(k), PositionAt(k + 1), PositionAt(k + 2),
                 [&](Vector3 from, Vector3 to, bool last) {
                     const float chord = Vector3::Distance(from, to);
                     // The last chord is taken even if rounding leaves more distance than it is
                     // long; the clamp below then stops at its end. For chords of 2 and 3 and a
                     // distance of 4, the second chord is used with 2 remaining, which is two
                     // thirds along it.
                     if (remaining <= chord || last) {
                         const float along = chord > 0.0f ? Mathf::Clamp01(remaining / chord) : 0.0f;
                         position = from + (to - from) * along;
                         // A chord of 1e-5 or shorter is too short to divide by reliably, so it
                         // gives a zero direction.
                         direction = chord > 1e-5f ? (to - from) / chord : Vector3::Zero();
                         return false;
                     }
                     remaining -= chord;
                     return true;
                 });
    // The rotation follows t, the share of the segment's length already covered, and not the curve
    // parameter of the chord.
    const Quaternion rotation = Quaternion::Lerp(RotationAt(k), RotationAt(k + 1), t);
    return PointData(Point(position, rotation), direction);
}

PointData Path::GetPointAtDistance(std::int32_t segment, float distance, bool useNormalizedDistance,
                                   bool useGlobal) const {
    const std::int32_t n = PointsCount();
    if (n < 2) {
        throw engine::ArgumentException(engine::Format("Path does not contain segment {0}.", segment),
                                        "segment");
    }
    // Also throws when the segment does not exist, so the code below can rely on a valid number.
    const float length = GetSegmentLength(segment);
    float t = 0.0f;
    float d = 0.0f;
    // Both branches produce d as a length and t as a share of the segment, and both clamp, so
    // distances outside the segment land on one of its ends.
    if (useNormalizedDistance) {
        t = Mathf::Clamp01(distance);
        d = t * length;
    } else {
        d = Mathf::Clamp(distance, 0.0f, length);
        // A segment of zero length has its whole extent at its start.
        t = length > 0.0f ? d / length : 0.0f;
    }

    if (n == 2) {
        const Point& from = _points[static_cast<std::size_t>(segment)];
        // A looped pair also has segment 1, which runs back from point 1 to point 0; 1 - segment
        // picks the other point in either case.
        const Point& to = _points[static_cast<std::size_t>(1 - segment)];
        Vector3 position;
        Vector3 direction;
        // Points this close have no usable direction, so it keeps its initial value and the
        // position is that of point 0.
        if (Vector3::SqrDistance(from.Position(), to.Position()) < SAME_POSITION_SQR) {
            position = _points[0].Position();
        } else {
            position = Vector3::LerpUnclamped(from.Position(), to.Position(), t);
            direction = (to.Position() - from.Position()).Normalized();
        }
        // Nearly equal rotations skip the interpolation and use that of point 0.
        const Quaternion rotation = Quaternion::Dot(from.Rotation(), to.Rotation()) > 0.999999f
                                        ? _points[0].Rotation()
                                        : Quaternion::Lerp(from.Rotation(), to.Rotation(), t);
        return ToWorld(PointData(Point(position, rotation), direction), useGlobal);
    }

    // From here on k is the list index of the segment's start point, which is one higher on an
    // open path because of the leading control point.
    const std::int32_t k = _looped ? segment : segment + 1;
    if (Mathf::Approximately(d, 0.0f)) {
        return GetPointByIndex(k, useGlobal);
    }
    if (Mathf::Approximately(d, length)) {
        // The last segment measures its direction backwards from its end. For other segments the
        // end is the start of the next one, so both sides of a joint return the same result.
        if (segment == SegmentsCount() - 1) {
            return ToWorld(PointData(_points[static_cast<std::size_t>(Wrap(k + 1))], SegmentEndDirection(k)),
                           useGlobal);
        }
        return GetPointByIndex(k + 1, useGlobal);
    }
    return ToWorld(PointOnSpline(k, d, t), useGlobal);
}

PointData Path::GetPointAtDistance(float distance, bool useNormalizedDistance, bool useGlobal) const {
    if (_points.empty()) {
        throw engine::InvalidOperationException("Path \"" + Name() + "\" does not contain points.");
    }
    // The value may exceed 1: on a path of length 4, 1.5 becomes 6, which is one full lap and 2
    // more.
    if (useNormalizedDistance) {
        distance *= _length;
    }
    if (distance < 0.0f) {
        distance = 0.0f;
    }

    // An open path laps by laying copies of itself end to end.
    Vector3 lapOffset;
    Quaternion lapRotation = Quaternion::Identity();
    if (!_looped && PointsCount() >= 2) {
        // Both ends are read in the space the caller asked for, because the lap offset is added to
        // a result already in that space.
        const Point first = OnPathPoint(0, useGlobal);
        const Point last = OnPathPoint(PointsCountOnPath() - 1, useGlobal);
        lapOffset = last.Position() - first.Position();
        lapRotation = last.Rotation() * Quaternion::Inverse(first.Rotation());
    }

    float r = 0.0f;
    float laps = 0.0f;
    if (_length > 0.0f) {
        // For length 4, distance 10 gives r = 2 after 2 laps. Distance 8 gives r = 0 and 2 laps,
        // which the code below turns into 1 lap with r = 4.
        r = std::fmod(distance, _length);
        // distance - r is a whole number of lengths; rounding keeps a quotient just below an integer from
        // losing a lap.
        laps = std::round((distance - r) / _length);
        if (Mathf::Approximately(r, 0.0f)) {
            laps = std::max(laps - 1.0f, 0.0f);
            if (!Mathf::Approximately(distance, 0.0f)) {
                // An exact multiple of the length lands on the end of a lap, not on the start of the next.
                r = _length;
            }
        }
    }

    // Segment s of an open path of three or more points is entry s + 1 (see GetSegmentLength).
    const std::int32_t count = SegmentsCount();
    // Moves the start of the array so that segment numbers index it directly.
    const float* lengths = _segmentsLengths.data() + (_looped || PointsCount() == 2 ? 0 : 1);
    std::int32_t segment = 0;
    // The strict comparison keeps a distance that falls exactly on a joint in the earlier segment.
    // With lengths 2 and 3, r = 4 moves on to segment 1 with 2 left.
    while (segment < count && r > lengths[segment]) {
        r -= lengths[segment];
        ++segment;
    }
    // The stored total and this subtraction can round differently, so a remainder past the last
    // segment is held at that segment's end.
    if (segment >= count) {
        segment = count - 1;
        r = GetSegmentLength(segment);
    }

    const PointData p = GetPointAtDistance(segment, r, false, useGlobal);
    if (laps == 0.0f) {
        return p;
    }
    // Unclamped because laps can exceed 1: after three laps the turn between the path's ends is
    // applied three times.
    const Quaternion turn = Quaternion::SlerpUnclamped(Quaternion::Identity(), lapRotation, laps);
    return PointData(Point(p.Position() + lapOffset * laps, turn * p.Rotation()), p.Direction());
}

void Path::Optimize() {
    const std::int32_t n = PointsCount();
    // Fewer than three points form no curve, so sampling finely gains nothing and SetResolution
    // gets a value it raises to its lower bound.
    if (n < 3) {
        SetResolution(1);
        return;
    }
    std::int32_t first = 0;
    std::int32_t last = n - 1;
    if (!_looped) {
        // Only points on the path are examined, since the outer ones merely steer. With 3 points
        // these are 1 and 2, and the neighbour after point 2 wraps round.
        first = 1;
        last = n == 3 ? 2 : n - 2;
    }
    float best = 1.0f;
    for (std::int32_t i = first; i <= last; ++i) {
        const Vector3 point = PositionAt(i);
        const Vector3 toPrevious = PositionAt(i - 1) - point;
        const Vector3 toNext = PositionAt(i + 1) - point;
        const float c = std::fabs(Vector3::Dot(toPrevious.Normalized(), toNext.Normalized()));
        // Maps c from 0..1 to 8.5..16. Neighbours at a right angle give 8.5, and neighbours in one
        // line with the point give 16.
        float value = (c + 1.0f) * 0.5f * 15.0f + 1.0f;
        const float previousDistance = toPrevious.Magnitude();
        const float nextDistance = toNext.Magnitude();
        // When both neighbours lie on the point the ratio would be 0 / 0, so the spacing step is
        // skipped.
        if (previousDistance > 0.0f || nextDistance > 0.0f) {
            float ratio = nextDistance > 0.0f ? previousDistance / nextDistance : Mathf::Infinity;
            // Turns the ratio so that it is at least 1, whichever neighbour is farther away.
            if (ratio < 1.0f) {
                ratio = 1.0f / ratio;
            }
            // Uneven spacing raises the value once one side is over 2.5 times as long as the
            // other. A ratio of 5 adds 10 percent, so 8.5 becomes 9.35.
            value += (std::max(ratio / 2.5f, 1.0f) - 1.0f) * value * 0.1f;
        }
        // One resolution serves the whole path, so the most demanding point decides.
        best = std::max(best, value);
    }
    // A point on top of its neighbour asks for an unbounded resolution: the cap is the most there is.
    best = std::min(best, static_cast<float>(MAX_RESOLUTION));
    std::int32_t resolution = static_cast<std::int32_t>(best);
    if (resolution < 5) {
        resolution = 4;
    }
    SetResolution(resolution);
}

// ---- Creation.

Path* Path::MakePathObject(Vector3 pivot) {
    engine::GameObject* object = engine::GameObject::Create("Path");
    // The pivot is set before any point is added, because converting global positions to local
    // ones depends on where the object stands.
    object->GetTransform()->SetPosition(pivot);
    return object->AddComponent<Path>();
}

Path* Path::Create() {
    return MakePathObject(Vector3::Zero());
}

Path* Path::Create(Vector3 pivotPosition) {
    return MakePathObject(pivotPosition);
}

Path* Path::Create(Vector3 pivotPosition, bool useGlobal, std::span<const Vector3> points) {
    Path* path = MakePathObject(pivotPosition);
    for (const Vector3& position : points) {
        path->AddPoint(position, useGlobal);
    }
    return path;
}

Path* Path::Create(Vector3 pivotPosition, bool useGlobal, std::initializer_list<Vector3> points) {
    return Create(pivotPosition, useGlobal, std::span<const Vector3>(points.begin(), points.size()));
}

Path* Path::CreatePolygon(std::int32_t sideCount, float radius) {
    return CreatePolygon(Vector3::Zero(), WORLD_UP, WORLD_FORWARD, sideCount, radius);
}

Path* Path::CreatePolygon(Vector3 pivot, std::int32_t sideCount, float radius) {
    return CreatePolygon(pivot, WORLD_UP, WORLD_FORWARD, sideCount, radius);
}

Path* Path::CreatePolygon(Vector3 pivot, Vector3 normal, Vector3 up, std::int32_t sideCount, float radius) {
    // The arguments are checked before MakePathObject runs, so a rejected call leaves no object in
    // the scene. The other generators follow the same order.
    if (sideCount < 3) {
        throw engine::ArgumentException("Side count can't be less that 3.", "sideCount");
    }
    if (radius <= 0.0f) {
        throw engine::ArgumentException("Radius must greater than 0.", "radius");
    }
    normal = normal.Normalized();
    const Quaternion rot = Quaternion::LookRotation(normal, up);
    // The first corner lies at the given radius, at right angles to the normal. The rest are this
    // vector turned about the normal, by 90 degrees each for 4 sides.
    const Vector3 corner = rot * Vector3(0.0f, radius, 0.0f);
    Path* path = MakePathObject(pivot);
    for (std::int32_t i = 0; i < sideCount; ++i) {
        const float angle = 360.0f / static_cast<float>(sideCount) * static_cast<float>(i);
        path->AddPoint(Quaternion::AngleAxis(angle, normal) * corner);
    }
    // Looping closes the shape and makes every corner a point on the path, with no separate
    // control points. The sides between corners are still curved.
    path->SetLooped(true);
    return path;
}

Path* Path::CreateArc(float width, float height, std::int32_t sideCount) {
    return CreateArc(Vector3::Zero(), WORLD_UP, WORLD_FORWARD, width, height, sideCount);
}

Path* Path::CreateArc(Vector3 pivot, float width, float height, std::int32_t sideCount) {
    return CreateArc(pivot, WORLD_UP, WORLD_FORWARD, width, height, sideCount);
}

Path* Path::CreateArc(Vector3 pivot, Vector3 normal, Vector3 up, float width, float height,
                      std::int32_t sideCount) {
    if (sideCount < 3) {
        throw engine::ArgumentException("Side count can't be less that 3.", "sideCount");
    }
    if (width <= 0.0f || height <= 0.0f) {
        throw engine::ArgumentException("Width and height must greater than 0.");
    }
    normal = normal.Normalized();
    const Quaternion rot = Quaternion::LookRotation(normal, up.Normalized());
    const Vector3 r = rot * Vector3::Right();
    const Vector3 u = rot * Vector3::Up();
    Path* path = MakePathObject(pivot);
    // A unit half circle from +r over +u to -r, stretched to the half-width along r and the height along u;
    // the first and last points continue the circle as control points.
    for (std::int32_t i = -1; i <= sideCount; ++i) {
        const float angle = 180.0f / static_cast<float>(sideCount - 1) * static_cast<float>(i);
        const Vector3 v = Quaternion::AngleAxis(angle, normal) * r;
        // Adding (width / 2 - 1) times the part along r scales that part from 1 to width / 2 and
        // leaves the part along u alone. The next line does the same along u with the height.
        const Vector3 a = v + (width * 0.5f - 1.0f) * r * Vector3::Dot(r, v);
        path->AddPoint(a + (height - 1.0f) * u * Vector3::Dot(a, u));
    }
    return path;
}

Path* Path::CreateWave(float height, float frequency, std::int32_t repeat, bool startToUp) {
    return CreateWave(Vector3::Zero(), WORLD_UP, WORLD_FORWARD, height, frequency, repeat, startToUp);
}

Path* Path::CreateWave(Vector3 pivot, float height, float frequency, std::int32_t repeat, bool startToUp) {
    return CreateWave(pivot, WORLD_UP, WORLD_FORWARD, height, frequency, repeat, startToUp);
}

Path* Path::CreateWave(Vector3 pivot, Vector3 normal, Vector3 up, float height, float frequency,
                       std::int32_t repeat, bool startToUp) {
    if (height <= 0.0f) {
        throw engine::ArgumentException("Height must greater than 0.", "height");
    }
    if (frequency <= 0.0f) {
        throw engine::ArgumentException("Frequency must greater than 0.", "frequency");
    }
    if (repeat <= 0) {
        throw engine::ArgumentException("Segments count can't be less that 1.", "repeat");
    }
    const Quaternion rot = Quaternion::LookRotation(-normal.Normalized(), up.Normalized());
    Path* path = MakePathObject(pivot);
    float x = -1.0f;
    float y = startToUp ? -1.0f : 1.0f;
    // Each pass adds one peak or trough, swinging between -height and +height. Neighbours are 0.5
    // / frequency apart, so a full wave takes 1 / frequency. A repeat of 1 gives 4 points here.
    for (std::int32_t i = 0; i < 2 * (repeat + 1); ++i) {
        path->AddPoint(rot * Vector3(x * 0.25f / frequency, y * height, 0.0f));
        x += 2.0f;
        y = -y;
    }
    // Extra points halfway along the first and last strokes make the curve start and end on them.
    const std::vector<Point>& points = path->Points();
    // On an open path the curve starts at point 1, so this midpoint becomes its start and the
    // first extreme turns into the leading control point.
    path->InsertPoint(1, (points[0].Position() + points[1].Position()) * 0.5f);
    const std::size_t n = points.size();
    // Inserting at n - 1 puts the midpoint just before the last point, which then serves as the
    // trailing control.
    path->InsertPoint(static_cast<std::int32_t>(n - 1),
                      (points[n - 2].Position() + points[n - 1].Position()) * 0.5f);
    return path;
}

Path* Path::CreateSpiral(float offsetAngle, std::int32_t coils, float step, std::int32_t pointsCountPerCoil,
                         bool use3D) {
    return CreateSpiral(Vector3::Zero(), WORLD_UP, WORLD_FORWARD, offsetAngle, coils, step,
                        pointsCountPerCoil, use3D);
}

Path* Path::CreateSpiral(Vector3 pivot, float offsetAngle, std::int32_t coils, float step,
                         std::int32_t pointsCountPerCoil, bool use3D) {
    return CreateSpiral(pivot, WORLD_UP, WORLD_FORWARD, offsetAngle, coils, step, pointsCountPerCoil, use3D);
}

Path* Path::CreateSpiral(Vector3 pivot, Vector3 normal, Vector3 up, float offsetAngle, std::int32_t coils,
                         float step, std::int32_t pointsCountPerCoil, bool use3D) {
    if (coils <= 0) {
        throw engine::ArgumentException("Coils can't be less than 0.", "coils");
    }
    if (step < 0.0f || Mathf::Approximately(step, 0.0f)) {
        throw engine::ArgumentException("Step can't be equal or less than 0.", "step");
    }
    if (pointsCountPerCoil < 3) {
        throw engine::ArgumentException("Points coint per coil cant be less than 3.", "pointsCountPerCoil");
    }
    normal = normal.Normalized();
    const Quaternion rot = Quaternion::LookRotation(normal, up.Normalized());
    const float angle = 360.0f / static_cast<float>(pointsCountPerCoil);
    const float radiusPerRadian = step / (2.0f * Mathf::PI);
    // This comes to step / pointsCountPerCoil, so the radius grows by step over one full coil. A
    // step of 2 with 8 points per coil adds 0.25 per point.
    const float radiusPerPoint = radiusPerRadian * angle * Mathf::Deg2Rad;
    // Point k lies k angles around from the start direction (which is one angle before point 0), so the
    // spiral continued backwards would put point -1 opposite to it: that is the leading control point.
    auto direction = [&](float degrees) {
        return rot * (Quaternion::AngleAxis(degrees, Vector3::Back()) * Vector3::Up());
    };
    const Vector3 startDirection = direction(-offsetAngle - angle);

    Path* path = MakePathObject(pivot);
    Vector3 previous = Vector3::Zero();
    const std::int32_t count = coils * pointsCountPerCoil;
    // Point 0 sits at the centre, since its radius is zero. The last point of the loop ends the
    // list and therefore acts as the trailing control.
    for (std::int32_t k = 0; k < count; ++k) {
        const Vector3 flat =
            direction(angle * static_cast<float>(k) - offsetAngle) * (radiusPerPoint * static_cast<float>(k));
        Vector3 position = flat;
        if (use3D) {
            // The height of a point is its flat distance from the point before, not a running sum,
            // and it grows as the chords get longer outwards.
            position += normal * Vector3::Distance(flat, previous);
        }
        // Keeps the flat position, so the height already given to a point does not enter the next
        // distance.
        previous = flat;
        path->AddPoint(position);
    }
    // This is the loop's formula for k = -1: the direction one angle back, times a radius of minus
    // one radiusPerPoint.
    Vector3 control = -startDirection * radiusPerPoint;
    if (use3D) {
        control -= normal * Vector3::Distance(control, path->Points()[0].Position());
    }
    // Inserted last because it has to come before the centre point, which thereby becomes point 1
    // and the start of the curve.
    path->InsertPoint(0, control);
    return path;
}

} // namespace quorvel::Paths::Runtime
