// Compiles the save reference program once per test run.
#include "SaveReference.h"

namespace quorvel::Saving::Runtime::Testing {
namespace {

namespace mono = quorvel::Testing;

// Keeps one result for the whole process: the function-local static runs its lambda on the first
// call, and later calls get the same program or the same reason for its absence. Find and
// Unavailable both read that result, so either may be called first.
const mono::Made<SaveReference>& Reference() {
    static const mono::Made<SaveReference> made = [] {
        if (!mono::MonoAvailable())
            return mono::Made<SaveReference>{nullptr, mono::MonoMissing()};
        return mono::MakeReference<SaveReference>(
            "qv-save-reference", [](const std::filesystem::path& folder, std::filesystem::path& program) {
                program = folder / "quorvel.Saving.Tests.exe";
                return mono::CompileSaveReference(folder, program, false);
            });
    }();
    return made;
}

} // namespace

const SaveReference* SaveReference::Find() {
    return Reference().program.get();
}

const std::string& SaveReference::Unavailable() {
    return Reference().unavailable;
}

} // namespace quorvel::Saving::Runtime::Testing
