// BindingUtil: the references binding re-points for one bindable: the fields its class registered with
// BindMemberAttribute (when it asks for reflection binding), then its own list. The marked fields of
// each class are found once and kept for the run.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/DataModelMemberReference.h"
#include "framework/mvvm/ValueProvider.h"
#include "framework/mvvm/binding/BindMemberAttribute.h"
#include "framework/mvvm/binding/IDataModelBindable.h"

#include <memory>
#include <typeindex>
#include <vector>

namespace quorvel::MVVM::Runtime {

class BindingUtil {
public:
    BindingUtil() = delete;

    // One marked field of a class.
    class ValidMemberInfo {
    public:
        ValidMemberInfo(const engine::TypeInfo& owner, const engine::FieldInfo& field,
                        const BindMemberAttribute& mark)
            : _owner(&owner), _fieldInfo(&field), _mark(&mark) {}

        const engine::FieldInfo& Field() const { return *_fieldInfo; }
        std::type_index Type() const { return _mark->Type(); }
        // The field's storage in `owner` (an instance of the class the info was made for).
        void* GetValue(void* owner) const { return _owner->FieldAddress(*_fieldInfo, owner); }
        void Collect(void* owner, MemberReferences& out) const { _mark->Collect(GetValue(owner), out); }

    private:
        const engine::TypeInfo* _owner;
        const engine::FieldInfo* _fieldInfo;
        const BindMemberAttribute* _mark;
    };

    // The marked fields of a declared class (inherited ones first), cached per class.
    static const std::vector<ValidMemberInfo>& GetValidMembers(const engine::TypeInfo& type);

    // References of the marked fields of `bindable`'s declared dynamic class (none when undeclared).
    static void GetReflectionsReferences(IDataModelBindable& bindable, MemberReferences& out);
    // Reflection references (when UseReflectionsBinding), then those of GetUsedMembers.
    static MemberReferences GetAllReferences(IDataModelBindable& bindable);

    static std::unique_ptr<DataModel::IMemberReference> GetReference(DataModelMemberReference* handle);
    static std::unique_ptr<DataModel::IMemberReference> GetReference(IValueProvider* provider);

    // The component a bindable is (every bindable of this program is one); null otherwise.
    static engine::Component* ComponentOf(IDataModelBindable& bindable);
};

} // namespace quorvel::MVVM::Runtime
