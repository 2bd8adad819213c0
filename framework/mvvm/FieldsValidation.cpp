// The validators of the load-time handle check and its log message.
#include "framework/mvvm/FieldsValidation.h"

#include "engine/app/Log.h"
#include "engine/core/Format.h"
#include "framework/mvvm/DataModelEvent.h"
#include "framework/mvvm/DataModelProperty.h"
#include "framework/mvvm/IDataModelProperty.h"
#include "framework/mvvm/MemberValueTraits.h"

namespace quorvel::MVVM::Runtime {

bool FieldsValidation::IsPropertyValid(const engine::Object* member, const ValueType& expected) {
    // A collection member is a property too, but a typed property handle reads it as one value of its
    // item type, which it is not: it does not fit.
    const auto* property = dynamic_cast<const DataModelProperty<>*>(member);
    return property != nullptr && dynamic_cast<const IDataModelCollectionProperty<>*>(member) == nullptr &&
           property->GetGenericType() == expected;
}

bool FieldsValidation::IsEventValid(const engine::Object* member, const ValueType& expected) {
    const auto* event = dynamic_cast<const DataModelEvent<>*>(member);
    return event != nullptr && event->GetGenericType() == expected;
}

bool FieldsValidation::IsCollectionPropertyValid(const engine::Object* member, const ValueType& expected) {
    if (dynamic_cast<const IDataModelCollectionProperty<>*>(member) == nullptr) {
        return false;
    }
    const auto* property = dynamic_cast<const DataModelProperty<>*>(member);
    return property != nullptr && property->GetGenericType() == expected;
}

void FieldsValidation::Reject(const engine::Object& member, const ValueType& expected) {
    engine::Log::Error(engine::Format(
        "DataModelFieldValidator: invalid type reference, actual type was {0}, and target type is {1}",
        FullTypeName(member), expected.Name()));
}

bool FieldsValidation::Keep(const engine::Object* member, const ValueType& expected, Validator validator) {
    if (member == nullptr || validator(member, expected)) {
        return true;
    }
    Reject(*member, expected);
    return false;
}

} // namespace quorvel::MVVM::Runtime
