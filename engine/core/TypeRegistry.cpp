// The registry's tables and the parts of TypeInfo, MethodInfo and MethodArgument that need no template.
#include "engine/core/TypeRegistry.h"

#include "engine/core/Errors.h"
#include "engine/core/Serialization.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

// byCppType owns the infos through pointers, so their addresses survive a rehash; byName only
// refers to them. It is a multimap because types in different modules may share a full name, and
// std::less<> allows lookup by string_view without building a string. The generation counts
// changes, so that cached field lists can tell they are old.
struct Registry {
    std::recursive_mutex mutex;
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byCppType;
    std::multimap<std::string, TypeInfo*, std::less<>> byName;
    std::atomic<std::uint64_t> generation{1};
};

// Built on the first call, so registrations that run during static initialization find the tables
// ready, whatever order the source files are initialized in.
Registry& Tables() {
    static Registry registry;
    return registry;
}

// Strips spaces and tabs only. The result is a view into the caller's text and lives no longer
// than it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::string_view ArgumentKindName(ArgumentKind kind) {
    switch (kind) {
    case ArgumentKind::None:
        return "no argument";
    case ArgumentKind::Bool:
        return "a boolean";
    case ArgumentKind::Int:
        return "an integer";
    case ArgumentKind::Float:
        return "a float";
    case ArgumentKind::Double:
        return "a double";
    case ArgumentKind::String:
        return "a string";
    case ArgumentKind::Object:
        return "an object reference";
    case ArgumentKind::Boxed:
        return "an untyped value";
    }
    // Reached only by a value outside the enumerators. With no default label above, a compiler can
    // warn when a new kind lacks a case.
    return "an unknown kind";
}

// This and the accessors below demand the exact stored type and convert nothing: AsFloat on an
// argument holding an int throws.
bool MethodArgument::AsBool() const {
    if (const bool* v = std::get_if<bool>(&value_)) {
        return *v;
    }
    throw InvalidCastException();
}

int MethodArgument::AsInt() const {
    if (const int* v = std::get_if<int>(&value_)) {
        return *v;
    }
    throw InvalidCastException();
}

float MethodArgument::AsFloat() const {
    if (const float* v = std::get_if<float>(&value_)) {
        return *v;
    }
    throw InvalidCastException();
}

double MethodArgument::AsDouble() const {
    if (const double* v = std::get_if<double>(&value_)) {
        return *v;
    }
    throw InvalidCastException();
}

// Refers to the string inside the argument, so it must not outlive the argument.
const std::string& MethodArgument::AsString() const {
    if (const std::string* v = std::get_if<std::string>(&value_)) {
        return *v;
    }
    throw InvalidCastException();
}

Object* MethodArgument::AsObject() const {
    if (Object* const* v = std::get_if<Object*>(&value_)) {
        return *v;
    }
    throw InvalidCastException();
}

const Boxed& MethodArgument::AsBoxed() const {
    if (const Boxed* v = std::get_if<Boxed>(&value_)) {
        return *v;
    }
    throw InvalidCastException();
}

bool MethodInfo::Accepts(const MethodArgument& argument) const {
    if (argument.Kind() != kind_) {
        return false;
    }
    // For object arguments a matching kind is not enough: the check, if there is one, decides
    // whether this particular object fits the parameter.
    return kind_ != ArgumentKind::Object || objectCheck_ == nullptr || objectCheck_(argument.AsObject());
}

// Verifies the argument before the call, so a mismatch throws without running the method. The
// message reads, for example, "method 'Door.Open' takes an integer, not a string".
void MethodInfo::Invoke(void* self, const MethodArgument& argument) const {
    if (!Accepts(argument)) {
        std::string expected(ArgumentKindName(kind_));
        // Names the expected class where it has been declared; otherwise the general wording
        // stays.
        if (kind_ == ArgumentKind::Object && objectType_ != nullptr && objectType_->IsDeclared()) {
            expected = "a reference to a '" + objectType_->Name() + "'";
        }
        throw ArgumentException("method '" + declaringType_->Name() + "." + name_ + "' takes " + expected +
                                    ", not " + std::string(ArgumentKindName(argument.Kind())),
                                "argument");
    }
    invoke_(self, argument);
}

