// A JSON picture of the running application for tools, bots and end-to-end tests: the clock, the loaded
// scenes with their object trees (names, activity, component types) and the sections other layers add
// (the game adds its models' values).
#pragma once

#include <functional>
#include <string>

#include "engine/core/Field.h"

namespace engine {

class StateDump {
public:
    StateDump() = delete;

    // {"time": {...}, "scenes": [...], "persistent": {...}, "sections": {name: value, ...}}.
    // Without a running Host the time and scene parts are empty.
    static Json Capture();

    // A named part of every dump; a second section of the same name replaces the first. A section that
    // throws appears as {"error": message}.
    static void AddSection(const std::string& name, std::function<Json()> section);
    static void RemoveSection(const std::string& name);
};

} // namespace engine
