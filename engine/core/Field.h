// Declared fields as seen by loading, saving, copying and reference remapping: the contexts those passes
// carry, the type-erased field type, and the adapter extension point (`engine::FieldAdapter<T>`) through
// which a library teaches the engine to read, write, copy and visit a C++ type held in a declared field.
#pragma once

#include "engine/core/ContentError.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

namespace engine {

class Object;
class TypeInfo;

// Content JSON keeps the order of keys, so written files list fields in declaration order.
using Json = nlohmann::ordered_json;

// "a string", "an integer", ... for messages about what a file holds.
std::string JsonKindName(const Json& json);

class ReadContext;

// Turns references found in files into objects. The asset database resolves asset paths; scene and
// template loaders add local ids (create every object of the tree before reading fields: references are
// resolved while the fields are read).
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    // An asset by content path, or its sub-asset of that name when `subAsset` is not empty. An empty path
    // is the file being read. Returns null only for a reference that is allowed to be empty; a reference
    // that does not resolve is reported through `ctx.Fail`.
    virtual Object* ResolveAsset(const std::string& path, const std::string& subAsset, ReadContext& ctx) = 0;
    // An object or component of the same scene or template.
    virtual Object* ResolveLocal(const std::string& localId, ReadContext& ctx);
};

// Writes references as the file form; the inverse of `ReferenceResolver`.
class ReferenceWriter {
public:
    virtual ~ReferenceWriter() = default;
    // `target` is never null. Throw `ContentError` (through the context) for an object that has no file form.
    virtual Json WriteReference(const Object& target, class WriteContext& ctx) = 0;
};

// Where a pass is, for messages: "<file>: <object path>: field '<field path>': <what>".
class ContentContext {
public:
    explicit ContentContext(std::string file) : file_(std::move(file)) {}

    const std::string& File() const { return file_; }
    void SetFile(std::string file) { file_ = std::move(file); }

    // Path of the object being read or written, segments joined with '/': "GameModel/Money".
    const std::string& ObjectPath() const { return objectPath_; }
    void SetObjectPath(std::string path) { objectPath_ = std::move(path); }

    // "_baseData._duration", "_tweenModules[1]._vector"; empty outside any field.
    std::string FieldPath() const;

    std::string Describe(std::string_view what) const;
    [[noreturn]] void Fail(std::string_view what) const;

    // Enters a field (by name) or a list element (by index) for the scope's lifetime.
    class FieldScope {
    public:
        FieldScope(ContentContext& ctx, std::string_view fieldName);
        FieldScope(ContentContext& ctx, std::size_t index);
        ~FieldScope();
        FieldScope(const FieldScope&) = delete;
        FieldScope& operator=(const FieldScope&) = delete;

    private:
        ContentContext& ctx_;
    };

    // Enters a child object ("Money" under "GameModel") for the scope's lifetime; the field path restarts.
    class ObjectScope {
    public:
        ObjectScope(ContentContext& ctx, std::string_view objectName);
        ~ObjectScope();
        ObjectScope(const ObjectScope&) = delete;
        ObjectScope& operator=(const ObjectScope&) = delete;

    private:
        ContentContext& ctx_;
        std::string savedPath_;
        std::vector<std::variant<std::string, std::size_t>> savedFields_;
    };

private:
    std::string file_;
    std::string objectPath_;
    std::vector<std::variant<std::string, std::size_t>> fields_;
};

// What to do with a key in a file that names no declared field. Keys starting with '$' are reserved for
// the loaders ("$type", "$name", "$guid", ...) and never count as fields.
enum class UnknownFieldPolicy { Error, Warn };

class ReadContext : public ContentContext {
public:
    explicit ReadContext(std::string file, ReferenceResolver* resolver = nullptr);

    ReferenceResolver* Resolver() const { return resolver_; }
    void SetResolver(ReferenceResolver* resolver) { resolver_ = resolver; }

