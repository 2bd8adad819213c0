// Finds Mono, compiles the save reference program once per test run and runs its commands.
#include "SaveReference.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace quorvel::Saving::Runtime::Testing {
namespace {

struct CommandResult {
    int status = -1;
    std::string output;
};

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, count);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool OnPath(const char* tool) {
    return RunCommand(std::string("command -v ") + tool).status == 0;
}

std::string& Reason() {
    static std::string reason;
    return reason;
}

std::unique_ptr<SaveReference>& Instance() {
    static std::unique_ptr<SaveReference> instance;
    return instance;
}

} // namespace

const SaveReference* SaveReference::Find() {
    static bool tried = false;
    if (tried)
        return Instance().get();
    tried = true;
    if (!OnPath("mono") || !OnPath("mcs")) {
        Reason() =
            "Mono is not installed: the mono and mcs commands are needed (Debian: apt-get install mono-mcs)";
        return nullptr;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "qv-save-reference-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        Reason() = "cannot create a temporary folder";
        return nullptr;
    }
    const std::string sources = std::string(QV_SOURCE_DIR) + "/tests/framework/saving/mono/";
    const std::string out = folder + "/";
    const std::string steps[] = {
        "mcs -nologo -target:library -out:" + Quote(out + "engine.dll") + " " + Quote(sources + "Engine.cs"),
        "mcs -nologo -target:library -out:" + Quote(out + "quorvel.MVVM.Runtime.dll") + " " +
            Quote(sources + "MVVM.cs"),
        "mcs -nologo -target:library -r:" + Quote(out + "engine.dll") +
            " -out:" + Quote(out + "quorvel.Saving.Runtime.dll") + " " + Quote(sources + "Saving.cs"),
        "mcs -nologo -r:" + Quote(out + "engine.dll") + " -r:" + Quote(out + "quorvel.MVVM.Runtime.dll") +
            " -r:" + Quote(out + "quorvel.Saving.Runtime.dll") +
            " -out:" + Quote(out + "quorvel.Saving.Tests.exe") + " " + Quote(sources + "SaveReference.cs"),
    };
    for (const std::string& step : steps) {
        const CommandResult compiled = RunCommand(step);
        if (compiled.status != 0) {
            Reason() = "the reference program does not compile: " + compiled.output;
            std::filesystem::remove_all(folder);
            return nullptr;
        }
    }
    Instance().reset(new SaveReference(folder, out + "quorvel.Saving.Tests.exe"));
    return Instance().get();
}

const std::string& SaveReference::Unavailable() {
    return Reason();
}

SaveReference::~SaveReference() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string SaveReference::Run(const std::string& arguments) const {
    const CommandResult result = RunCommand("mono " + Quote(program_) + " " + arguments);
    if (result.status != 0)
        throw std::runtime_error("reference program failed (" + arguments + "): " + result.output);
    return result.output;
}

void SaveReference::WriteSamples(const std::string& folder) const {
    Run("write " + Quote(folder));
}

std::string SaveReference::Dump(const std::string& file) const {
    std::string text = Run("dump " + Quote(file));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

void SaveReference::Rewrite(const std::string& in, const std::string& out) const {
    Run("rewrite " + Quote(in) + " " + Quote(out));
}

} // namespace quorvel::Saving::Runtime::Testing
