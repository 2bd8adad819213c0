// PointData: the answer of a path query, a point (position and rotation) with the direction of travel there.
#pragma once

#include "framework/paths/Point.h"

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <string>

namespace quorvel::Paths::Runtime {

class PointData {
public:
    PointData() = default;
    PointData(Point point, engine::Vector3 direction) : _point(point), _direction(direction) {}

    engine::Vector3 Position() const { return _point.Position(); }
    engine::Quaternion Rotation() const { return _point.Rotation(); }
    // The unit direction of travel; all zero where it cannot be determined.
    engine::Vector3 Direction() const { return _direction; }
    const Point& GetPoint() const { return _point; }
    operator Point() const { return _point; }

    // "PointData: {Position: (x, y, z), Rotation: (x, y, z, w), Direction: (x, y, z)}".
    std::string ToString() const;

private:
    Point _point;
    engine::Vector3 _direction;
};

} // namespace quorvel::Paths::Runtime
