// GUIDField: a persistent identifier that is either a generated GUID or an identifier a designer typed.
// Data models and their members carry one; saves key their state by its value.
//
// File form: an object of the three fields ({"_guid": "…", "_userDefinedId": "money",
// "_usingUserDefinedId": true}) or, for the common case, just the generated GUID as a string
// ("_guid": "0b5c2f1e-8d3a-4c1f-9e2b-7a6d5c4b3a21"), which leaves the other two fields as they were.
#pragma once

#include "engine/core/TypeRegistry.h"

#include <string>

namespace quorvel::Core::Runtime {

class GUIDField {
    QV_REFLECT();

public:
    // All three fields empty/false; use Default() for a fresh identifier.
    GUIDField() = default;
    GUIDField(const GUIDField&) = default;
    GUIDField& operator=(const GUIDField&) = default;

    // _userDefinedId when _usingUserDefinedId is set, else _guid.
    const std::string& Value() const { return _usingUserDefinedId ? _userDefinedId : _guid; }
    std::string ToString() const { return Value(); }
    operator const std::string&() const { return Value(); }

    void SetUserDefinedID(std::string value);

    // Fills what is missing: an empty _userDefinedId becomes "NO_ID", an empty _guid gets a fresh GUID.
    void Validate();

    // A fresh GUID: 36 lowercase characters, 8-4-4-4-12 hexadecimal digits.
    static std::string NewGUID();

    // A fresh _guid, _userDefinedId "NO_ID", not using it.
    static GUIDField Default();

    const std::string& Guid() const { return _guid; }
    const std::string& UserDefinedId() const { return _userDefinedId; }
    bool UsingUserDefinedId() const { return _usingUserDefinedId; }

    friend bool operator==(const GUIDField&, const GUIDField&) = default;

    static constexpr const char* NO_ID = "NO_ID";

private:
    std::string _guid;
    std::string _userDefinedId;
    bool _usingUserDefinedId = false;
};

} // namespace quorvel::Core::Runtime

namespace engine {

template <> struct FieldAdapter<quorvel::Core::Runtime::GUIDField> {
    static std::string Describe();
    static void Read(quorvel::Core::Runtime::GUIDField& value, const Json& json, ReadContext& ctx);
    static Json Write(const quorvel::Core::Runtime::GUIDField& value, WriteContext& ctx);
};

} // namespace engine
