// Space: the coordinate space a module reads and writes its target in (World = 0, Self = 1: local to the
// parent). The numbers are part of the authored data format, as the engine's own Space enumeration has
// them.
#pragma once

#include <cstdint>

namespace quorvel::Tweening::Runtime {

enum class Space : std::int32_t {
    World = 0,
    Self = 1,
};

} // namespace quorvel::Tweening::Runtime
