// SavePackage: sub-saves to entries and back.
#include "framework/saving/SavePackage.h"

// Passes each step of a saveable's life on to the sub-saves, skipping references that give null.
// Saving and loading meet in _runtimeData, where a sub-save's graph is kept under its ID(), so an
// identifier changed between the two makes the sub-save take its defaults.
QV_TYPE(quorvel::Saving::Runtime::SavePackage, "quorvel.Saving.Runtime.SavePackage")
    .Base<quorvel::Saving::Runtime::AdaptableSave>()
    .Field("_subSaves", &Self::_subSaves);

namespace quorvel::Saving::Runtime {

bool SavePackage::Register(Runtime::SaveSystem& saveSystem) {
    bool registered = SaveableBase::Register(saveSystem);
    // The call stands left of &&, so it runs even after an earlier failure.
    for (const auto& ref : _subSaves)
        if (SaveableBase* sub = ref.Get())
            registered = sub->Register(saveSystem) && registered;
    return registered;
}

void SavePackage::SetLoadState(bool state) {
    SaveableBase::SetLoadState(state);
    for (const auto& ref : _subSaves)
        if (SaveableBase* sub = ref.Get())
            sub->SetLoadState(state);
}

void SavePackage::LoadDefault() {
    for (const auto& ref : _subSaves)
        if (SaveableBase* sub = ref.Get())
            sub->LoadDefault();
}

EntriesPtr SavePackage::Serialize() {
    // Without this, the entry of a sub-save no longer in the package would be written again.
    _runtimeData.Clear();
    for (const auto& ref : _subSaves)
        if (SaveableBase* sub = ref.Get())
            _runtimeData.Add(sub->ID(), sub->SerializeWithoutType());
    return _runtimeData.ToSave();
}

void SavePackage::Deserialize(EntriesPtr entries) {
    SetFile(entries);
    _runtimeData.FromSave(entries);
    for (const auto& ref : _subSaves) {
        SaveableBase* sub = ref.Get();
        if (sub == nullptr)
            continue;
        if (const engine::Boxed* stored = _runtimeData.Find(sub->ID()))
            sub->DeserializeWithoutType(*stored);
        else
            sub->LoadDefault();
    }
}

} // namespace quorvel::Saving::Runtime
