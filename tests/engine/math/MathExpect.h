// Tolerant comparisons and readable printing of the maths types for the maths tests.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace engine {

// gtest prints these on failure instead of raw bytes.
inline void PrintTo(const Vector2& v, std::ostream* os) {
    *os << v.ToString(5);
}
// gtest finds PrintTo by argument-dependent lookup, so each overload has to live in the namespace
// of the type it prints.
inline void PrintTo(const Vector3& v, std::ostream* os) {
    *os << v.ToString(5);
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << q.ToString(6);
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << c.ToString();
}

} // namespace engine

namespace mathtest {

inline ::testing::AssertionResult Near(const engine::Vector3& actual, const engine::Vector3& expected,
                                       float tolerance = 1e-4f) {
    // The length of the difference is compared, not each component: errors of 0.00008 in both x
    // and y add up to about 0.00011 and fail the default tolerance.
    if ((actual - expected).Magnitude() <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual.ToString(5) << " is not within " << tolerance << " of " << expected.ToString(5);
}

inline ::testing::AssertionResult Near(const engine::Vector2& actual, const engine::Vector2& expected,
                                       float tolerance = 1e-4f) {
    if ((actual - expected).Magnitude() <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual.ToString(5) << " is not within " << tolerance << " of " << expected.ToString(5);
}

// The same rotation: q and -q count as one.
inline ::testing::AssertionResult SameRotation(const engine::Quaternion& actual,
                                               const engine::Quaternion& expected, float tolerance = 1e-5f) {
    // The absolute value is what makes q and -q match. Both arguments are expected to have unit
    // length, since the dot product is then the cosine of half the angle between them.
    const float dot = std::fabs(engine::Quaternion::Dot(actual, expected));
    // The default tolerance of 1e-5 on that cosine lets through a difference of about half a
    // degree, so tests needing more precision pass a smaller value.
    if (dot >= 1.0f - tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual.ToString(6) << " is not the rotation "
                                         << expected.ToString(6) << " (|dot| " << dot << ")";
}

} // namespace mathtest
