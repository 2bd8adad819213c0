// LayerMaskExt: layer membership and the layer of a one-layer mask.
#include "framework/core/LayerMaskExt.h"

#include "engine/core/Errors.h"

#include <bit>
#include <cstdint>

namespace quorvel::Core::Runtime {

namespace {
std::uint32_t Bits(engine::LayerMask mask) {
    return static_cast<std::uint32_t>(mask.value);
}
} // namespace

bool LayerMaskExt::ContainsLayer(engine::LayerMask mask, int layer) {
    // `& 31` is layer mod 32 for negative layers too (the shift count of a 32-bit shift).
    const std::uint32_t bit = std::uint32_t{1} << (static_cast<std::uint32_t>(layer) & 31u);
    return (Bits(mask) | bit) == Bits(mask);
}

int LayerMaskExt::GetSingleLayer(engine::LayerMask mask) {
    if (Bits(mask) == 0) {
        throw engine::ArgumentException("GetSingleLayer: the layer mask is empty, so it has no layer.",
                                        "mask");
    }
    // Read unsigned: layer 31 makes the signed value negative.
    return static_cast<int>(std::bit_width(Bits(mask))) - 1;
}

} // namespace quorvel::Core::Runtime
