// AcceptAllEventsAttribute: which event members a field accepts.
#include "framework/mvvm/AcceptAllEventsAttribute.h"

#include "engine/core/Errors.h"
#include "framework/mvvm/DataModelEvent.h"

#include <algorithm>

namespace quorvel::MVVM::Runtime {

// Tests a candidate in two steps: it must be an event member, and then its run-time class is
// compared by pointer with the listed classes as the mode demands. A null object fails the first
// step.
bool AcceptAllEventsAttribute::IsValidObject(const engine::Object* object) const {
    if (dynamic_cast<const DataModelEvent<>*>(object) == nullptr) {
        return false;
    }
    const engine::TypeInfo* type = engine::TypeRegistry::DynamicTypeOf(*object);
    // An object without type info counts as unlisted, so Whitelist refuses it and Blacklist lets
    // it through.
    const bool listed = type != nullptr && std::find(_types.begin(), _types.end(), type) != _types.end();
    switch (_mode) {
    case Mode::All:
        return true;
    case Mode::Whitelist:
        return listed;
    case Mode::Blacklist:
        return !listed;
    }
    throw engine::ArgumentOutOfRangeException(std::string(engine::ErrorText::ArgumentOutOfRange), "_mode");
}

} // namespace quorvel::MVVM::Runtime
