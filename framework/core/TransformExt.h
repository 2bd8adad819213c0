// TransformExt: a transform's local pose as one matrix.
#pragma once

#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"

namespace quorvel::Core::Runtime {

struct TransformExt {
    TransformExt() = delete;

    // TRS(local position, local rotation, local scale): the transform relative to its parent.
    static engine::Matrix4x4 TRS(const engine::Transform& transform) {
        return engine::Matrix4x4::TRS(transform.LocalPosition(), transform.LocalRotation(),
                                      transform.LocalScale());
    }
};

} // namespace quorvel::Core::Runtime
