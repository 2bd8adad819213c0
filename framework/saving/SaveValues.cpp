// Boxing helpers and library names of save values.
#include "framework/saving/SaveValues.h"

namespace quorvel::Saving::Runtime {

// Wraps the arrays and vectors of a save graph in engine::Boxed under the type names files use,
// and gives typed access back. The library names are plain text in assembly-name form.
std::string LibraryOfModule(std::string_view module) {
    return std::string(module) + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

const std::string& EngineLibrary() {
    // Built once, so the returned reference stays valid and repeated calls cost no allocation.
    static const std::string library = LibraryOfModule("engine");
    return library;
}

engine::Boxed BoxEntries(EntriesPtr entries) {
    return engine::Boxed::Array(std::move(entries), AdaptableSaveEntry::TypeName);
}

engine::Boxed BoxEntries(Entries entries) {
    // Moves the elements into shared ownership, then leaves the type name to the pointer overload.
    return BoxEntries(std::make_shared<Entries>(std::move(entries)));
}

engine::Boxed BoxMemberSaves(MemberSavesPtr saves) {
    return engine::Boxed::Array(std::move(saves), std::string(kMemberSaveTypeName));
}

engine::Boxed BoxMemberSaves(MemberSaves saves) {
    return BoxMemberSaves(std::make_shared<MemberSaves>(std::move(saves)));
}

engine::Boxed BoxVector3Int(engine::Vector3Int value) {
    return engine::Boxed::Wrap(value, std::string(kVector3IntTypeName));
}

const EntriesPtr* AsEntries(const engine::Boxed& value) {
    return value.As<EntriesPtr>();
}

const MemberSavesPtr* AsMemberSaves(const engine::Boxed& value) {
    return value.As<MemberSavesPtr>();
}

} // namespace quorvel::Saving::Runtime
