// Key fields in content: a key by its name ("Escape", "F5", "A"; see engine/input/KeyCode.h) or its
// number, written back by name.
#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/input/KeyCode.h"

#include <string>

namespace engine {

template <> struct FieldAdapter<KeyCode> {
    static std::string Describe() { return "a key name"; }
    static void Read(KeyCode& value, const Json& json, ReadContext& ctx) {
        if (json.is_string()) {
            if (const auto key = ParseKeyCode(json.get<std::string>())) {
                value = *key;
                return;
            }
            ctx.Fail("'" + json.get<std::string>() + "' is not a key name");
        }
        if (json.is_number_integer()) {
            const auto number = json.get<std::int64_t>();
            if (number >= 0 && number < static_cast<std::int64_t>(KeyCodeCount) &&
                !KeyName(static_cast<KeyCode>(number)).empty()) {
                value = static_cast<KeyCode>(number);
                return;
            }
            ctx.Fail(std::to_string(number) + " is not a key");
        }
        ctx.Fail("expected a key name, got " + JsonKindName(json));
    }
    static Json Write(const KeyCode& value, WriteContext&) { return std::string(KeyName(value)); }
};

} // namespace engine
