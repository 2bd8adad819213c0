// MVVMHashUtility: a stable 128-bit hash of a model's members (each member's GUID, then its name, in
// member order), which editor code generation compares to tell whether a generated accessor is out of
// date.
#pragma once

#include <cstdint>
#include <string>

namespace quorvel::MVVM::Runtime {

class DataModel;

struct Hash128 {
    std::uint64_t low64 = 0;
    std::uint64_t high64 = 0;

    // 32 lowercase hexadecimal digits, high half first.
    std::string ToString() const;
    friend bool operator==(const Hash128&, const Hash128&) = default;
};

class MVVMHashUtility {
public:
    MVVMHashUtility() = delete;

    // XXH3 128-bit over the texts; each text is fed as its length then its bytes, so that moving
    // characters from one text to the next changes the hash. An absent member is logged
    // ("Member on index {0} is missing in model {1}") and skipped.
    static Hash128 ScriptGenerationSensitiveHash(const DataModel& model);
};

} // namespace quorvel::MVVM::Runtime
