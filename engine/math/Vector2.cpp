// Vector2's text form and damping.
#include "engine/math/Vector2.h"

#include "engine/math/MathText.h"

namespace engine {

// Writes a vector as text, with two decimals by default, and eases a point towards a target as a
// damped spring, the caller keeping the velocity between calls.
std::string Vector2::ToString() const {
    return ToString(2);
}

std::string Vector2::ToString(int decimals) const {
    return "(" + detail::FormatFixed(x, decimals) + ", " + detail::FormatFixed(y, decimals) + ")";
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // The floor keeps omega finite when the time is zero or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: at x = 1 it gives 0.3683 against 0.3679.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector2 originalTarget = target;
    // Limiting the distance the spring sees limits its speed.
    const Vector2 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    target = current - change;
    const Vector2 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector2 output = target + (change + temp) * decay;
    // Never overshoot the target.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        currentVelocity = Zero();
    }
    return output;
}

} // namespace engine
