// Running the Mono reference programs of the save benchmarks: shell commands with their output, and a
// scratch folder for what they write. Mono is optional: without `mono` and `mcs` on the path the save
// benchmarks leave the reference figures out.
#pragma once

#include <filesystem>
#include <string>

namespace bench {

// True when the command exits with 0; its standard output and error go to `output` when given.
bool RunCommand(const std::string& command, std::string* output = nullptr);
// The text in single quotes for the shell.
std::string ShellQuote(const std::string& text);
// Whether mono and mcs are both on the path.
bool MonoAvailable();
// tests/framework/saving/mono: the reference's save-file types (and SaveReference.cs).
std::filesystem::path MonoReferenceSources();

// A fresh folder under the temporary folder, removed with the object.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace bench
