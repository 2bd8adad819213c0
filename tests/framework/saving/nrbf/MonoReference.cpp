// Finds Mono, compiles the reference program once per test run and runs its commands.
#include "MonoReference.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace quorvel::Saving::Nrbf::Testing {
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
    if (!pipe)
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

std::unique_ptr<MonoReference>& Instance() {
    static std::unique_ptr<MonoReference> instance;
    return instance;
}

} // namespace

const MonoReference* MonoReference::Find() {
    static bool tried = false;
    if (tried)
        return Instance().get();
    tried = true;
    // A prebuilt program may be named instead of compiling the source (then mcs is not needed).
    const char* prebuilt = std::getenv("QV_NRBF_REFERENCE_EXE");
    if (!OnPath("mono") || (!prebuilt && !OnPath("mcs"))) {
        Reason() =
            "Mono is not installed: the mono and mcs commands are needed (Debian: apt-get install mono-mcs, "
            "which brings mono-runtime and libmono-corlib4.5-cil)";
        return nullptr;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "qv-nrbf-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        Reason() = "cannot create a temporary folder";
        return nullptr;
    }
    std::string program = folder + "/NrbfReference.exe";
    if (prebuilt)
        program = prebuilt;
    else {
        const std::string source =
            std::string(QV_SOURCE_DIR) + "/tests/framework/saving/nrbf/mono/NrbfReference.cs";
        const CommandResult compiled = RunCommand("mcs -nologo -out:" + Quote(program) + " " + Quote(source));
        if (compiled.status != 0) {
            Reason() = "the reference program does not compile: " + compiled.output;
            std::filesystem::remove_all(folder);
            return nullptr;
        }
    }
    Instance().reset(new MonoReference(folder, program));
    return Instance().get();
}

const std::string& MonoReference::Unavailable() {
    return Reason();
}

MonoReference::~MonoReference() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string MonoReference::Run(const std::string& arguments) const {
    const CommandResult result = RunCommand("mono " + Quote(program_) + " " + arguments);
    if (result.status != 0)
        throw std::runtime_error("reference program failed (" + arguments + "): " + result.output);
    return result.output;
}

void MonoReference::WriteSamples(const std::string& folder) const {
    Run("write " + Quote(folder));
}

std::string MonoReference::Dump(const std::string& file) const {
    std::string text = Run("dump " + Quote(file));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

void MonoReference::Rewrite(const std::string& in, const std::string& out) const {
    Run("rewrite " + Quote(in) + " " + Quote(out));
}

} // namespace quorvel::Saving::Nrbf::Testing
