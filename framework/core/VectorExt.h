// VectorExt: vector helpers: component-wise clamps and absolute values, comparison within a tolerance,
// and random picks from a range held in a vector (x the minimum, y the maximum), as designers author
// ranges ("spawn delay 0.5 to 1.5").
#pragma once

#include "engine/math/Random.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"

namespace quorvel::Core::Runtime {

struct VectorExt {
    VectorExt() = delete;

    // Each component clamped to [min, max] of the same component.
    static engine::Vector2 Clamp(engine::Vector2 v, engine::Vector2 min, engine::Vector2 max);
    static engine::Vector3 Clamp(engine::Vector3 v, engine::Vector3 min, engine::Vector3 max);
    static engine::Vector2Int Clamp(engine::Vector2Int v, engine::Vector2Int min, engine::Vector2Int max);
    static engine::Vector3Int Clamp(engine::Vector3Int v, engine::Vector3Int min, engine::Vector3Int max);

    static engine::Vector2 Abs(engine::Vector2 v);
    static engine::Vector3 Abs(engine::Vector3 v);
    static engine::Vector2Int Abs(engine::Vector2Int v);
    static engine::Vector3Int Abs(engine::Vector3Int v);

    // Every component of a and b differs by at most tolerance.
    static bool Approximately(float a, float b, float tolerance);
    static bool Approximately(engine::Vector2 a, engine::Vector2 b, float tolerance);
    static bool Approximately(engine::Vector3 a, engine::Vector3 b, float tolerance);

    // A real in [range.x, range.y] (both included), from the engine-wide generator or a given one.
    static float RandomInRange(engine::Vector2 range);
    static float RandomInRange(engine::Vector2 range, engine::RandomGenerator& random);
    // An integer in [range.x, range.y) (the maximum excluded, as integer ranges are).
    static int RandomInRange(engine::Vector2Int range);
    static int RandomInRange(engine::Vector2Int range, engine::RandomGenerator& random);
    // Whether value lies in [range.x, range.y].
    static bool InRange(engine::Vector2 range, float value);
};

} // namespace quorvel::Core::Runtime
