// Path: a component holding an ordered list of points (positions and rotations in the object's local
// space) joined by a uniform Catmull-Rom spline, open or looped. It keeps the arc length of every segment
// (sampled at `Resolution` chords per segment) and of the whole path current after every edit, and answers
// where the point at a distance along the path lies, in local or world space.
//
// Open paths with three or more points use their first and last points only to steer the curve: the curve
// runs from point 1 to point n - 2 (with exactly three points, from point 1 to point 2). Lookups of
// neighbouring points wrap around the list on open and looped paths alike.
//
// Content form (a component in a scene file): only `_points`, `_resolution` and `_looped` need to be
// authored; the lengths are recomputed after loading.
//
//     {"$type": "quorvel.Paths.Runtime.Path", "_resolution": 8, "_looped": false,
//      "_points": [{"_position": [0, 0, 0]}, {"_position": [1, 0, 0], "_rotation": {"euler": [0, 90, 0]}}]}
#pragma once

#include "framework/paths/Point.h"
#include "framework/paths/PointData.h"

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace quorvel::Paths::Runtime {

class Path : public engine::Component, public engine::SerializationCallbacks {
    QV_REFLECT();

public:
    static constexpr std::int32_t MIN_RESOLUTION = 1;
    static constexpr std::int32_t MAX_RESOLUTION = 100;

    Path() = default;

    // ---- Counts and settings.
    std::int32_t PointsCount() const { return static_cast<std::int32_t>(_points.size()); }
    // Points the curve passes through.
    std::int32_t PointsCountOnPath() const;
    std::int32_t SegmentsCount() const;
    std::int32_t Resolution() const { return _resolution; }
    // Above 100 becomes 100, below 2 becomes 1; every length is recomputed.
    Path& SetResolution(std::int32_t resolution);
    bool Looped() const { return _looped; }
    // Only the path length is recomputed (segment lengths already cover the wrap-around segment).
    Path& SetLooped(bool looped);
    float Length() const { return _length; }
    const std::vector<Point>& Points() const { return _points; }

    // ---- Creation: a new scene object named "Path" at the pivot's world position with a Path on it.
    static Path* Create();
    static Path* Create(engine::Vector3 pivotPosition);
    static Path* Create(engine::Vector3 pivotPosition, bool useGlobal,
                        std::span<const engine::Vector3> points);
    static Path* Create(engine::Vector3 pivotPosition, bool useGlobal,
                        std::initializer_list<engine::Vector3> points);

    // Shapes. The forms without normal and up use the world up (0, 1, 0) as the normal and the world
    // forward (0, 0, 1) as the up hint; the forms without pivot put it at the origin.
    // A looped regular polygon of `sideCount` corners at `radius` from the pivot.
    static Path* CreatePolygon(std::int32_t sideCount, float radius);
    static Path* CreatePolygon(engine::Vector3 pivot, std::int32_t sideCount, float radius);
    static Path* CreatePolygon(engine::Vector3 pivot, engine::Vector3 normal, engine::Vector3 up,
                               std::int32_t sideCount, float radius);
    // An Archimedean spiral whose radius grows by `step` per coil; with use3D it also rises along the normal.
    static Path* CreateSpiral(float offsetAngle, std::int32_t coils, float step,
                              std::int32_t pointsCountPerCoil, bool use3D);
    static Path* CreateSpiral(engine::Vector3 pivot, float offsetAngle, std::int32_t coils, float step,
                              std::int32_t pointsCountPerCoil, bool use3D);
    static Path* CreateSpiral(engine::Vector3 pivot, engine::Vector3 normal, engine::Vector3 up,
                              float offsetAngle, std::int32_t coils, float step,
                              std::int32_t pointsCountPerCoil, bool use3D);
    // An open half ellipse of half-width width / 2 and height `height`, sideCount points on the curve.
    static Path* CreateArc(float width, float height, std::int32_t sideCount);
    static Path* CreateArc(engine::Vector3 pivot, float width, float height, std::int32_t sideCount);
    static Path* CreateArc(engine::Vector3 pivot, engine::Vector3 normal, engine::Vector3 up, float width,
                           float height, std::int32_t sideCount);
    // An open zig-zag wave of `repeat` + 1 periods.
    static Path* CreateWave(float height, float frequency, std::int32_t repeat, bool startToUp);
    static Path* CreateWave(engine::Vector3 pivot, float height, float frequency, std::int32_t repeat,
                            bool startToUp);
    static Path* CreateWave(engine::Vector3 pivot, engine::Vector3 normal, engine::Vector3 up, float height,
                            float frequency, std::int32_t repeat, bool startToUp);

    // ---- Editing. Positions are local unless useGlobal, which converts them from world space first.
    void AddPoint(float x, float y, float z, bool useGlobal = false);
    void AddPoint(engine::Vector3 position, bool useGlobal = false);
    // With useGlobal only the position is converted; the rotation is stored as given.
    void AddPoint(const Point& point, bool useGlobal = false);
    // `index` in 0 … PointsCount(); ArgumentOutOfRangeException otherwise.
    void InsertPoint(std::int32_t index, float x, float y, float z, bool useGlobal = false);
    void InsertPoint(std::int32_t index, engine::Vector3 position, bool useGlobal = false);
    void InsertPoint(std::int32_t index, const Point& point, bool useGlobal = false);
    // `index` in 0 … PointsCount() - 1; ArgumentOutOfRangeException otherwise. A position keeps the
    // rotation, a rotation keeps the position (with useGlobal it becomes inverse(path rotation) × rotation).
    void SetPoint(std::int32_t index, float x, float y, float z, bool useGlobal = false);
    void SetPoint(std::int32_t index, engine::Vector3 position, bool useGlobal = false);
    void SetPoint(std::int32_t index, engine::Quaternion rotation, bool useGlobal = false);
    void SetPoint(std::int32_t index, engine::Vector3 position, engine::Quaternion rotation,
                  bool useGlobal = false);
    void SetPoint(std::int32_t index, const Point& point, bool useGlobal = false);
    // Removes the first match; false when nothing matched.
    bool RemovePoint(float x, float y, float z, bool useGlobal = false);
    bool RemovePoint(engine::Vector3 position, bool useGlobal = false);
    bool RemovePoint(const Point& point, bool useGlobal = false);
    void RemovePointAt(std::int32_t index);
    void ClearPoints();

    // Positions match when less than about 1e-5 apart; points when both parts are equal.
    bool ContainsPoint(float x, float y, float z, bool useGlobal = false) const;
    bool ContainsPoint(engine::Vector3 position, bool useGlobal = false) const;
    bool ContainsPoint(const Point& point, bool useGlobal = false) const;
    // The first matching index, or -1.
    std::int32_t IndexOfPoint(float x, float y, float z, bool useGlobal = false) const;
    std::int32_t IndexOfPoint(engine::Vector3 position, bool useGlobal = false) const;
    std::int32_t IndexOfPoint(const Point& point, bool useGlobal = false) const;

    // ---- Queries.
    // ArgumentException "Segment {0} not exist." for a segment the path does not have.
    float GetSegmentLength(std::int32_t segment) const;
    // The point at the wrapped index with the start direction of the segment starting there.
    PointData GetPointByIndex(std::int32_t index, bool useGlobal = false) const;
    // The index-th point the curve passes through (skipping an open path's leading control point).
    PointData GetPointOnPathByIndex(std::int32_t index, bool useGlobal = false) const;
    // Within one segment: `distance` clamped to its length (or, normalised, to [0, 1]).
    PointData GetPointAtDistance(std::int32_t segment, float distance, bool useNormalizedDistance,
                                 bool useGlobal) const;
    // Along the whole path. Beyond the end an open path continues with copies of itself laid end to end
    // (each lap moved by last-minus-first on-path point and turned by their rotation difference); a looped
    // path goes round again.
    PointData GetPointAtDistance(float distance, bool useNormalizedDistance = false,
                                 bool useGlobal = false) const;

    // Chooses a resolution from the path's shape: finer where the curve bends or the spacing is uneven.
    void Optimize();

    static std::int32_t WrapIndex(std::int32_t index, std::int32_t count) {
        return ((index % count) + count) % count;
    }

    // Loading: brings the derived fields (step, lengths) in line with the authored points and resolution.
    void OnAfterDeserialize() override;

private:
    enum class Change { Add, InsertOrSet, Remove };

    std::int32_t Wrap(std::int32_t index) const { return WrapIndex(index, PointsCount()); }
    engine::Vector3 PositionAt(std::int32_t index) const {
        return _points[static_cast<std::size_t>(Wrap(index))].Position();
    }
    engine::Quaternion RotationAt(std::int32_t index) const {
        return _points[static_cast<std::size_t>(Wrap(index))].Rotation();
    }
    // The index-th point on the curve, in the space of the result (world with useGlobal), without direction.
    Point OnPathPoint(std::int32_t index, bool useGlobal) const;
    std::int32_t OnPathIndex(std::int32_t index) const;

    engine::Vector3 ToLocalPosition(engine::Vector3 position, bool useGlobal) const;
    engine::Quaternion ToLocalRotation(engine::Quaternion rotation, bool useGlobal) const;
    PointData ToWorld(const PointData& local, bool useGlobal) const;
    std::int32_t IndexOfPosition(engine::Vector3 localPosition) const;
    std::int32_t IndexOfExact(const Point& localPoint) const;
    void CheckIndex(std::int32_t index) const;

    float CalculateSegmentLength(std::int32_t index) const;
    engine::Vector3 SegmentStartDirection(std::int32_t index) const;
    engine::Vector3 SegmentEndDirection(std::int32_t index) const;
    void Recalculate(Change change, std::int32_t index);
    void RecalculateAllSegments();
    void RecalculateLength();
    PointData PointOnSpline(std::int32_t k, float distance, float t) const;

    static Path* MakePathObject(engine::Vector3 pivot);

    std::vector<Point> _points;
    std::vector<float> _segmentsLengths;
    std::int32_t _segmentCalculatorIndex = 0;
    std::int32_t _resolution = 1;
    float _step = 1.0f;
    bool _looped = false;
    float _length = 0.0f;
};

} // namespace quorvel::Paths::Runtime
