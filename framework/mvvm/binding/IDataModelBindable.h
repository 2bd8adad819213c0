// IDataModelBindable: what a model binder needs from a component whose handles it re-points: the
// references to re-point, a call before and after, and the link back to the binder that controls it.
#pragma once

#include "framework/mvvm/DataModel.h"

#include <memory>
#include <vector>

namespace quorvel::MVVM::Runtime {

class DataModelBinder;

// The binding views of a bindable's fields, in binding order.
using MemberReferences = std::vector<std::unique_ptr<DataModel::IMemberReference>>;

class IDataModelBindable {
public:
    virtual ~IDataModelBindable() = default;

    // When true the binder also collects the fields registered with BindMemberAttribute.
    virtual bool UseReflectionsBinding() const { return false; }

    virtual DataModelBinder* Binder() const = 0;
    virtual void SetBinder(DataModelBinder* binder) = 0;

    // Just before the handles are re-pointed (unsubscribe here) and just after (subscribe here).
    virtual void BeforeModelBinded() = 0;
    // Appends the references of the bindable's own list.
    virtual void GetUsedMembers(MemberReferences& references) = 0;
    virtual void AfterModelBinded() = 0;
};

} // namespace quorvel::MVVM::Runtime
