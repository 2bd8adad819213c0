// The libFuzzer entry of one target (QV_FUZZ_TARGET names its class): a Finding or any other escaping
// exception aborts, which the fuzzer records as a crash with the input that caused it.
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QV_FUZZ_TARGET target;
    try {
        target.Run(std::span<const std::uint8_t>(data, size));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "==qv-fuzz== finding: %s\n", error.what());
        std::abort();
    }
    return 0;
}
