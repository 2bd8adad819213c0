// Where text sits in its rectangle: the engine's TextAnchor (declared with world-space text, which
// shares it) and the fractions a painter places text by, for interface texts and gui controls.
#pragma once

#include "engine/render/WorldText.h"

namespace engine {

// 0 left, 0.5 centre, 1 right.
constexpr float HorizontalFraction(TextAnchor anchor) {
    return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f;
}
// 0 bottom, 0.5 middle, 1 top.
constexpr float VerticalFraction(TextAnchor anchor) {
    return 1.0f - static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f;
}

} // namespace engine