    UnknownFieldPolicy UnknownFields() const { return unknownFields_; }
    void SetUnknownFields(UnknownFieldPolicy policy) { unknownFields_ = policy; }

    // A problem that does not stop loading: written to the engine log and kept here.
    void Warn(std::string_view what);
    const std::vector<std::string>& Warnings() const { return warnings_; }

    // Work that must wait until every field of the file is read and every reference resolved (the
    // after-deserialise callbacks of nested values, inner values first). Loaders call `RunAfterLoad`.
    void DeferAfterLoad(std::function<void()> action);
    void RunAfterLoad();

private:
    ReferenceResolver* resolver_;
    UnknownFieldPolicy unknownFields_ = UnknownFieldPolicy::Error;
    std::vector<std::string> warnings_;
    std::vector<std::function<void()>> afterLoad_;
};

class WriteContext : public ContentContext {
public:
    explicit WriteContext(std::string file, ReferenceWriter* writer = nullptr)
        : ContentContext(std::move(file)), writer_(writer) {}

    ReferenceWriter* Writer() const { return writer_; }
    void SetWriter(ReferenceWriter* writer) { writer_ = writer; }

private:
    ReferenceWriter* writer_;
};

// Object* -> Object* used when copying: cloning points references inside the copied tree at the copies.
using RemapFunction = std::function<Object*(Object*)>;

class CopyContext {
public:
    CopyContext() = default;
    explicit CopyContext(RemapFunction remap) : remap_(std::move(remap)) {}

    // The object a copied reference should point at (the same object without a remap function).
    Object* Remap(Object* target) const { return remap_ && target ? remap_(target) : target; }

private:
    RemapFunction remap_;
};

// One reference held in a field, seen without its static type.
class RefSlot {
public:
    virtual ~RefSlot() = default;
    virtual Object* Get() const = 0;
    // Points the slot at `target` (null clears it). False, and unchanged, when `target` is not of the
    // slot's target type.
    virtual bool Set(Object* target) = 0;
    virtual const TypeInfo& TargetType() const = 0;
};

using ReferenceVisitor = std::function<void(RefSlot&)>;

// A C++ type held in declared fields, type-erased. `value` points at an instance of `CppType()`.
class FieldType {
public:
    virtual ~FieldType() = default;
    virtual std::type_index CppType() const = 0;
    // Names the expected file form in messages: "an integer", "a list of a 3-float vector".
    virtual std::string Describe() const = 0;
    virtual void Read(void* value, const Json& json, ReadContext& ctx) const = 0;
    virtual Json Write(const void* value, WriteContext& ctx) const = 0;
    virtual void Copy(void* dst, const void* src, const CopyContext& ctx) const = 0;
    virtual void VisitReferences(void* value, const ReferenceVisitor& visit) const = 0;
};

// The extension point. Specialise for a type (or a family, through `Enable`) with:
//   static std::string Describe();
//   static void Read(T& value, const Json& json, ReadContext& ctx);   // report problems with ctx.Fail
//   static Json Write(const T& value, WriteContext& ctx);
// and, where the defaults do not fit:
//   static void Copy(T& dst, const T& src, const CopyContext& ctx);   // default: dst = src
//   static void VisitReferences(T& value, const ReferenceVisitor& visit);   // default: holds none
// The primary template (engine/core/FieldAdapters.h) covers declared classes (QV_REFLECT + QV_TYPE) and
// declared enumerations (QV_ENUM); FieldAdapters.h also covers numbers, text, containers and owned
// polymorphic values, RefField.h references (Ref<T>) and MathFields.h the engine math types. All of them
// come with TypeRegistry.h. A specialisation must be visible wherever a field of its type is declared.
template <class T, class Enable = void> struct FieldAdapter;

// The shared, immortal FieldType of `T` (defined with the adapters).
template <class T> const FieldType& FieldTypeOf();

} // namespace engine
