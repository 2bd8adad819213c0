// SerializableMethodInfo: a static method named as text, the form in which the debug-panel settings store
// the marked methods: the declaring type's module, the type's full name and the method's name.
#pragma once

#include "engine/core/TypeRegistry.h"

#include <string>

namespace quorvel::Core::Runtime::Debugging {

struct SerializableMethodInfo {
    QV_REFLECT();

    std::string assembly;
    std::string type;
    std::string method;

    // "Game.Scripts.Cheats.AddMoney (Game.Scripts)".
    std::string ToString() const { return type + "." + method + " (" + assembly + ")"; }
    friend bool operator==(const SerializableMethodInfo&, const SerializableMethodInfo&) = default;
};

} // namespace quorvel::Core::Runtime::Debugging
