// CustomMemberDisplayName: the label under which tools list a member class, attached to the class's
// declaration (`.Attribute(CustomMemberDisplayName("Money"))`). No member class of the program has one.
#pragma once

#include "engine/core/TypeRegistry.h"

#include <string>
#include <utility>

namespace quorvel::MVVM::Runtime {

class CustomMemberDisplayName {
public:
    explicit CustomMemberDisplayName(std::string displayName) : _displayName(std::move(displayName)) {}

    const std::string& DisplayName() const { return _displayName; }

    // The label of a member class when its declaration carries one.
    static bool TryGet(const engine::TypeInfo& memberClass, std::string& displayName) {
        if (const auto* attribute = memberClass.Attribute<CustomMemberDisplayName>()) {
            displayName = attribute->DisplayName();
            return true;
        }
        return false;
    }

private:
    std::string _displayName;
};

} // namespace quorvel::MVVM::Runtime
