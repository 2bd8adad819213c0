// FieldsValidation: the load-time type check of typed handles. A handle read from a file whose member is
// of another kind or value type logs
//     "DataModelFieldValidator: invalid type reference, actual type was {0}, and target type is {1}"
// (the member's class, the handle's T) and loses its member.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/mvvm/MemberValueTraits.h"

namespace quorvel::MVVM::Runtime {

class FieldsValidation {
public:
    // Whether a member (an engine object) fits a handle expecting the value type `expected`.
    using Validator = bool (*)(const engine::Object* member, const ValueType& expected);

    // Clears `member` (and logs) when it is set and the validator says no.
    template <class M>
    static void Validate(engine::Ref<M>& member, const ValueType& expected, Validator validator) {
        if (!Keep(member.Get(), expected, validator)) {
            member.Reset();
        }
    }

    // A property member (not a collection) whose value type is exactly `expected`.
    static bool IsPropertyValid(const engine::Object* member, const ValueType& expected);
    // An event member whose payload type is exactly `expected`.
    static bool IsEventValid(const engine::Object* member, const ValueType& expected);
    // A collection property member whose item type is exactly `expected`.
    static bool IsCollectionPropertyValid(const engine::Object* member, const ValueType& expected);

    // Logs the message for a member that does not fit.
    static void Reject(const engine::Object& member, const ValueType& expected);

private:
    static bool Keep(const engine::Object* member, const ValueType& expected, Validator validator);
};

} // namespace quorvel::MVVM::Runtime