const EnumValue* TypeInfo::FindEnumValue(std::string_view name) const {
    for (const EnumValue& v : enumValues_) {
        if (v.name == name) {
            return &v;
        }
    }
    return nullptr;
}

// If several names share a value, the one listed first is returned.
const EnumValue* TypeInfo::FindEnumValue(std::int64_t value) const {
    for (const EnumValue& v : enumValues_) {
        if (v.value == value) {
            return &v;
        }
    }
    return nullptr;
}

TypeInfo::Instance TypeInfo::Create() const {
    // A type without a factory cannot be made. The message falls back to the C++ name for a type
    // that was never declared.
    if (!factory_) {
        throw InvalidOperationException("type '" + (IsDeclared() ? name_ : CppTypeName(cppType_)) +
                                        "' is abstract and cannot be created");
    }
    return factory_();
}

// At each level of the base chain the type itself is compared, then its interfaces, each with its
// own bases and interfaces. A type is assignable to itself.
bool TypeInfo::IsAssignableTo(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
        if (t == &other) {
            return true;
        }
        for (const Interface& i : t->interfaces_) {
            if (i.type->IsAssignableTo(other)) {
                return true;
            }
        }
    }
    return false;
}

// Follows the same links as IsAssignableTo but adjusts the pointer at each step, since a base or
// interface may lie at another address within the object. The instance must point to an object of
// exactly this type's C++ class; an unrelated target gives null.
void* TypeInfo::CastTo(void* instance, const TypeInfo& target) const {
    if (instance == nullptr) {
        return nullptr;
    }
    if (this == &target) {
        return instance;
    }
    for (const Interface& i : interfaces_) {
        if (void* cast = i.type->CastTo(i.cast(instance), target)) {
            return cast;
        }
    }
    if (base_ != nullptr) {
        return base_->CastTo(toBase_(instance), target);
    }
    return nullptr;
}

// Builds the list once per registry generation: the base's fields first, then this type's own. The
// returned reference shows the new list after a rebuild, so iterators into it should not be kept
// across a Touch.
const std::vector<const FieldInfo*>& TypeInfo::Fields() const {
    // Read before building, so a Touch that comes during the build leaves an older stamp and the
    // next call builds again.
    const std::uint64_t generation = TypeRegistry::Generation();
    if (allFieldsGeneration_ != generation) {
        std::vector<const FieldInfo*> fields;
        if (base_ != nullptr) {
            fields = base_->Fields();
        }
        for (const auto& f : ownFields_) {
            fields.push_back(f.get());
        }
        allFields_ = std::move(fields);
        allFieldsGeneration_ = generation;
    }
    return allFields_;
}

// Base fields come first in the list, so if a base and a derived type share a field name, the
// base's is found.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const FieldInfo* f : Fields()) {
        if (f->Name() == name) {
            return f;
        }
    }
    return nullptr;
}

// The field expects a pointer to its declaring type, so the instance pointer is converted one base
// at a time until that type is reached. Interfaces are not searched.
void* TypeInfo::FieldAddress(const FieldInfo& field, void* instance) const {
    void* p = instance;
    for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
        if (t == &field.DeclaringType()) {
            return field.Address(p);
        }
        if (t->base_ != nullptr) {
            p = t->toBase_(p);
        }
    }
    throw InvalidOperationException("field '" + field.Name() + "' does not belong to type '" + name_ + "'");
}

// Starts at the derived type, so its method hides a base method of the same name.
const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
        for (const auto& m : t->ownMethods_) {
            if (m->Name() == name) {
                return m.get();
            }
        }
    }
    return nullptr;
}

// Lists derived methods before base ones; a name declared at both levels appears twice.
std::vector<const MethodInfo*> TypeInfo::Methods() const {
    std::vector<const MethodInfo*> methods;
    for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
        for (const auto& m : t->ownMethods_) {
            methods.push_back(m.get());
        }
    }
    return methods;
}

// Creates an empty info on first request, so a type can be referred to before it is declared. The
// reference stays good because infos are never removed from the table.
TypeInfo& TypeRegistry::Of(std::type_index cppType) {
    Registry& r = Tables();
    std::lock_guard lock(r.mutex);
    auto& slot = r.byCppType[cppType];
    if (!slot) {
        slot = std::make_unique<TypeInfo>(cppType);
    }
    return *slot;
}

