// Names of the record format's enumeration values, for messages and type names.
#include "framework/saving/nrbf/Enumerations.h"

#include <cstdio>
#include <iterator>

namespace quorvel::Saving::Nrbf {
namespace {

// Fallback for values without a name, so a message still shows the number: 18 gives "unknown
// (0x12)".
std::string Unknown(unsigned value) {
    return "unknown (" + HexByte(value) + ")";
}

} // namespace

// Pads to two digits but does not cut larger values: 5 gives "0x05" and 300 gives "0x12C". The
// buffer holds a full 32-bit value.
std::string HexByte(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// The enum value is the index into the table, so the order of the names is the wire numbering and
// must not change.
std::string ToString(RecordType type) {
    static const char* const kNames[] = {"SerializedStreamHeader",
                                         "ClassWithId",
                                         "SystemClassWithMembers",
                                         "ClassWithMembers",
                                         "SystemClassWithMembersAndTypes",
                                         "ClassWithMembersAndTypes",
                                         "BinaryObjectString",
                                         "BinaryArray",
                                         "MemberPrimitiveTyped",
                                         "MemberReference",
                                         "ObjectNull",
                                         "MessageEnd",
                                         "BinaryLibrary",
                                         "ObjectNullMultiple256",
                                         "ObjectNullMultiple",
                                         "ArraySinglePrimitive",
                                         "ArraySingleObject",
                                         "ArraySingleString"};
    // As unsigned, one upper-bound check covers every value that could fall outside the table.
    const auto value = static_cast<unsigned>(type);
    return value < std::size(kNames) ? kNames[value] : Unknown(value);
}

// The null entries at 0 and 4 are gaps in the numbering. They hold the later names in place and
// are reported as unknown.
std::string ToString(PrimitiveType type) {
    static const char* const kNames[] = {
        nullptr, "Boolean", "Byte",     "Char",     nullptr,  "Decimal", "Double", "Int16", "Int32", "Int64",
        "SByte", "Single",  "TimeSpan", "DateTime", "UInt16", "UInt32",  "UInt64", "Null",  "String"};
    const auto value = static_cast<unsigned>(type);
    return value < std::size(kNames) && kNames[value] ? kNames[value] : Unknown(value);
}

// MemberType::ToString also uses these names for the kinds that carry no extra type information.
std::string ToString(BinaryType type) {
    static const char* const kNames[] = {"Primitive", "String",      "Object",      "SystemClass",
                                         "Class",     "ObjectArray", "StringArray", "PrimitiveArray"};
    const auto value = static_cast<unsigned>(type);
    return value < std::size(kNames) ? kNames[value] : Unknown(value);
}

std::string ToString(BinaryArrayType type) {
    static const char* const kNames[] = {"Single",       "Jagged",       "Rectangular",
                                         "SingleOffset", "JaggedOffset", "RectangularOffset"};
    const auto value = static_cast<unsigned>(type);
    return value < std::size(kNames) ? kNames[value] : Unknown(value);
}

// Accepts 1 to 16 except the gap at 4. Null (17) and String (18) have names above but are refused
// here, which matches ReadPrimitive having no value to read for them.
bool IsValuePrimitive(std::uint8_t wireValue) {
    return wireValue >= 1 && wireValue <= 16 && wireValue != 4;
}

// Only prepends the namespace, so Int32 gives "System.Int32"; a value without a name yields the
// unknown text after the prefix.
std::string SystemTypeName(PrimitiveType type) {
    return "System." + ToString(type);
}

} // namespace quorvel::Saving::Nrbf
