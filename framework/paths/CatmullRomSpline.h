// CatmullRomSpline: the uniform Catmull-Rom curve through the middle two of four control points.
#pragma once

#include "engine/math/Vector3.h"

namespace quorvel::Paths::Runtime {

class CatmullRomSpline {
public:
    CatmullRomSpline() = delete;

    // The curve point at t in [0, 1] between startPoint (t = 0) and endPoint (t = 1); the control points
    // before and after steer the tangents. Single precision, per coordinate.
    static engine::Vector3 CalculatePoint(float t, engine::Vector3 startControlPoint,
                                          engine::Vector3 startPoint, engine::Vector3 endPoint,
                                          engine::Vector3 endControlPoint) {
        const engine::Vector3 p0 = startControlPoint;
        const engine::Vector3 p1 = startPoint;
        const engine::Vector3 p2 = endPoint;
        const engine::Vector3 p3 = endControlPoint;
        const float t2 = t * t;
        const float t3 = t2 * t;
        return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                       (-1.0f * p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
    }
};

} // namespace quorvel::Paths::Runtime
