// BoundsExt: box-in-box containment (a spawn area inside the play area).
#pragma once

#include "engine/math/Bounds.h"

namespace quorvel::Core::Runtime {

struct BoundsExt {
    BoundsExt() = delete;

    // True when inner lies wholly inside outer (touching faces count as inside).
    static bool Contains(const engine::Bounds& outer, const engine::Bounds& inner) {
        return outer.Contains(inner.Min()) && outer.Contains(inner.Max());
    }
};

} // namespace quorvel::Core::Runtime
