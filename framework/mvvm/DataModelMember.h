// DataModelMember: the base of every member of a data model (properties, collection properties,
// events). A member is a data asset with a persistent GUID, owned by one model.
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "framework/core/GUIDField.h"
#include "framework/mvvm/IDataModelMember.h"
#include "framework/mvvm/MemberValueTraits.h"

#include <string>

namespace quorvel::MVVM::Runtime {

class DataModel;

class DataModelMember : public engine::DataAsset, public virtual IDataModelMember {
    QV_REFLECT();

public:
    // Starts with GUIDField::Default (a fresh identifier).
    DataModelMember();
    ~DataModelMember() override;

    const std::string& GUID() const override { return _guid.Value(); }
    Core::Runtime::GUIDField& GuidField() { return _guid; }
    const Core::Runtime::GUIDField& GuidField() const { return _guid; }

    // The model that owns the member (set by the model when it is loaded, filled in code or copied).
    DataModel* Model() const;
    void SetModel(DataModel* model);

    // The member's value type: the item type for collections, the payload type for events (Void for
    // events without payload).
    virtual ValueType GetGenericType() const = 0;

protected:
    // A member read from a file must carry its "_guid": without it every run would make up a new one and
    // its saved state would never be found again.
    void OnAfterLoad() override;

private:
    Core::Runtime::GUIDField _guid;
    engine::Ref<DataModel> _model;
    // The identifier made up by the constructor, to tell whether the file gave one.
    std::string generatedGuid_;
};

} // namespace quorvel::MVVM::Runtime
