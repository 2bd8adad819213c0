// VectorExt: clamps, absolute values, tolerance comparison and random picks.
#include "framework/core/VectorExt.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace quorvel::Core::Runtime {

using engine::Mathf;
using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;
using engine::Vector3Int;

// Works on vectors one component at a time and treats a two-component vector as a range, with x as
// its lower and y as its upper end. The vector comparisons build on the float one, and the random
// picks without a generator pass the engine-wide one to the overload that takes it.
Vector2 VectorExt::Clamp(Vector2 v, Vector2 min, Vector2 max) {
    return {Mathf::Clamp(v.x, min.x, max.x), Mathf::Clamp(v.y, min.y, max.y)};
}

Vector3 VectorExt::Clamp(Vector3 v, Vector3 min, Vector3 max) {
    return {Mathf::Clamp(v.x, min.x, max.x), Mathf::Clamp(v.y, min.y, max.y),
            Mathf::Clamp(v.z, min.z, max.z)};
}

Vector2Int VectorExt::Clamp(Vector2Int v, Vector2Int min, Vector2Int max) {
    return {Mathf::Clamp(v.x, min.x, max.x), Mathf::Clamp(v.y, min.y, max.y)};
}

Vector3Int VectorExt::Clamp(Vector3Int v, Vector3Int min, Vector3Int max) {
    return {Mathf::Clamp(v.x, min.x, max.x), Mathf::Clamp(v.y, min.y, max.y),
            Mathf::Clamp(v.z, min.z, max.z)};
}

Vector2 VectorExt::Abs(Vector2 v) {
    return {std::fabs(v.x), std::fabs(v.y)};
}

Vector3 VectorExt::Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

Vector2Int VectorExt::Abs(Vector2Int v) {
    // Stays in integers: std::fabs would give a double, which brace initialisation refuses to
    // narrow to an int.
    return {Mathf::Abs(v.x), Mathf::Abs(v.y)};
}

Vector3Int VectorExt::Abs(Vector3Int v) {
    return {Mathf::Abs(v.x), Mathf::Abs(v.y), Mathf::Abs(v.z)};
}

bool VectorExt::Approximately(float a, float b, float tolerance) {
    // The bound is inclusive, and a NaN on either side makes the result false.
    return std::fabs(a - b) <= tolerance;
}

bool VectorExt::Approximately(Vector2 a, Vector2 b, float tolerance) {
    // Tested per axis, not by distance: (0, 0) and (0.25, 0.25) match at tolerance 0.25 although
    // they lie about 0.35 apart.
    return Approximately(a.x, b.x, tolerance) && Approximately(a.y, b.y, tolerance);
}

bool VectorExt::Approximately(Vector3 a, Vector3 b, float tolerance) {
    return Approximately(a.x, b.x, tolerance) && Approximately(a.y, b.y, tolerance) &&
           Approximately(a.z, b.z, tolerance);
}

float VectorExt::RandomInRange(Vector2 range) {
    return RandomInRange(range, engine::Random::Generator());
}

float VectorExt::RandomInRange(Vector2 range, engine::RandomGenerator& random) {
    return random.Range(range.x, range.y);
}

int VectorExt::RandomInRange(Vector2Int range) {
    return RandomInRange(range, engine::Random::Generator());
}

int VectorExt::RandomInRange(Vector2Int range, engine::RandomGenerator& random) {
    return random.Range(range.x, range.y);
}

bool VectorExt::InRange(Vector2 range, float value) {
    // Both ends count, so 0.5 and 1.5 are inside (0.5, 1.5); if x exceeds y, no value matches.
    return value >= range.x && value <= range.y;
}

} // namespace quorvel::Core::Runtime
