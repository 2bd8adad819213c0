// FieldCheck: how the screens report an authored reference or member handle left empty: one error line
// naming the component type, its object and the field, so that a half-wired scene says what it lacks
// instead of failing later on a null.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/mvvm/DataModelMemberReference.h"

#include <string_view>

namespace Game::Scripts {

struct FieldCheck {
    FieldCheck() = delete;

    // True when present; otherwise logs "<type> on '<object>': field '<field>' is not set" as an error.
    static bool Require(bool present, const engine::Component& owner, std::string_view field);

    template <class T>
    static bool Require(const engine::Ref<T>& reference, const engine::Component& owner,
                        std::string_view field) {
        return Require(reference.Get() != nullptr, owner, field);
    }
    static bool Require(const quorvel::MVVM::Runtime::DataModelMemberReference& handle,
                        const engine::Component& owner, std::string_view field) {
        return Require(handle.HasReference(), owner, field);
    }
};

} // namespace Game::Scripts
