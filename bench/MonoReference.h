// The benchmarks' names for the reference-program helpers, which live with the tests'
// (tests/support/ReferenceProgram.h): the save benchmarks compile and run the Mono reference programs with
// them, and start-up takes a scratch folder from here.
#pragma once

#include "tests/support/ReferenceProgram.h"

namespace bench {

// A fresh folder under the temporary folder, removed with the object.
using quorvel::Testing::ScratchFolder;

} // namespace bench
