// Field-wise reading, writing, copying and reference visiting of declared objects, and the value
// conversions shared by the built-in adapters.
#include "engine/core/Serialization.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <limits>

namespace engine {

// The demangler allocates its result with malloc, so the text is copied into name before being
// freed. When demangling fails the raw type name is used, and freeing null does nothing.
std::string CppTypeName(std::type_index type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);
    return name;
}

namespace {

std::string TypeLabel(const TypeInfo& type) {
    return type.IsDeclared() ? type.Name() : CppTypeName(type.CppType());
}

} // namespace

// The loop is driven by the keys of the JSON object, not by the declared fields, which is why a
// field the file leaves out is not touched.
void ReadFields(const TypeInfo& type, void* instance, const Json& json, ReadContext& ctx) {
    if (!type.IsDeclared()) {
        ctx.Fail("type '" + TypeLabel(type) + "' is not declared, so its fields cannot be read");
    }
    if (!json.is_object()) {
        ctx.Fail("expected " + detail::DescribeType(type) + ", got " + JsonKindName(json));
    }
    for (const auto& [key, value] : json.items()) {
        // ReadPolymorphic passes its whole object on, so "$type" arrives here and must not count
        // as an unknown field. The empty test comes first because front() on an empty string is
        // undefined.
        if (!key.empty() && key.front() == '$') {
            continue;
        }
        // Opened before the look-up, so the scope covers the unknown-field error or warning as
        // well as the reading of the value.
        ContentContext::FieldScope scope(ctx, key);
        const FieldInfo* field = type.FindField(key);
        if (field == nullptr) {
            const std::string what = "no such field in type '" + type.Name() + "'";
            if (ctx.UnknownFields() == UnknownFieldPolicy::Error) {
                ctx.Fail(what);
            }
            ctx.Warn(what);
            continue;
        }
        field->Type().Read(type.FieldAddress(*field, instance), value, ctx);
    }
    // The deferred call holds a bare pointer into the instance, so the instance must stay alive at
    // the same address until the after-load calls run. Nested values read through ReadFields in
    // the loop above have registered their callbacks before this one.
    if (SerializationCallbacks* callbacks = type.Callbacks(instance)) {
        ctx.DeferAfterLoad([callbacks] { callbacks->OnAfterDeserialize(); });
    }
}

Json WriteFields(const TypeInfo& type, const void* instance, WriteContext& ctx) {
    if (!type.IsDeclared()) {
        ctx.Fail("type '" + TypeLabel(type) + "' is not declared, so its fields cannot be written");
    }
    // The before-serialise hook refreshes what a value keeps for saving; it is the value's own business.
    void* mutableInstance = const_cast<void*>(instance);
    // Must run before the loop, since the hook may change the very fields about to be written.
    if (SerializationCallbacks* callbacks = type.Callbacks(mutableInstance)) {
        callbacks->OnBeforeSerialize();
    }
    Json out = Json::object();
    for (const FieldInfo* field : type.Fields()) {
        ContentContext::FieldScope scope(ctx, field->Name());
        out[field->Name()] = field->Type().Write(type.FieldAddress(*field, mutableInstance), ctx);
    }
    return out;
}

// Unlike reading and writing, this checks no declaration and runs no serialisation callbacks. The
// const_cast serves to compute field addresses; the source is passed on as the side to copy from.
void CopyFields(const TypeInfo& type, void* dst, const void* src, const CopyContext& ctx) {
    void* from = const_cast<void*>(src);
    for (const FieldInfo* field : type.Fields()) {
        field->Type().Copy(type.FieldAddress(*field, dst), type.FieldAddress(*field, from), ctx);
    }
}

// The recursion lives in the field types: a Ref field hands the visitor a slot through which it
// can read or replace the target, so a visit may change the instance.
void VisitReferences(const TypeInfo& type, void* instance, const ReferenceVisitor& visit) {
    for (const FieldInfo* field : type.Fields()) {
        field->Type().VisitReferences(type.FieldAddress(*field, instance), visit);
    }
}

