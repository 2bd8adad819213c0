// engine::LayerMask: a set of the 32 object layers (bit n set: layer n is in the set), as physics queries
// and cameras take it. The engine core has none yet, so it lives here until the engine grows one.
//
// Content form: the mask as an integer (`5` is layers 0 and 2; `-1` or `4294967295` is every layer).
#pragma once

#include "engine/core/Field.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

struct LayerMask {
    std::int32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(std::int32_t mask) : value(mask) {}
    constexpr operator std::int32_t() const { return value; }

    constexpr std::int32_t Value() const { return value; }
    constexpr void SetValue(std::int32_t mask) { value = mask; }

    // The mask of the given layers (0 … 31).
    static constexpr LayerMask FromLayers(std::initializer_list<int> layers) {
        std::uint32_t bits = 0;
        for (int layer : layers) {
            bits |= std::uint32_t{1} << (static_cast<unsigned>(layer) & 31u);
        }
        return LayerMask(static_cast<std::int32_t>(bits));
    }

    friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.value == b.value; }
};

template <> struct FieldAdapter<LayerMask> {
    static std::string Describe() { return "a layer mask (an integer)"; }
    static void Read(LayerMask& mask, const Json& json, ReadContext& ctx) {
        const std::int64_t read = detail::ReadSignedInteger(json, INT32_MIN, UINT32_MAX, ctx);
        mask.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(read));
    }
    static Json Write(const LayerMask& mask, WriteContext&) { return mask.value; }
};

} // namespace engine
