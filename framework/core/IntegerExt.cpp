// IntegerExt: clamps, index mapping and the exact byte-size text.
#include "framework/core/IntegerExt.h"

#include "engine/core/Errors.h"
#include "engine/core/Format.h"
#include "engine/math/Mathf.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace quorvel::Core::Runtime {

int IntegerExt::Clamp(int& value, int min, int max) {
    value = engine::Mathf::Clamp(value, min, max);
    return value;
}

int IntegerExt::ClampNoRef(int value, int min, int max) {
    return engine::Mathf::Clamp(value, min, max);
}

int IntegerExt::Clamp0(int& value, int max) {
    return Clamp(value, 0, max);
}

int IntegerExt::Clamp0NoRef(int value, int max) {
    return ClampNoRef(value, 0, max);
}

int IntegerExt::Clamp0(int& value) {
    value = value < 0 ? 0 : value;
    return value;
}

int IntegerExt::Clamp0NoRef(int value) {
    return value < 0 ? 0 : value;
}

int IntegerExt::MapAsIndex(int i, float step, int length) {
    if (length <= 0) {
        throw engine::ArgumentOutOfRangeException(
            "MapAsIndex: the length must be positive, got " + std::to_string(length) + ".", "length");
    }
    if (step == 0.0f || !std::isfinite(step)) {
        throw engine::ArgumentOutOfRangeException(
            "MapAsIndex: the step must be a finite number other than 0, got " +
                engine::ToInvariantString(step) + ".",
            "step");
    }
    const double position = static_cast<double>(i) / static_cast<double>(step);
    // fmod keeps the dividend's sign; a negative counter still maps onto a slot.
    double slot = std::fmod(position, static_cast<double>(length));
    if (slot < 0.0) {
        slot += static_cast<double>(length);
    }
    const int index = static_cast<int>(std::floor(slot));
    // slot + length can round up to length itself for a tiny negative slot.
    return index >= length ? length - 1 : index;
}

std::string IntegerExt::FormatAsSize(std::int64_t bytes) {
    // value = bytes / 1024^i exactly. Its quotient by 1024 rounds (halves to even) to at least 1 exactly
    // when it is above one half: bytes > 1024^(i+1) / 2. Negative counts never get there.
    std::size_t i = 0;
    const std::uint64_t magnitude = bytes < 0 ? 0 : static_cast<std::uint64_t>(bytes);
    while (i + 1 < SizeSuffixes.size() && magnitude > (std::uint64_t{1} << (10 * (i + 1) - 1))) {
        ++i;
    }
    if (i == 0) {
        return engine::Format("{0:n1}{1}", bytes, SizeSuffixes[0]);
    }
    // Tenths of the value, rounded half away from zero as the number format rounds decimal digits. They
    // are few digits, so the double below is the one-decimal number itself.
    const unsigned shift = static_cast<unsigned>(10 * i);
    const std::uint64_t divisor = std::uint64_t{1} << shift;
    const std::uint64_t whole = magnitude >> shift;
    const std::uint64_t fraction = (magnitude & (divisor - 1)) * 10; // below 10 * 2^50: no overflow
    std::uint64_t tenths = whole * 10 + fraction / divisor;
    if (2 * (fraction % divisor) >= divisor) {
        ++tenths;
    }
    return engine::Format("{0:n1}{1}", static_cast<double>(tenths) / 10.0, SizeSuffixes[i]);
}

} // namespace quorvel::Core::Runtime
