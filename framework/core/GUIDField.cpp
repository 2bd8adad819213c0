// GUIDField: generation (libuuid), validation and the file form.
#include "framework/core/GUIDField.h"

#include <uuid/uuid.h>

// Creates identifiers, fills in missing parts and converts them to and from JSON. The three fields
// declared here drive both directions: the adapter passes them to ReadFields and WriteFields,
// after wrapping a bare string as an object.
QV_TYPE(quorvel::Core::Runtime::GUIDField, "quorvel.Core.Runtime.GUIDField")
    .Module("quorvel.Core.Runtime")
    .Field("_guid", &Self::_guid)
    .Field("_userDefinedId", &Self::_userDefinedId)
    .Field("_usingUserDefinedId", &Self::_usingUserDefinedId);

namespace quorvel::Core::Runtime {

void GUIDField::SetUserDefinedID(std::string value) {
    // The generated _guid is kept. An empty value makes Value() empty until Validate replaces it
    // with NO_ID.
    _userDefinedId = std::move(value);
    _usingUserDefinedId = true;
}

// Leaves fields that are already filled alone, so repeated calls keep the same GUID.
void GUIDField::Validate() {
    if (_userDefinedId.empty()) {
        _userDefinedId = NO_ID;
    }
    if (_guid.empty()) {
        _guid = NewGUID();
    }
}

std::string GUIDField::NewGUID() {
    uuid_t id;
    uuid_generate(id);
    // 36 characters plus the terminating zero that libuuid writes.
    char text[37];
    uuid_unparse_lower(id, text);
    return std::string(text, 36);
}

GUIDField GUIDField::Default() {
    GUIDField field;
    field._guid = NewGUID();
    field._userDefinedId = NO_ID;
    field._usingUserDefinedId = false;
    return field;
}

} // namespace quorvel::Core::Runtime

namespace engine {

using quorvel::Core::Runtime::GUIDField;

std::string FieldAdapter<GUIDField>::Describe() {
    return "a GUID string or an object of '_guid', '_userDefinedId' and '_usingUserDefinedId'";
}

void FieldAdapter<GUIDField>::Read(GUIDField& value, const Json& json, ReadContext& ctx) {
    if (json.is_string()) {
        const TypeInfo& type = EnsureDeclared<GUIDField>();
        Json fields = Json::object();
        // Only _guid is put in the object, so the short form takes the same reading path as the
        // full one.
        fields["_guid"] = json;
        ReadFields(type, &value, fields, ctx);
        return;
    }
    if (!json.is_object()) {
        ctx.Fail("expected " + Describe() + ", got " + JsonKindName(json));
    }
    ReadFields(EnsureDeclared<GUIDField>(), &value, json, ctx);
}

Json FieldAdapter<GUIDField>::Write(const GUIDField& value, WriteContext& ctx) {
    return WriteFields(EnsureDeclared<GUIDField>(), &value, ctx);
}

} // namespace engine
