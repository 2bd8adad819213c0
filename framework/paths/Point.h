// Point: one control point of a path, a position and a rotation in the path object's local space.
#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <string>

namespace quorvel::Paths::Runtime {

class Point {
    QV_REFLECT();

public:
    Point() = default;
    explicit Point(engine::Vector3 position) : _position(position) {}
    Point(engine::Vector3 position, engine::Quaternion rotation) : _position(position), _rotation(rotation) {}
    Point(float x, float y, float z, engine::Quaternion rotation) : _position(x, y, z), _rotation(rotation) {}

    engine::Vector3 Position() const { return _position; }
    void SetPosition(engine::Vector3 position) { _position = position; }
    engine::Quaternion Rotation() const { return _rotation; }
    void SetRotation(engine::Quaternion rotation) { _rotation = rotation; }

    // "Point: {Position: (x, y, z), Rotation: (x, y, z, w)}".
    std::string ToString() const;

    // Both fields equal in the engine's sense (positions about 1e-5 apart, rotations practically the same).
    friend bool operator==(const Point& a, const Point& b) {
        return a._position == b._position && a._rotation == b._rotation;
    }

private:
    engine::Vector3 _position;
    engine::Quaternion _rotation = engine::Quaternion::Identity();
};

} // namespace quorvel::Paths::Runtime
