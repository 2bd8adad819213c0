// FieldCheck: the log line of a missing authored field.
#include "game/screens/FieldCheck.h"

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace Game::Scripts {

// Turns a failed presence test into one error line and returns the test's result unchanged, so a
// caller can stop on it or carry on.
bool FieldCheck::Require(bool present, const engine::Component& owner, std::string_view field) {
    if (present) {
        return true;
    }
    const engine::TypeInfo* type = engine::TypeRegistry::DynamicTypeOf(owner);
    // The registry's name is used only for a declared type; otherwise the component's own TypeName
    // stands in.
    const std::string typeName = type != nullptr && type->IsDeclared() ? type->Name() : owner.TypeName();
    const engine::GameObject* object = owner.GetGameObject();
    engine::Log::Error(typeName + " on '" + (object != nullptr ? object->Name() : std::string("?")) +
                       "': field '" + std::string(field) + "' is not set");
    return false;
}

} // namespace Game::Scripts