const TypeInfo& ResolveTypeName(const Json& typeName, ReadContext& ctx) {
    if (!typeName.is_string()) {
        ctx.Fail("\"$type\" must be a type name, got " + JsonKindName(typeName));
    }
    const std::string& name = typeName.get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::FindQualified(name);
    if (type == nullptr) {
        ctx.Fail("unknown type '" + name + "'");
    }
    return *type;
}

// Settles the type completely before creating anything: the named type or the base, then
// assignability, then abstractness. Without "$type" the base must itself be declared and concrete.
PolymorphicValue ReadPolymorphic(const TypeInfo& base, const Json& json, ReadContext& ctx) {
    if (!json.is_object()) {
        ctx.Fail("expected an object with \"$type\" naming a '" + TypeLabel(base) + "', got " +
                 JsonKindName(json));
    }
    const TypeInfo* type = &base;
    if (auto it = json.find("$type"); it != json.end()) {
        type = &ResolveTypeName(*it, ctx);
    } else if (!base.IsDeclared() || base.IsAbstract()) {
        ctx.Fail("missing \"$type\": name a type derived from '" + TypeLabel(base) + "'");
    }
    if (!type->IsAssignableTo(base)) {
        ctx.Fail("type '" + type->Name() + "' is not a '" + TypeLabel(base) + "'");
    }
    if (type->IsAbstract()) {
        ctx.Fail("type '" + type->Name() + "' is abstract and cannot be created");
    }
    // The value owns the new instance before its fields are read, so an exception thrown while
    // reading releases it through its deleter. Moving the result out keeps the object's address,
    // which the deferred callback relies on.
    PolymorphicValue value;
    value.instance = type->Create();
    value.type = type;
    ReadFields(*type, value.instance.get(), json, ctx);
    return value;
}

