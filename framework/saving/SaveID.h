// SaveID: the identifier of a saveable, which names its file. Either a GUID made when the asset was
// created or a text a designer chose, as `idType` says.
//
// Content form: {"idType": "SaveID", "_saveID": "PROGRESS"} or {"idType": "GUID", "_GUID": "…"}.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace quorvel::Saving::Runtime {

class SaveID {
    QV_REFLECT();

public:
    enum class IDType { GUID = 0, SaveID = 1 };

    // idType SaveID, a fresh _GUID, an empty _saveID (for a designer to fill).
    SaveID();
    // idType SaveID with that text; no GUID is made.
    explicit SaveID(std::string saveID);
    SaveID(const SaveID&) = default;
    SaveID& operator=(const SaveID&) = default;

    // _GUID when idType is GUID, _saveID when it is SaveID.
    const std::string& Value() const { return idType == IDType::GUID ? _GUID : _saveID; }
    std::string ToString() const { return Value(); }
    operator const std::string&() const { return Value(); }

    // Stores a fresh identifier in _GUID.
    void GenerateGUID();
    // A fresh identifier: 36 lowercase characters, 8-4-4-4-12 hexadecimal digits.
    static std::string NewGUID();
    // An editor check; does nothing at run time.
    static void Validate(const SaveID& id, const engine::Object* owner) {
        (void)id;
        (void)owner;
    }

    IDType idType = IDType::SaveID;
    std::string _saveID;
    std::string _GUID;
};

} // namespace quorvel::Saving::Runtime
