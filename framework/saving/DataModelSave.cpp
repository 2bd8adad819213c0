// DataModelSave: models to entries and back, by GUID.
#include "framework/saving/DataModelSave.h"

#include <algorithm>
#include <span>

// Stores model states in the inherited map under each model's GUID and restores them from it.
// Serialize rebuilds the map from the current models; Deserialize replaces it with the given
// entries and then loads the listed models. Run-time models are written too, but Deserialize does
// not load them: that takes a separate LoadModel call once the entries are in.
QV_TYPE(quorvel::Saving::Runtime::DataModelSave, "quorvel.Saving.Runtime.DataModelSave")
    .Base<quorvel::Saving::Runtime::AdaptableSave>()
    .Field("_models", &Self::_models);

namespace quorvel::Saving::Runtime {

bool DataModelSave::AddRuntimeModel(DataModel& model) {
    const engine::Ref<DataModel> ref(&model);
    if (std::find(runtimeModels_.begin(), runtimeModels_.end(), ref) != runtimeModels_.end())
        return false;
    runtimeModels_.push_back(ref);
    return true;
}

bool DataModelSave::RemoveRuntimeModel(DataModel& model) {
    const auto found =
        std::find(runtimeModels_.begin(), runtimeModels_.end(), engine::Ref<DataModel>(&model));
    if (found == runtimeModels_.end())
        return false;
    runtimeModels_.erase(found);
    return true;
}

void DataModelSave::LoadModel(DataModel& model) {
    const engine::Boxed* stored = _runtimeData.Find(model.GUID());
    if (stored == nullptr) {
        model.SetDefaultState();
        return;
    }
    // A missing entry means defaults, but an entry that is present and null is an error.
    if (stored->IsNull())
        throw engine::NullReferenceException("The saved state of model '" + model.GUID() + "' is null.");
    const MemberSavesPtr* saves = AsMemberSaves(*stored);
    if (saves == nullptr)
        throw engine::InvalidCastException("Unable to cast object of type '" + stored->TypeName() +
                                           "' to type '" + std::string(kMemberSaveTypeName) + "[]'.");
    // Held: a member's change callback could replace the entries meanwhile.
    const MemberSavesPtr keep = *saves;
    model.SetState(std::span<const DataModel::MemberSave>(*keep));
}

void DataModelSave::LoadDefault() {
    // An empty array rather than null: no GUID is found, so each listed model goes through the
    // default branch of LoadModel.
    Deserialize(std::make_shared<Entries>());
}

EntriesPtr DataModelSave::Serialize() {
    // Without this, GUIDs left from the last load or save would make Add throw as duplicates.
    _runtimeData.Clear();
    auto add = [&](const engine::Ref<DataModel>& ref) {
        // A reference that yields no model is skipped and writes no entry.
        if (DataModel* model = ref.Get())
            _runtimeData.Add(model->GUID(), BoxMemberSaves(model->GetState()));
    };
    for (const auto& model : _models)
        add(model);
    for (const auto& model : runtimeModels_)
        add(model);
    return _runtimeData.ToSave();
}

void DataModelSave::Deserialize(EntriesPtr entries) {
    SetFile(entries);
    // Must come before the loop, since LoadModel reads its state from this map.
    _runtimeData.FromSave(entries);
    for (const auto& ref : _models)
        if (DataModel* model = ref.Get())
            LoadModel(*model);
}

} // namespace quorvel::Saving::Runtime
