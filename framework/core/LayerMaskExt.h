// LayerMaskExt: layer-mask queries.
#pragma once

#include "framework/core/LayerMask.h"

namespace quorvel::Core::Runtime {

struct LayerMaskExt {
    LayerMaskExt() = delete;

    // True when setting bit (layer mod 32) leaves the mask unchanged.
    static bool ContainsLayer(engine::LayerMask mask, int layer);
    // The highest layer in the mask (the base-2 logarithm of the mask's bits, truncated): the layer of a
    // one-layer mask. ArgumentException for an empty mask, which has no layer.
    static int GetSingleLayer(engine::LayerMask mask);
};

} // namespace quorvel::Core::Runtime
