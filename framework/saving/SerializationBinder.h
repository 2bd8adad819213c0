// Type binders: map the type and library names found in a stream to the storable types of this program,
// and the other way when writing (a type that moved to another module can still be read from old files).
// A binder only chooses among the registered storable types: it can never make the serializer build a
// type that is not storable. No concrete binder ships; without one, names are used as they are.
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/TypeRegistry.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel::Saving::Runtime {

class SerializationBinder {
public:
    virtual ~SerializationBinder() = default;

    // The full type name that a stream's (library, type) pair stands for; nullopt keeps the stream's name.
    virtual std::optional<std::string> BindToType(std::string_view library, std::string_view typeName) const {
        (void)library;
        (void)typeName;
        return std::nullopt;
    }
    // The (library, type) pair to write for a type; nullopt keeps the type's own names.
    virtual std::optional<std::pair<std::string, std::string>> BindToName(std::string_view library,
                                                                          std::string_view typeName) const {
        (void)library;
        (void)typeName;
        return std::nullopt;
    }
};

// A data asset that provides a binder (the save system's optional `_serializationBinder`).
class SerializationBinderObject : public engine::DataAsset {
    QV_REFLECT();

public:
    // Lives as long as the asset.
    virtual const SerializationBinder& Binder() const = 0;

protected:
    SerializationBinderObject() = default;
};

} // namespace quorvel::Saving::Runtime
