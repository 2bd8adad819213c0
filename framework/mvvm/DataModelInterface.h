// DataModelInterface: the base of generated classes that expose the members of one model as typed
// handle fields, restored by GUID. The program contains no such class; tools generate them.
//
// A C++ base constructor cannot reach the derived class's CacheMembers, so a derived class calls
// CacheMembers() at the end of its own constructor; SetModel and the before-save hook call it too.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/DataModelMemberReference.h"

#include <memory>
#include <string>
#include <string_view>

namespace quorvel::MVVM::Runtime {

class DataModel;

class DataModelInterface : public engine::SerializationCallbacks {
    QV_REFLECT();

public:
    ~DataModelInterface() override;

    DataModel* Model() const;
    // Stores the model, then restores the handles.
    void SetModel(DataModel* model);

    virtual std::string GetSourceGUID() const = 0;
    virtual void CacheMembers() = 0;

    void OnBeforeSerialize() override { CacheMembers(); }
    void OnAfterDeserialize() override {}

protected:
    DataModelInterface();
    explicit DataModelInterface(DataModel* model);

    // Points the handle at the model's member with that GUID (none without a model or when the model has
    // no such member, which is logged as "<b>DataModelInterface</b>: Can't restore reference to member
    // with guid {1} ({2})").
    void CacheMember(DataModelMemberReference& handle, std::string_view guid);
    // The same for a handle held by pointer: an empty slot gets a new handle first.
    template <class H> void CacheMember(std::unique_ptr<H>& slot, std::string_view guid) {
        if (!slot) {
            slot = std::make_unique<H>();
        }
        CacheMember(*slot, guid);
    }

private:
    engine::Ref<DataModel> _model;
};

} // namespace quorvel::MVVM::Runtime
