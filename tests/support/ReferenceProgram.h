// The reference programs of the save tests and benchmarks: C# programs around Mono's binary formatter,
// compiled with mcs into a scratch folder and run with mono as child processes. One home for what the save
// tests (tests/framework/saving/mono), the record-format tests (tests/framework/saving/nrbf/mono) and the
// save benchmarks (bench/mono) all do: shell commands, scratch folders, compiling the three libraries that
// save files name, and running a program's write / dump / rewrite commands. Mono is optional: callers skip
// (tests) or leave figures out (benchmarks) when MonoAvailable() is false.
//
// Header only, so that the test programs and qv_bench share it without a library of its own.
#pragma once

#include "ScratchFolder.h" // same folder: the benchmarks include this file from the project root

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace quorvel::Testing {

struct CommandResult {
    int status = -1;    // the exit status; -1 when the command could not run or did not exit
    std::string output; // standard output and error
    bool Succeeded() const { return status == 0; }
};

// Runs a shell command to its end.
inline CommandResult RunCommand(const std::string& command) {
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

// The text in single quotes for the shell.
inline std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string ShellQuote(const std::filesystem::path& path) {
    return ShellQuote(path.string());
}

inline bool OnPath(const char* tool) {
    return RunCommand(std::string("command -v ") + tool).Succeeded();
}

// Whether mono and mcs are both on the path.
inline bool MonoAvailable() {
    return OnPath("mono") && OnPath("mcs");
}

inline const char* MonoMissing() {
    return "Mono is not installed: the mono and mcs commands are needed (Debian: apt-get install mono-mcs, "
           "which brings mono-runtime and libmono-corlib4.5-cil)";
}

// tests/framework/saving/mono: the save files' types as the reference runtime declares them (Engine.cs,
// MVVM.cs, Saving.cs), the dumper of the reference programs (Dumper.cs) and the save tests' program
// (SaveReference.cs).
inline std::filesystem::path SaveRuntimeSources() {
    return std::filesystem::path(QV_SOURCE_DIR) / "tests/framework/saving/mono";
}

inline std::string QuotedPaths(std::initializer_list<std::filesystem::path> paths) {
    std::string text;
    for (const std::filesystem::path& path : paths)
        text += (text.empty() ? "" : " ") + ShellQuote(path);
    return text;
}

// mcs into `folder`: engine.dll, quorvel.MVVM.Runtime.dll and quorvel.Saving.Runtime.dll (the libraries that
// save files name), then `program` from `sources` against them; `optimize` for benchmarks. The first failing
// step's result, or the last one's.
inline CommandResult CompileAgainstSaveRuntime(const std::filesystem::path& folder,
                                               const std::filesystem::path& program,
                                               std::initializer_list<std::filesystem::path> sources,
                                               bool optimize) {
    const std::filesystem::path runtime = SaveRuntimeSources();
    const std::string engine = ShellQuote(folder / "engine.dll");
    const std::string mvvm = ShellQuote(folder / "quorvel.MVVM.Runtime.dll");
    const std::string saving = ShellQuote(folder / "quorvel.Saving.Runtime.dll");
    const std::string steps[] = {
        "mcs -nologo -target:library -out:" + engine + " " + ShellQuote(runtime / "Engine.cs"),
        "mcs -nologo -target:library -out:" + mvvm + " " + ShellQuote(runtime / "MVVM.cs"),
        "mcs -nologo -target:library -r:" + engine + " -out:" + saving + " " +
            ShellQuote(runtime / "Saving.cs"),
        std::string("mcs -nologo ") + (optimize ? "-optimize+ " : "") + "-r:" + engine + " -r:" + mvvm +
            " -r:" + saving + " -out:" + ShellQuote(program) + " " + QuotedPaths(sources),
    };
    CommandResult result;
    for (const std::string& step : steps)
        if (!(result = RunCommand(step)).Succeeded())
            break;
    return result;
}

// The save tests' reference program (SaveReference.cs with the dumper), as CompileAgainstSaveRuntime makes
// it; the save benchmark runs its `bench` command.
inline CommandResult CompileSaveReference(const std::filesystem::path& folder,
                                          const std::filesystem::path& program, bool optimize) {
    const std::filesystem::path runtime = SaveRuntimeSources();
    return CompileAgainstSaveRuntime(folder, program, {runtime / "SaveReference.cs", runtime / "Dumper.cs"},
                                     optimize);
}

// A reference program that answers `write <folder>` (its samples), `dump <file>` (one line of text for
// the graph in the file) and `rewrite <in> <out>` (the file's graph written again), with its scratch folder
// (where it is compiled, see MakeReference).
class ReferenceProgram {
public:
    explicit ReferenceProgram(const std::string& prefix) : folder_(prefix) {}

    // A folder for the caller's files, removed with the program.
    std::string Folder() const { return folder_.Path().string(); }
    const std::filesystem::path& Program() const { return program_; }
    void SetProgram(std::filesystem::path program) { program_ = std::move(program); }

    void WriteSamples(const std::string& folder) const { Run("write " + ShellQuote(folder)); }
    std::string Dump(const std::string& file) const {
        std::string text = Run("dump " + ShellQuote(file));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }
    void Rewrite(const std::string& in, const std::string& out) const {
        Run("rewrite " + ShellQuote(in) + " " + ShellQuote(out));
    }

    // The program's output; runtime_error with it when the program fails.
    std::string Run(const std::string& arguments) const {
        const CommandResult result = RunCommand("mono " + ShellQuote(program_) + " " + arguments);
        if (!result.Succeeded())
            throw std::runtime_error("reference program failed (" + arguments + "): " + result.output);
        return result.output;
    }

private:
    ScratchFolder folder_;
    std::filesystem::path program_;
};

// A reference program made once per process (kept to its end, so that its folder goes with it), or why it
// cannot be made.
template <class Program> struct Made {
    std::unique_ptr<Program> program;
    std::string unavailable;
};

// A new Program (a ReferenceProgram) in a scratch folder named after `prefix`: compile(folder, program)
// builds it in that folder, sets `program` to its path and returns the compiler's result.
template <class Program, class Compile>
Made<Program> MakeReference(const std::string& prefix, Compile&& compile) {
    Made<Program> made;
    try {
        auto reference = std::make_unique<Program>(prefix);
        std::filesystem::path program;
        const CommandResult compiled = compile(std::filesystem::path(reference->Folder()), program);
        if (!compiled.Succeeded()) {
            made.unavailable = "the reference program does not compile: " + compiled.output;
            return made;
        }
        reference->SetProgram(std::move(program));
        made.program = std::move(reference);
    } catch (const std::exception& error) {
        made.unavailable = error.what();
    }
    return made;
}

} // namespace quorvel::Testing
