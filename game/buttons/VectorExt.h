// VectorExt: the game's vector shorthands (replace a depth, lift a flat vector into space).
#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Game::Scripts {

struct VectorExt {
    VectorExt() = delete;

    // Writes z into the given vector and returns it.
    static engine::Vector3 SetZ(engine::Vector3& vector, float z) {
        vector.z = z;
        return vector;
    }

    static engine::Vector3 ToVector3(engine::Vector2 vector, float z) { return {vector.x, vector.y, z}; }
};

} // namespace Game::Scripts
