// DataModelInterface: restoring handles of a generated accessor by GUID.
#include "framework/mvvm/DataModelInterface.h"

#include "engine/app/Log.h"
#include "engine/core/Format.h"
#include "framework/mvvm/DataModel.h"

// Stores one model reference and, when SetModel replaces it, has the derived class point its
// handles at the new model's members through CacheMember's GUID lookup.
QV_TYPE(quorvel::MVVM::Runtime::DataModelInterface, "quorvel.MVVM.Runtime.DataModelInterface")
    .Module("quorvel.MVVM.Runtime")
    .Abstract()
    .Field("_model", &Self::_model);

namespace quorvel::MVVM::Runtime {

DataModelInterface::DataModelInterface() = default;

DataModelInterface::DataModelInterface(DataModel* model) : _model(model) {}

DataModelInterface::~DataModelInterface() = default;

DataModel* DataModelInterface::Model() const {
    return _model.Get();
}

void DataModelInterface::SetModel(DataModel* model) {
    _model = engine::Ref<DataModel>(model);
    // Must follow the assignment, because CacheMember reads _model: in the other order the handles
    // would resolve against the previous model.
    CacheMembers();
}

void DataModelInterface::CacheMember(DataModelMemberReference& handle, std::string_view guid) {
    // Stays null when there is no model, so the handle is then cleared without a log entry.
    DataModelMember* member = nullptr;
    if (DataModel* model = _model.Get()) {
        if (!model->TryGetMember(guid, member)) {
            engine::Log::Error(
                engine::Format("<b>{0}</b>: Can't restore reference to member with guid {1} ({2})",
                               "DataModelInterface", guid, handle.ToString()));
        }
    }
    // Runs with or without a model, so a handle into a former model is overwritten.
    handle.SetReference(member);
}

} // namespace quorvel::MVVM::Runtime
