// Shared pieces of the feedback and glue tests: authoring components through their declared field names
// (the names content files use), a data model with the switch and money members, and a haptics journal
// that keeps rumbles away from real controllers.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/members/PropertyMembers.h"
#include "platform/haptics/Haptics.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace feedback_test {

namespace mvvm = quorvel::MVVM::Runtime;
namespace members = quorvel::MVVM::Runtime::Members;

// The declared field `name` of an object as a T; throws when the declaration is missing or of another
// type, so the tests also pin the field names.
template <class T> T& AuthoredField(engine::Object& object, std::string_view name) {
    const engine::TypeInfo* type = engine::TypeRegistry::Find(std::type_index(typeid(object)));
    if (type == nullptr || !type->IsDeclared()) {
        throw std::logic_error("undeclared type " + object.TypeName());
    }
    const engine::FieldInfo* field = type->FindField(name);
    if (field == nullptr) {
        throw std::logic_error(type->Name() + " declares no field '" + std::string(name) + "'");
    }
    if (field->Type().CppType() != std::type_index(typeid(T))) {
        throw std::logic_error(type->Name() + "." + std::string(name) + " is not of the requested type");
    }
    return *static_cast<T*>(type->FieldAddress(*field, dynamic_cast<void*>(&object)));
}

// Points the handle field `name` at a member.
template <class Handle, class Member>
void Wire(engine::Object& object, std::string_view name, Member& member) {
    Handle& handle = AuthoredField<Handle>(object, name);
    handle.SetReference(&member);
    if (!handle.HasReference()) {
        throw std::logic_error("the handle " + std::string(name) + " refused its member");
    }
}

struct SwitchModel {
    std::unique_ptr<mvvm::DataModel> model = std::make_unique<mvvm::DataModel>();
    members::BoolProperty& audioOn = model->AddMember<members::BoolProperty>("AudioOn");
    members::BoolProperty& tapTicOn = model->AddMember<members::BoolProperty>("TapTicOn");
    members::IntProperty& money = model->AddMember<members::IntProperty>("Money");
};

// Records haptic calls from a clean journal, with rumbles going nowhere; restores the controllers after.
class HapticsJournal {
public:
    HapticsJournal() {
        platform::haptics::ResetRecords();
        platform::haptics::SetRumbleOutput([](int, float, float, std::uint32_t) { return 0; });
    }
    ~HapticsJournal() {
        platform::haptics::SetRumbleOutput({});
        platform::haptics::ResetRecords();
    }
    HapticsJournal(const HapticsJournal&) = delete;
    HapticsJournal& operator=(const HapticsJournal&) = delete;

    // The types played since the journal began, oldest first.
    static std::vector<platform::haptics::HapticType> Played() {
        std::vector<platform::haptics::HapticType> types;
        for (const platform::haptics::HapticRecord& record : platform::haptics::Records()) {
            types.push_back(record.type);
        }
        return types;
    }
};

} // namespace feedback_test
