// BindingUtil: the per-class cache of marked fields and the collection of a bindable's references.
#include "framework/mvvm/binding/BindingUtil.h"

#include <unordered_map>

namespace quorvel::MVVM::Runtime {

// Collects the references that a model binder re-points for one bindable. GetAllReferences is the
// entry point: it asks the bindable whether reflection is wanted, walks the marked fields through
// GetReflectionsReferences, then lets the bindable append its own list. The field lookup goes
// through GetValidMembers, whose static map scans a class on first request and answers later ones
// from memory, including for a class with no marked field.
const std::vector<BindingUtil::ValidMemberInfo>& BindingUtil::GetValidMembers(const engine::TypeInfo& type) {
    static std::unordered_map<std::type_index, std::vector<ValidMemberInfo>> _cache;
    auto found = _cache.find(type.CppType());
    if (found != _cache.end()) {
        return found->second;
    }
    std::vector<ValidMemberInfo> members;
    for (const engine::FieldInfo* field : type.Fields()) {
        if (const auto* mark = field->Attribute<BindMemberAttribute>()) {
            members.emplace_back(type, *field, *mark);
        }
    }
    // References to unordered_map elements survive later insertions and rehashes, so a returned
    // list stays valid while other classes are added.
    return _cache.emplace(type.CppType(), std::move(members)).first->second;
}

void BindingUtil::GetReflectionsReferences(IDataModelBindable& bindable, MemberReferences& out) {
    // The interface part can lie at an offset inside the component, so field addresses are taken
    // from `instance`, not from `&bindable`.
    auto [type, instance] = engine::DynamicInstance(&bindable);
    if (type == nullptr) {
        return;
    }
    for (const ValidMemberInfo& member : GetValidMembers(*type)) {
        member.Collect(instance, out);
    }
}

MemberReferences BindingUtil::GetAllReferences(IDataModelBindable& bindable) {
    MemberReferences references;
    if (bindable.UseReflectionsBinding()) {
        GetReflectionsReferences(bindable, references);
    }
    bindable.GetUsedMembers(references);
    return references;
}

std::unique_ptr<DataModel::IMemberReference> BindingUtil::GetReference(DataModelMemberReference* handle) {
    if (handle == nullptr) {
        return std::make_unique<DataModel::InvalidReference>();
    }
    return std::make_unique<DataModel::DefualtReference>(*handle);
}

std::unique_ptr<DataModel::IMemberReference> BindingUtil::GetReference(IValueProvider* provider) {
    if (provider == nullptr) {
        return std::make_unique<DataModel::InvalidReference>();
    }
    return std::make_unique<DataModel::ValueProviderReference>(*provider);
}

engine::Component* BindingUtil::ComponentOf(IDataModelBindable& bindable) {
    return dynamic_cast<engine::Component*>(&bindable);
}

} // namespace quorvel::MVVM::Runtime
