// Version of the engine layer, for logs and save headers.
#pragma once

namespace engine {
inline constexpr const char* kEngineVersion = "0.1.0";
}
