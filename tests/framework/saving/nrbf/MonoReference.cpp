// Compiles the record-format reference program once per test run (or takes the prebuilt one).
#include "MonoReference.h"

#include <cstdlib>

namespace quorvel::Saving::Nrbf::Testing {
namespace {

namespace mono = quorvel::Testing;

const mono::Made<MonoReference>& Reference() {
    static const mono::Made<MonoReference> made = [] {
        // A prebuilt program may be named instead of compiling the source (then mcs is not needed).
        const char* prebuilt = std::getenv("QV_NRBF_REFERENCE_EXE");
        if (!mono::OnPath("mono") || (prebuilt == nullptr && !mono::OnPath("mcs")))
            return mono::Made<MonoReference>{nullptr, mono::MonoMissing()};
        return mono::MakeReference<MonoReference>(
            "qv-nrbf", [&](const std::filesystem::path& folder, std::filesystem::path& program) {
                if (prebuilt != nullptr) {
                    program = prebuilt;
                    return mono::CommandResult{0, {}};
                }
                // One assembly with the save runtime's types: the samples name library NrbfReference.
                program = folder / "NrbfReference.exe";
                const std::filesystem::path runtime = mono::SaveRuntimeSources();
                return mono::RunCommand(
                    "mcs -nologo -out:" + mono::ShellQuote(program) + " " +
                    mono::QuotedPaths({std::filesystem::path(QV_SOURCE_DIR) /
                                           "tests/framework/saving/nrbf/mono/NrbfReference.cs",
                                       runtime / "Engine.cs", runtime / "MVVM.cs", runtime / "Saving.cs",
                                       runtime / "Dumper.cs"}));
            });
    }();
    return made;
}

} // namespace

const MonoReference* MonoReference::Find() {
    return Reference().program.get();
}

const std::string& MonoReference::Unavailable() {
    return Reference().unavailable;
}

} // namespace quorvel::Saving::Nrbf::Testing
