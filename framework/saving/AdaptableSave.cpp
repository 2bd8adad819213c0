// The entry map of keyed saveables and the declarations of the saveable base classes.
#include "framework/saving/AdaptableSave.h"

// Registers the base types of saveables and implements the keyed map behind AdaptableSave. The
// pairs lie in a vector in insertion order, and a hash index gives each key's position in it.
// Every change has to keep the two in step, or a lookup returns another key's value. FromSave
// rebuilds both from an entry array, and ToSave copies the pairs out in order.
QV_TYPE(quorvel::Saving::Runtime::NestedAsset, "quorvel.Saving.Runtime.NestedAsset")
    .Base<engine::DataAsset>()
    .Abstract()
    .Field("_editorName", &Self::_editorName);
QV_TYPE(quorvel::Saving::Runtime::SaveableBase, "quorvel.Saving.Runtime.SaveableBase")
    .Base<quorvel::Saving::Runtime::NestedAsset>()
    .Abstract()
    .Field("_saveID", &Self::_saveID);
QV_TYPE(quorvel::Saving::Runtime::Saveable<quorvel::Saving::Runtime::EntriesPtr>,
        "quorvel.Saving.Runtime.Saveable`1[quorvel.Saving.Runtime.AdaptableSave+Entry[]]")
    .Module("quorvel.Saving.Runtime")
    .Base<quorvel::Saving::Runtime::SaveableBase>()
    .Abstract();
QV_TYPE(quorvel::Saving::Runtime::AdaptableSave, "quorvel.Saving.Runtime.AdaptableSave")
    .Base<quorvel::Saving::Runtime::Saveable<quorvel::Saving::Runtime::EntriesPtr>>()
    .Abstract();

namespace quorvel::Saving::Runtime {

bool AdaptableSave::RuntimeData::ContainsKey(std::string_view key) const {
    return index_.find(key) != index_.end();
}

const engine::Boxed* AdaptableSave::RuntimeData::Find(std::string_view key) const {
    const auto found = index_.find(key);
    // Points into the vector, so adding, removing or clearing can leave the pointer dangling.
    return found == index_.end() ? nullptr : &entries_[found->second].second;
}

void AdaptableSave::RuntimeData::Add(std::string key, engine::Boxed value) {
    if (index_.find(key) != index_.end())
        throw engine::DuplicateKeyException("An item with the same key has already been added. Key: " + key);
    // The size before the append is the new pair's position: with two pairs stored, the key gets
    // 2. The key is copied here because the next statement moves it.
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
}

void AdaptableSave::RuntimeData::Set(std::string key, engine::Boxed value) {
    const auto found = index_.find(key);
    if (found != index_.end()) {
        // Replaced in place, so the key keeps its position in the saved order.
        entries_[found->second].second = std::move(value);
        return;
    }
    Add(std::move(key), std::move(value));
}

bool AdaptableSave::RuntimeData::Remove(std::string_view key) {
    const auto found = index_.find(key);
    if (found == index_.end())
        return false;
    const std::size_t position = found->second;
    index_.erase(found);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    // Later pairs have moved down by one. With a, b, c at 0, 1, 2, removing a must leave b at 0
    // and c at 1.
    for (auto& [name, slot] : index_)
        if (slot > position)
            --slot;
    return true;
}

void AdaptableSave::RuntimeData::Clear() {
    entries_.clear();
    index_.clear();
}

void AdaptableSave::RuntimeData::FromSave(const EntriesPtr& entries) {
    Clear();
    if (!entries)
        return;
    entries_.reserve(entries->size());
    // When a repeated key throws, the entries before it stay in the map.
    for (const AdaptableSaveEntry& entry : *entries)
        Add(entry.key, entry.value);
}

EntriesPtr AdaptableSave::RuntimeData::ToSave() const {
    auto entries = std::make_shared<Entries>();
    entries->reserve(entries_.size());
    for (const auto& [key, value] : entries_)
        entries->emplace_back(key, value);
    return entries;
}

} // namespace quorvel::Saving::Runtime
