// AdaptableSave: a saveable whose file is a list of keyed entries (AdaptableSave::Entry), kept while the
// program runs in an insertion-ordered map (RuntimeData). Readers find entries by key, never by position.
#pragma once

#include "engine/core/Boxed.h"
#include "engine/core/TypeRegistry.h"
#include "framework/saving/AdaptableSaveEntry.h"
#include "framework/saving/SaveValues.h"
#include "framework/saving/Saveable.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvel::Saving::Runtime {

class AdaptableSave : public Saveable<EntriesPtr> {
    QV_REFLECT();

public:
    using Entry = AdaptableSaveEntry;

    // The member search flags of the runtime's reflection: instance | public | non-public.
    static constexpr int BINDING_FLAGS = 52;

    // Key -> value in insertion order (removing a key keeps the order of the others).
    class RuntimeData {
    public:
        std::size_t Count() const { return entries_.size(); }
        bool ContainsKey(std::string_view key) const;
        // Null when the key is not there.
        const engine::Boxed* Find(std::string_view key) const;
        // engine::DuplicateKeyException when the key is there already.
        void Add(std::string key, engine::Boxed value);
        // Replaces the value of a key, or adds the key.
        void Set(std::string key, engine::Boxed value);
        bool Remove(std::string_view key);
        void Clear();
        const std::vector<std::pair<std::string, engine::Boxed>>& Items() const { return entries_; }

        // Clears, then adds each entry in order (a key given twice is an engine::DuplicateKeyException; null
        // adds nothing).
        void FromSave(const EntriesPtr& entries);
        // A new entry array, one entry per pair in map order.
        EntriesPtr ToSave() const;

    private:
        struct Hash {
            using is_transparent = void;
            std::size_t operator()(std::string_view text) const noexcept {
                return std::hash<std::string_view>{}(text);
            }
        };

        std::vector<std::pair<std::string, engine::Boxed>> entries_;
        std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
    };

    const RuntimeData& Data() const { return _runtimeData; }

protected:
    AdaptableSave() = default;

    void LoadDefault() override = 0;
    EntriesPtr Serialize() override = 0;
    void Deserialize(EntriesPtr entries) override = 0;

    // Whether the value equals the default value of T.
    template <class T> static bool IsValueDefault(const T& value) { return value == T{}; }

    RuntimeData _runtimeData;
};

} // namespace quorvel::Saving::Runtime
