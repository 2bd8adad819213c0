// DataModelSave: the save of a list of data models, one entry per model (key: the model's GUID, value: its
// state, an array of DataModel::MemberSave). Loading goes by GUID, never by position: models added since
// the file was written take their defaults, and entries of models that no longer exist are dropped at
// the next save.
//
// Content form: {"$type": "quorvel.Saving.Runtime.DataModelSave", "_saveID": {"_saveID": "PROGRESS"},
//               "_models": ["data/GameModel.asset.json"]}.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/DataModel.h"
#include "framework/saving/AdaptableSave.h"

#include <vector>

namespace quorvel::Saving::Runtime {

class DataModelSave : public AdaptableSave {
    QV_REFLECT();

public:
    using DataModel = MVVM::Runtime::DataModel;

    const std::vector<engine::Ref<DataModel>>& Models() const { return _models; }
    // For saves made in code (tools, tests).
    void SetModels(std::vector<engine::Ref<DataModel>> models) { _models = std::move(models); }

    // Models made at run time that are saved with the others, in the order they were added.
    const std::vector<engine::Ref<DataModel>>& RuntimeModels() const { return runtimeModels_; }
    // False when the model is there already.
    bool AddRuntimeModel(DataModel& model);
    bool RemoveRuntimeModel(DataModel& model);

    // Loads one model from the entries read last: its stored state when they hold its GUID, else its
    // default state. A stored value that is not a member-save array is an engine::InvalidCastException.
    void LoadModel(DataModel& model);

    // Every listed model takes its default state.
    void LoadDefault() override;
    // One entry per model, listed first, then run-time ones; a GUID given twice is an
    // engine::DuplicateKeyException.
    EntriesPtr Serialize() override;
    // Keeps the entries and loads the listed models from them.
    void Deserialize(EntriesPtr entries) override;

private:
    std::vector<engine::Ref<DataModel>> _models;
    std::vector<engine::Ref<DataModel>> runtimeModels_;
};

} // namespace quorvel::Saving::Runtime
