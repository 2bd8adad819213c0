// Optional<T>: a value with an on/off switch that designers tick in the editor ("override the duration:
// 0.4"). Unlike std::optional the value is always there; the switch says whether to use it.
//
// Content form: {"enabled": true, "value": ...}.
#pragma once

#include "engine/core/Serialization.h"
#include "engine/core/TypeRegistry.h"

#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace quorvel::Core::Runtime {

template <class T> struct Optional {
    QV_REFLECT();

    bool enabled = false;
    T value{};

    Optional() = default;
    // Stores the value, enabled.
    Optional(T v) : enabled(true), value(std::move(v)) {}
    Optional(T v, bool isEnabled) : enabled(isEnabled), value(std::move(v)) {}

    // Calls action(value) only when enabled.
    template <class F> void IfEnabled(F&& action) const {
        if (enabled) {
            std::forward<F>(action)(value);
        }
    }

    // The value, whether enabled or not.
    operator const T&() const { return value; }
    // The switch. (For Optional<bool> read `enabled` directly: the two conversions would mean the same.)
    explicit operator bool() const requires(!std::is_same_v<T, bool>) { return enabled; }

    static void QvDeclare(engine::TypeBuilder<Optional>& type) {
        const engine::TypeInfo& inner = engine::TypeRegistry::Of<T>();
        type.Name("quorvel.Core.Runtime.Optional`1[" +
                  (inner.IsDeclared() ? inner.Name() : engine::CppTypeName(std::type_index(typeid(T)))) + "]")
            .Module("quorvel.Core.Runtime")
            .Field("enabled", &Optional::enabled)
            .Field("value", &Optional::value);
    }
};

} // namespace quorvel::Core::Runtime
