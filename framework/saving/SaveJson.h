// A save graph as JSON, for people and tools (quorvel-save dump). The common shapes read as they are:
//
//     entries          [{"key": "coins", "value": 250}, ...]
//     member saves     [{"guid": "…", "data": 7}, ...]
//     null, Boolean, Int32, String    null, true, 7, "text"
//
// Everything else names its type, so that nothing is lost: {"Int64": 7}, {"Single": 0.5}, {"Double": 0.5}
// (reals in their shortest exact form; "NaN", "Infinity", "-Infinity" as texts), {"Vector3": [x, y, z]},
// {"Quaternion": [x, y, z, w]}, {"Vector3Int": [x, y, z]}, {"List<Int32>": [...]}, {"Int32[]": [...]},
// {"Object[]": [...]}, and storable objects {"$type": "Game.Scripts.Profile", "field": value, ...}.
#pragma once

#include "engine/core/Boxed.h"

#include <nlohmann/json.hpp>

namespace quorvel::Saving::Runtime {

// SerializationException for a value that is not storable (SaveValues.h).
nlohmann::ordered_json SaveToJson(const engine::Boxed& value);

} // namespace quorvel::Saving::Runtime
