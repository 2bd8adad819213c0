// Shared pieces of the game tests: authored fields reached through their declared names (the names content
// files use, so a misnamed or mistyped registration fails the test), handles pointed at members, a data
// model built in code, and a running engine whose components are made on inactive objects so that their
// fields are set before they wake. Each test folder adds its own members and builders on top.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/DataModel.h"
#include "support/TestHost.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace game_test {

// The declared field `name` of a component or asset (of its most derived type), as a T; throws when the
// declaration is missing or of another type.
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

// A data model built in code; members are added by name, optionally with a first value set without a
// notification.
struct TestModel {
    template <class M> M& Add(std::string name) { return model->AddMember<M>(std::move(name)); }
    template <class M, class V> M& Add(std::string name, V value) {
        M& member = model->AddMember<M>(std::move(name));
        member.SetValueWithoutNotify(value);
        return member;
    }

    std::unique_ptr<quorvel::MVVM::Runtime::DataModel> model =
        std::make_unique<quorvel::MVVM::Runtime::DataModel>();
};

// A fresh engine per test with a data model built in code.
class GameTest : public engine::test::EngineTest, protected TestModel {
protected:
    // An object that stays inactive until the test activates it, so that its components wake with their
    // fields set.
    static engine::GameObject* Inactive(const std::string& name, engine::GameObject* parent = nullptr) {
        return InactiveUnder(name, parent != nullptr ? parent->GetTransform() : nullptr);
    }
    // A component on a new inactive object.
    template <class C> static C* Make(const std::string& name, engine::Transform* parent = nullptr) {
        return InactiveUnder(name, parent)->AddComponent<C>();
    }
    static void Activate(engine::Component* component) { component->GetGameObject()->SetActive(true); }

private:
    static engine::GameObject* InactiveUnder(const std::string& name, engine::Transform* parent) {
        engine::GameObject* object = engine::GameObject::Create(name, parent);
        object->SetActive(false);
        return object;
    }
};

} // namespace game_test
