// AdaptableSaveEntry: one keyed entry of a save file (the file of every saveable kind is an array of them).
// Declared on its own so that the serializer needs no saveable; AdaptableSave::Entry names it.
#pragma once

#include "engine/core/Boxed.h"

#include <string>
#include <utility>

namespace quorvel::Saving::Runtime {

struct AdaptableSaveEntry {
    // The type name the files carry (a nested type of AdaptableSave).
    static constexpr const char* TypeName = "quorvel.Saving.Runtime.AdaptableSave+Entry";

    std::string key;
    engine::Boxed value;

    AdaptableSaveEntry() = default;
    AdaptableSaveEntry(std::string key, engine::Boxed value) : key(std::move(key)), value(std::move(value)) {}

    // Keys by content, values as Boxed compares them.
    friend bool operator==(const AdaptableSaveEntry&, const AdaptableSaveEntry&) = default;
};

} // namespace quorvel::Saving::Runtime
