// AcceptAllEventsAttribute: marks a field holding Event handles with which event members it accepts:
// all of them, only the listed member classes, or all but the listed ones.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <utility>
#include <vector>

namespace quorvel::MVVM::Runtime {

class AcceptAllEventsAttribute {
public:
    enum class Mode { All = 0, Whitelist = 1, Blacklist = 2 };

    // All, with no types.
    AcceptAllEventsAttribute() = default;
    AcceptAllEventsAttribute(Mode mode, std::vector<const engine::TypeInfo*> types)
        : _mode(mode), _types(std::move(types)) {}

    Mode GetMode() const { return _mode; }
    const std::vector<const engine::TypeInfo*>& Types() const { return _types; }

    // False unless the object is an event member; then by mode. A mode outside the three is an
    // engine::ArgumentOutOfRangeException.
    bool IsValidObject(const engine::Object* object) const;

private:
    Mode _mode = Mode::All;
    std::vector<const engine::TypeInfo*> _types;
};

} // namespace quorvel::MVVM::Runtime
