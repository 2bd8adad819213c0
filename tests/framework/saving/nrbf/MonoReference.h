// The Mono reference program of the record-format tests (mono/NrbfReference.cs), compiled with mcs into a
// scratch folder the first time a test asks for it, or prebuilt and named by QV_NRBF_REFERENCE_EXE. Tests
// skip when Mono is not installed.
#pragma once

#include "support/ReferenceProgram.h"

#include <string>

namespace quorvel::Saving::Nrbf::Testing {

// Samples are <folder>/<name>.bin.
class MonoReference : public quorvel::Testing::ReferenceProgram {
public:
    // The compiled program, or nullptr when mono or mcs is missing or the program does not compile;
    // Unavailable() then says why.
    static const MonoReference* Find();
    static const std::string& Unavailable();

    using ReferenceProgram::ReferenceProgram;
};

} // namespace quorvel::Saving::Nrbf::Testing
