// Reading, writing, copying and reference visiting of a declared object's fields, for any declared type
// (data assets, components, nested values). Asset, scene and template loaders are built on these.
#pragma once

#include "engine/core/Field.h"

#include <memory>
#include <string>
#include <typeindex>

namespace engine {

// Reads the fields of `instance` (an object of `type`) from a JSON object: each key names a declared field
// (keys starting with '$' are the loader's and skipped); fields the file does not name keep their values.
// An unknown key is an error or a warning as `ctx.UnknownFields()` says. When the type has serialisation
// callbacks, OnAfterDeserialize is deferred to `ctx.RunAfterLoad()`.
void ReadFields(const TypeInfo& type, void* instance, const Json& json, ReadContext& ctx);

// The fields of `instance` as a JSON object in declaration order, after OnBeforeSerialize.
Json WriteFields(const TypeInfo& type, const void* instance, WriteContext& ctx);

// Copies every declared field from `src` to `dst` (both of `type`), deeply, with references passed through
// `ctx.Remap`. Members that are not declared fields are left as `dst` has them.
void CopyFields(const TypeInfo& type, void* dst, const void* src, const CopyContext& ctx);

// Calls `visit` for every reference held by the declared fields of `instance`, nested values included.
void VisitReferences(const TypeInfo& type, void* instance, const ReferenceVisitor& visit);

// A new object of the type a JSON object names with "$type" (or `base` itself when the key is absent and
// `base` can be made), checked to be assignable to `base`, with its fields read. Returns the instance and
// its type.
struct PolymorphicValue {
    std::unique_ptr<void, void (*)(void*)> instance{nullptr, [](void*) {}};
    const TypeInfo* type = nullptr;
};
PolymorphicValue ReadPolymorphic(const TypeInfo& base, const Json& json, ReadContext& ctx);

// The type named by a "$type" key, or a clear error naming the key's value.
const TypeInfo& ResolveTypeName(const Json& typeName, ReadContext& ctx);

// A readable C++ name of an undeclared type, for messages.
std::string CppTypeName(std::type_index type);

} // namespace engine

#include "engine/core/TypeRegistry.h"
