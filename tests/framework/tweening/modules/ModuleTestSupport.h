// Shared pieces of the module tests: a fresh engine, tweens driven tick by tick without an update engine
// (so every step is exact), and tolerant comparisons of vectors, rotations and colours.
#pragma once

#include "framework/tweening/Tween.h"
#include "framework/tweening/TweenHandle.h"

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace module_test {

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectNear(engine::Color actual, engine::Color expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

inline void ExpectSameRotation(engine::Quaternion actual, engine::Quaternion expected) {
    EXPECT_LT(engine::Quaternion::Angle(actual, expected), 0.01f)
        << actual.EulerAngles().ToString() << " vs " << expected.EulerAngles().ToString();
}

class ModuleTest : public engine::test::EngineTest {
protected:
    // The tween of a handle, kept alive by the test and advanced by hand.
    static std::shared_ptr<quorvel::Tweening::Runtime::Tween>
    Hold(quorvel::Tweening::Runtime::TweenHandle& handle) {
        return handle.GetValue();
    }
    static void Tick(quorvel::Tweening::Runtime::Tween& tween, float seconds) {
        tween.Update(seconds, seconds);
    }
};

} // namespace module_test
