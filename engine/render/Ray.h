// A ray: an origin and a normalised direction, as cameras hand out for screen points and physics
// queries take them.
#pragma once

#include "engine/math/Vector3.h"

#include <string>

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::Forward();

    constexpr Ray() = default;
    // The direction is normalised (a zero direction stays zero).
    Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.Normalized()) {}

    // The point `distance` units along the ray.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }

    // "Origin: (x, y, z), Dir: (x, y, z)".
    std::string ToString() const { return "Origin: " + origin.ToString() + ", Dir: " + direction.ToString(); }
};

} // namespace engine