// Unlike Of, this never adds an entry.
const TypeInfo* TypeRegistry::Find(std::type_index cppType) {
    Registry& r = Tables();
    std::lock_guard lock(r.mutex);
    auto it = r.byCppType.find(cppType);
    return it == r.byCppType.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName) {
    Registry& r = Tables();
    std::lock_guard lock(r.mutex);
    // If several modules have a type of this name, which of them comes back is not specified; pass
    // the module to choose.
    auto it = r.byName.find(fullName);
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName, std::string_view moduleName) {
    if (moduleName.empty()) {
        return Find(fullName);
    }
    Registry& r = Tables();
    std::lock_guard lock(r.mutex);
    auto [first, last] = r.byName.equal_range(fullName);
    for (auto it = first; it != last; ++it) {
        if (it->second->ModuleName() == moduleName) {
            return it->second;
        }
    }
    return nullptr;
}

// Takes "name" or "name, module" and ignores anything after a second comma: "Game.Door, Core, x"
// looks for Game.Door in module Core. An empty module part, as in "Game.Door,", searches by name
// alone.
const TypeInfo* TypeRegistry::FindQualified(std::string_view qualifiedName) {
    const std::size_t comma = qualifiedName.find(',');
    if (comma == std::string_view::npos) {
        return Find(Trim(qualifiedName));
    }
    std::string_view module = qualifiedName.substr(comma + 1);
    module = module.substr(0, module.find(','));
    return Find(Trim(qualifiedName.substr(0, comma)), Trim(module));
}

// Sorted by name, as the map is. Types that have an info but no name are not included.
std::vector<const TypeInfo*> TypeRegistry::All() {
    Registry& r = Tables();
    std::lock_guard lock(r.mutex);
    std::vector<const TypeInfo*> all;
    for (const auto& [name, info] : r.byName) {
        all.push_back(info);
    }
    return all;
}

void TypeRegistry::SetName(TypeInfo& info, std::string fullName) {
    Registry& r = Tables();
    std::lock_guard lock(r.mutex);
    // A renamed type must leave its old key before name_ is overwritten, as the key is found
    // through it. Entries are compared by address because other types may share the name.
    if (!info.name_.empty()) {
        auto [first, last] = r.byName.equal_range(info.name_);
        for (auto it = first; it != last; ++it) {
            if (it->second == &info) {
                r.byName.erase(it);
                break;
            }
        }
    }
    // "Game.UI.Panel" gives module "Game.UI", and "Panel" gives an empty one. This has to be
    // worked out before fullName is moved from below.
    const std::size_t dot = fullName.rfind('.');
    // The namespace part, until the declaration names a module.
    info.module_ = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
    info.name_ = std::move(fullName);
    // An empty name takes the type out of name lookup; it can still be found by its C++ type.
    if (info.name_.empty()) {
        return;
    }
    auto [first, last] = r.byName.equal_range(info.name_);
    for (auto it = first; it != last; ++it) {
        // Only the same name in the same module clashes. An earlier type that has since been given
        // another module does not.
        if (it->second->ModuleName() == info.module_) {
            // Two C++ types under one name would make loading ambiguous; stop at start-up, loudly.
            std::fprintf(stderr, "fatal: type name '%s' declared twice (%s and %s)\n", info.name_.c_str(),
                         CppTypeName(it->second->CppType()).c_str(), CppTypeName(info.CppType()).c_str());
            std::abort();
        }
    }
    r.byName.emplace(info.name_, &info);
}

// Makes each type rebuild its field list the next time Fields is called.
void TypeRegistry::Touch() {
    Tables().generation.fetch_add(1);
}

std::uint64_t TypeRegistry::Generation() {
    return Tables().generation.load();
}

void InvokeMethod(const TypeInfo& type, void* instance, std::string_view method,
                  const MethodArgument& argument) {
    const MethodInfo* m = type.FindMethod(method);
    if (m == nullptr) {
        throw ArgumentException("type '" + type.Name() + "' has no method '" + std::string(method) + "'",
                                "method");
    }
    // The method expects a pointer to the type that declares it, which for an inherited method can
    // differ from instance. Static methods get null.
    void* self = m->IsStatic() ? nullptr : type.CastTo(instance, m->DeclaringType());
    m->Invoke(self, argument);
}

} // namespace engine
