// The Mono reference program of the save tests (mono/SaveReference.cs), compiled with mcs into a scratch
// folder the first time a test asks for it, against engine.dll, quorvel.MVVM.Runtime.dll and
// quorvel.Saving.Runtime.dll (the libraries that save files name). Tests skip when Mono is missing.
#pragma once

#include "support/ReferenceProgram.h"

#include <string>

namespace quorvel::Saving::Runtime::Testing {

// Samples are <folder>/<name>.save.
class SaveReference : public quorvel::Testing::ReferenceProgram {
public:
    // The compiled program, or nullptr when mono or mcs is missing or the sources do not compile;
    // Unavailable() then says why.
    static const SaveReference* Find();
    static const std::string& Unavailable();

    using ReferenceProgram::ReferenceProgram;
};

} // namespace quorvel::Saving::Runtime::Testing