namespace detail {

// Supplies the words after "expected" in error messages. The enumeration test comes before the
// undeclared one, so an enumeration gets its own wording.
std::string DescribeType(const TypeInfo& type) {
    if (type.IsEnum() || !type.IsDeclared()) {
        if (type.IsEnum()) {
            return "a name or number of enumeration '" + type.Name() + "'";
        }
        return "a value of undeclared type '" + CppTypeName(type.CppType()) + "'";
    }
    return "an object of type '" + type.Name() + "'";
}

// Numbers are taken as they are, without checking that a declared name has that value; this lets
// the numeric fallback of WriteEnumValue be read back.
std::int64_t ReadEnumValue(const TypeInfo& type, const Json& json, ReadContext& ctx) {
    if (json.is_number_integer()) {
        // Converting a larger unsigned number would wrap: 9223372036854775808 would become the
        // lowest negative value.
        if (json.is_number_unsigned() && json.get<std::uint64_t>() > std::uint64_t(INT64_MAX)) {
            ctx.Fail("value " + json.dump() + " is out of range");
        }
        return json.get<std::int64_t>();
    }
    if (!json.is_string()) {
        ctx.Fail("expected " + DescribeType(type) + ", got " + JsonKindName(json));
    }
    if (!type.IsEnum()) {
        ctx.Fail("enumeration '" + CppTypeName(type.CppType()) +
                 "' is not declared, so only numbers are understood");
    }
    const std::string& text = json.get_ref<const std::string&>();
    // Trims spaces, but not tabs, around one name, so "A | B" reads like "A|B". A failed look-up
    // lists the known names in the message.
    auto lookup = [&](std::string_view name) {
        while (!name.empty() && name.front() == ' ') {
            name.remove_prefix(1);
        }
        while (!name.empty() && name.back() == ' ') {
            name.remove_suffix(1);
        }
        const EnumValue* v = type.FindEnumValue(name);
        if (v == nullptr) {
            std::string known;
            for (const EnumValue& e : type.EnumValues()) {
                known += (known.empty() ? "" : ", ") + e.name;
            }
            ctx.Fail("unknown value '" + std::string(name) + "' of enumeration '" + type.Name() +
                     "' (one of: " + known + ")");
        }
        return v->value;
    };
    // For a type without flags the whole text is one name, so a '|' in it is not treated as a
    // separator.
    if (!type.IsFlags() || text.find('|') == std::string::npos) {
        return lookup(text);
    }
    std::int64_t value = 0;
    std::string_view rest = text;
    // Looks up the part before testing for the end, so the last name is included. With A = 1 and B
    // = 4, "A|B" gives 1, then 1 | 4 = 5. An empty part, as after the bar in "A|", is looked up as
    // an empty name.
    while (true) {
        const std::size_t bar = rest.find('|');
        value |= lookup(rest.substr(0, bar));
        if (bar == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(bar + 1);
    }
    return value;
}

// An exact match comes first, so a named combination is written as its single name. Zero and
// negative values without a name of their own are written as numbers.
Json WriteEnumValue(const TypeInfo& type, std::int64_t value) {
    if (const EnumValue* exact = type.FindEnumValue(value)) {
        return exact->name;
    }
    if (type.IsFlags() && value > 0) {
        std::string names;
        std::int64_t covered = 0;
        for (const EnumValue& e : type.EnumValues()) {
            // Takes a name when its bits all lie in value and add something new. With A = 1, B =
            // 2, AB = 3 and C = 4 in that order, 7 gives "A|B|C": AB is skipped because covered is
            // already 3. Listed first, AB would give "AB|C".
            if (e.value != 0 && (value & e.value) == e.value && (covered & e.value) != e.value) {
                names += (names.empty() ? "" : "|") + e.name;
                covered |= e.value;
            }
        }
        // Names are used only if they account for the full value; with just A = 1 declared, 9
        // leaves bit 8 uncovered and is written as the number 9.
        if (covered == value) {
            return names;
        }
    }
    return value;
}

std::int64_t ReadSignedInteger(const Json& json, std::int64_t min, std::int64_t max, ReadContext& ctx) {
    std::int64_t value = 0;
    // Tested before is_number_integer, which is true for unsigned numbers as well. Comparing as
    // unsigned catches values above max before the cast could wrap them.
    if (json.is_number_unsigned()) {
        const std::uint64_t u = json.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(max)) {
            ctx.Fail("value " + json.dump() + " is out of range (" + std::to_string(min) + " to " +
                     std::to_string(max) + ")");
        }
        value = static_cast<std::int64_t>(u);
    } else if (json.is_number_integer()) {
        value = json.get<std::int64_t>();
    } else if (json.is_number_float()) {
        const double d = json.get<double>();
        // Accepts whole reals, so 3.0 reads as 3 and 3.5 fails. The negated form also rejects NaN,
        // whose comparisons are false. The limits lie just inside the 64-bit range, about
        // 9.223e18, because casting a double outside it is undefined.
        if (!(std::trunc(d) == d && d >= -9.2e18 && d <= 9.2e18)) {
            ctx.Fail("expected an integer, got a real number " + json.dump());
        }
        value = static_cast<std::int64_t>(d);
    } else {
        ctx.Fail("expected an integer, got " + JsonKindName(json));
    }
    // Applies the caller's narrower range to the integer and real branches, and the lower bound to
    // the unsigned one: with -128 to 127, both 200.0 and -129 fail here.
    if (value < min || value > max) {
        ctx.Fail("value " + std::to_string(value) + " is out of range (" + std::to_string(min) + " to " +
                 std::to_string(max) + ")");
    }
    return value;
}

std::uint64_t ReadUnsignedInteger(const Json& json, std::uint64_t max, ReadContext& ctx) {
    if (json.is_number_unsigned()) {
        const std::uint64_t u = json.get<std::uint64_t>();
        if (u > max) {
            ctx.Fail("value " + json.dump() + " is out of range (0 to " + std::to_string(max) + ")");
        }
        return u;
    }
    // The JSON parser stores non-negative integers as unsigned, so an integer from a file that
    // gets this far is negative.
    if (json.is_number_integer()) {
        ctx.Fail("value " + json.dump() + " is out of range (0 to " + std::to_string(max) + ")");
    }
    if (json.is_number_float()) {
        const double d = json.get<double>();
        // The upper limit stays below 2^64, about 1.845e19, to keep the cast defined; max is then
        // checked on the integer.
        if (!(std::trunc(d) == d && d >= 0 && d <= 1.8e19)) {
            ctx.Fail("expected a non-negative integer, got a real number " + json.dump());
        }
        const auto u = static_cast<std::uint64_t>(d);
        if (u > max) {
            ctx.Fail("value " + json.dump() + " is out of range (0 to " + std::to_string(max) + ")");
        }
        return u;
    }
    ctx.Fail("expected an integer, got " + JsonKindName(json));
}

// Integers are accepted as reals too. Of strings, just the three exact spellings that WriteReal
// produces are understood, so "1.5" in quotes fails.
double ReadReal(const Json& json, ReadContext& ctx) {
    if (json.is_number()) {
        return json.get<double>();
    }
    if (json.is_string()) {
        // JSON has no words for these; files spell them as the number printer does.
        const std::string& text = json.get_ref<const std::string&>();
        if (text == "NaN") {
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (text == "Infinity") {
            return std::numeric_limits<double>::infinity();
        }
        if (text == "-Infinity") {
            return -std::numeric_limits<double>::infinity();
        }
        ctx.Fail("expected a number, got the string \"" + text + "\"");
    }
    ctx.Fail("expected a number, got " + JsonKindName(json));
}

// The JSON library prints non-finite numbers as null, which would lose the value, so they become
// strings that ReadReal turns back.
Json WriteReal(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    return value;
}

Json WriteReal(float value) {
    if (!std::isfinite(value)) {
        // The cast selects the double overload; without it this function would call itself without
        // end.
        return WriteReal(static_cast<double>(value));
    }
    // The shortest text that reads back as this float, so 0.1f is written as 0.1.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // Starts as the plain widened value, which stays in place if the text conversion fails.
    // Widening 0.1f directly gives about 0.10000000149, whereas going through the text "0.1" gives
    // the double that prints as 0.1.
    double shortest = static_cast<double>(value);
    if (ec == std::errc()) {
        std::from_chars(buffer, end, shortest);
    }
    return shortest;
}

// Takes true and false alone; 0, 1 and the text "true" are errors.
bool ReadBool(const Json& json, ReadContext& ctx) {
    if (!json.is_boolean()) {
        ctx.Fail("expected a boolean, got " + JsonKindName(json));
    }
    return json.get<bool>();
}

// An explicit null empties the string, whereas a key missing from the file leaves the old text,
// because ReadFields does not get here for it.
void ReadString(std::string& value, const Json& json, ReadContext& ctx) {
    if (json.is_null()) {
        value.clear();
        return;
    }
    if (!json.is_string()) {
        ctx.Fail("expected a string, got " + JsonKindName(json));
    }
    value = json.get<std::string>();
}

// An exactCount of SIZE_MAX means that the length is free. Null stands for an empty list where
// zero items are allowed; with an exactCount of 3 it fails as not being a list, and a list of two
// fails on its size.
std::size_t ReadListSize(const Json& json, ReadContext& ctx, std::size_t exactCount) {
    if (json.is_null() && (exactCount == SIZE_MAX || exactCount == 0)) {
        return 0;
    }
    if (!json.is_array()) {
        ctx.Fail("expected a list, got " + JsonKindName(json));
    }
    if (exactCount != SIZE_MAX && json.size() != exactCount) {
        ctx.Fail("expected a list of " + std::to_string(exactCount) + " items, got " +
                 std::to_string(json.size()));
    }
    return json.size();
}

} // namespace detail
} // namespace engine
