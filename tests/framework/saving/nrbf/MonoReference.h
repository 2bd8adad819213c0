// Runs the Mono reference program (mono/NrbfReference.cs), compiled with mcs into a temporary folder the
// first time a test asks for it, or prebuilt and named by QV_NRBF_REFERENCE_EXE. Tests skip when Mono is
// not installed.
#pragma once

#include <string>

namespace quorvel::Saving::Nrbf::Testing {

class MonoReference {
public:
    // The compiled program, or nullptr when mono or mcs is missing or the program does not compile;
    // Unavailable() then says why.
    static const MonoReference* Find();
    static const std::string& Unavailable();

    // A folder for the test's files, removed at exit.
    const std::string& Folder() const { return folder_; }

    // Each sample graph into <folder>/<name>.bin.
    void WriteSamples(const std::string& folder) const;
    // The program's one-line text of the graph in the file.
    std::string Dump(const std::string& file) const;
    // Reads `in` and writes its graph to `out`.
    void Rewrite(const std::string& in, const std::string& out) const;

    ~MonoReference();

private:
    MonoReference(std::string folder, std::string program)
        : folder_(std::move(folder)), program_(std::move(program)) {}
    std::string Run(const std::string& arguments) const;

    std::string folder_;
    std::string program_;
};

} // namespace quorvel::Saving::Nrbf::Testing
