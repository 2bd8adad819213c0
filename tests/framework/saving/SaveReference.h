// Runs the Mono reference program of the save tests (mono/*.cs), compiled with mcs into a temporary folder
// the first time a test asks for it: engine.dll, quorvel.MVVM.Runtime.dll and quorvel.Saving.Runtime.dll
// (the libraries that save files name) and quorvel.Saving.Tests.exe. Tests skip when Mono is missing.
#pragma once

#include <string>

namespace quorvel::Saving::Runtime::Testing {

class SaveReference {
public:
    // The compiled program, or nullptr when mono or mcs is missing or the sources do not compile;
    // Unavailable() then says why.
    static const SaveReference* Find();
    static const std::string& Unavailable();

    // A folder for the test's files, removed at exit.
    const std::string& Folder() const { return folder_; }

    // The sample saves into <folder>/<name>.save.
    void WriteSamples(const std::string& folder) const;
    // The program's one-line text of the graph in the file.
    std::string Dump(const std::string& file) const;
    // Reads `in` and writes its graph to `out`.
    void Rewrite(const std::string& in, const std::string& out) const;

    ~SaveReference();

private:
    SaveReference(std::string folder, std::string program)
        : folder_(std::move(folder)), program_(std::move(program)) {}
    std::string Run(const std::string& arguments) const;

    std::string folder_;
    std::string program_;
};

} // namespace quorvel::Saving::Runtime::Testing
