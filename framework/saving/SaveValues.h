// The values a save graph is made of, as engine::Boxed holds them, and the names they carry in files:
//
// | Boxed                                   | in the file                                            |
// |-----------------------------------------|--------------------------------------------------------|
// | null, Bool, Int32, Int64, Float, Double | null, boxed Boolean / Int32 / Int64 / Single / Double  |
// | Text                                    | a string                                               |
// | Vector3, Quaternion, Vector3Int (Wrap)  | engine.Vector3 / engine.Quaternion / engine.Vector3Int |
// |                                         | through their surrogates                               |
// | List of Int32/Boolean/String/Single/    | System.Collections.Generic.List`1 of that type         |
// | Double/Int64                            |                                                        |
// | Array of those, of Object               | T[], string[], object[]                                |
// | Array of Entry (BoxEntries)             | quorvel.Saving.Runtime.AdaptableSave+Entry[]           |
// | Array of MemberSave (BoxMemberSaves)    | quorvel.MVVM.Runtime.DataModel+MemberSave[]            |
// | Wrap of shared_ptr<AdaptableClass>      | the declared class with its declared fields            |
//
// Anything else (Vector2, records, other wrapped C++ values) is not storable: writing it is an error.
#pragma once

#include "engine/core/Boxed.h"
#include "engine/math/Vector3Int.h"
#include "framework/mvvm/DataModel.h"
#include "framework/saving/AdaptableSaveEntry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::Saving::Runtime {

using Entries = std::vector<AdaptableSaveEntry>;
using EntriesPtr = std::shared_ptr<Entries>;
using MemberSaves = std::vector<MVVM::Runtime::DataModel::MemberSave>;
using MemberSavesPtr = std::shared_ptr<MemberSaves>;

inline constexpr std::string_view kMemberSaveTypeName = "quorvel.MVVM.Runtime.DataModel+MemberSave";
inline constexpr std::string_view kVector3IntTypeName = "Vector3Int";

// The library (assembly) name written for the types of a module: "<module>, Version=0.0.0.0,
// Culture=neutral, PublicKeyToken=null".
std::string LibraryOfModule(std::string_view module);
// The library of the engine's math types, which the surrogates write.
const std::string& EngineLibrary();

// An entry array (null stays null).
engine::Boxed BoxEntries(EntriesPtr entries);
engine::Boxed BoxEntries(Entries entries);
// A member-save array (null stays null).
engine::Boxed BoxMemberSaves(MemberSavesPtr saves);
engine::Boxed BoxMemberSaves(MemberSaves saves);
// An integer vector (Boxed has no kind of its own for it).
engine::Boxed BoxVector3Int(engine::Vector3Int value);

// The entry array a value holds, or null when it holds none (null, or another kind of value).
const EntriesPtr* AsEntries(const engine::Boxed& value);
const MemberSavesPtr* AsMemberSaves(const engine::Boxed& value);

} // namespace quorvel::Saving::Runtime
