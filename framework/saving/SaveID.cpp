// SaveID: constructors, GUIDs and its declaration.
#include "framework/saving/SaveID.h"

#include "framework/core/GUIDField.h"

// Registers SaveID and its IDType by name and field, and leaves the making of new identifiers to
// GUIDField.
QV_ENUM(quorvel::Saving::Runtime::SaveID::IDType, "quorvel.Saving.Runtime.SaveID+IDType")
    .Module("quorvel.Saving.Runtime")
    .Value("GUID", Self::GUID)
    .Value("SaveID", Self::SaveID);

QV_TYPE(quorvel::Saving::Runtime::SaveID, "quorvel.Saving.Runtime.SaveID")
    .Module("quorvel.Saving.Runtime")
    .Field("idType", &Self::idType)
    .Field("_saveID", &Self::_saveID)
    .Field("_GUID", &Self::_GUID);

namespace quorvel::Saving::Runtime {

// idType keeps its default, SaveID, so Value() still reads _saveID and not this new _GUID until
// idType is changed.
SaveID::SaveID() : _GUID(NewGUID()) {}

SaveID::SaveID(std::string saveID) : _saveID(std::move(saveID)) {}

void SaveID::GenerateGUID() {
    _GUID = NewGUID();
}

std::string SaveID::NewGUID() {
    return Core::Runtime::GUIDField::NewGUID();
}

} // namespace quorvel::Saving::Runtime
