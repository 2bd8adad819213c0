// MVVMExtensions: helpers over handles and models: the member of a handle, the binding view of a handle
// or a value provider, and the member of a model copy that corresponds to a member of its source.
#pragma once

#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/DataModelEvent.h"
#include "framework/mvvm/DataModelProperty.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "framework/mvvm/ValueProvider.h"

namespace quorvel::MVVM::Runtime {

class MVVMExtensions {
public:
    MVVMExtensions() = delete;

    static IDataModelMember* GetMember(const Property<>& handle) { return handle.Reference(); }
    static IDataModelMember* GetMember(const Event<>& handle) { return handle.Reference(); }

    static DataModel::DefualtReference GetReference(DataModelMemberReference& handle) {
        return DataModel::DefualtReference(handle);
    }
    static DataModel::ValueProviderReference GetReference(IValueProvider& provider) {
        return DataModel::ValueProviderReference(provider);
    }

    // The member of `copy` with the GUID of `member`; false (and null) when there is none.
    static bool TryGetClone(const IDataModelMember* member, const DataModel& copy, DataModelMember*& clone) {
        clone = nullptr;
        return member != nullptr && copy.TryGetMember(member->GUID(), clone);
    }

    // Typed forms: through the handle's member, and only when the member found is of the same kind.
    static bool TryGetClone(const Property<>& handle, const DataModel& copy, DataModelProperty<>*& clone) {
        return TryGetTyped(handle.Reference(), copy, clone);
    }
    template <class T>
    static bool TryGetClone(const Property<T>& handle, const DataModel& copy, DataModelProperty<T>*& clone) {
        return TryGetTyped(handle.Reference(), copy, clone);
    }
    static bool TryGetClone(const Event<>& handle, const DataModel& copy, DataModelEvent<>*& clone) {
        return TryGetTyped(handle.Reference(), copy, clone);
    }
    template <class T>
    static bool TryGetClone(const Event<T>& handle, const DataModel& copy, DataModelEvent<T>*& clone) {
        return TryGetTyped(handle.Reference(), copy, clone);
    }

private:
    template <class M>
    static bool TryGetTyped(const IDataModelMember* member, const DataModel& copy, M*& clone) {
        DataModelMember* found = nullptr;
        clone = TryGetClone(member, copy, found) ? dynamic_cast<M*>(found) : nullptr;
        return clone != nullptr;
    }
};

} // namespace quorvel::MVVM::Runtime
