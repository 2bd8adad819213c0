// Vector3's text form and its longer operations (spherical interpolation, turning, damping).
#include "engine/math/Vector3.h"

#include "engine/math/MathText.h"

namespace engine {

namespace {

// Any unit vector perpendicular to the unit vector v.
Vector3 AnyPerpendicular(Vector3 v) {
    // The helper axis must not be nearly parallel to v, or the cross product would be too short to
    // normalise. Once |v.x| reaches 0.9, |v.y| is at most about 0.44, so Up is far enough away.
    const Vector3 other = std::fabs(v.x) < 0.9f ? Vector3::Right() : Vector3::Up();
    return Vector3::Cross(v, other).Normalized();
}

// Unit direction a turned towards unit direction b by `angle` radians, in their common plane.
Vector3 TurnDirection(Vector3 a, Vector3 b, float angle) {
    const float dot = Mathf::Clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    // Taking away b's part along a leaves the direction in which a has to turn.
    Vector3 perpendicular = b - a * dot;
    // Equal or opposite directions define no common plane, so an arbitrary one is chosen; a half
    // turn needs some side to pass through.
    if (perpendicular.SqrMagnitude() < 1e-12f) {
        perpendicular = AnyPerpendicular(a);
    } else {
        perpendicular.Normalize();
    }
    // With a and perpendicular as axes, angle 0 gives a and a quarter turn gives perpendicular.
    return a * std::cos(angle) + perpendicular * std::sin(angle);
}

} // namespace

std::string Vector3::ToString() const {
    return ToString(2);
}

std::string Vector3::ToString(int decimals) const {
    return "(" + detail::FormatFixed(x, decimals) + ", " + detail::FormatFixed(y, decimals) + ", " +
           detail::FormatFixed(z, decimals) + ")";
}

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    const float lengthA = a.Magnitude();
    const float lengthB = b.Magnitude();
    // A vector this short has no usable direction to divide out, so the blend falls back to a
    // straight line.
    if (lengthA < 1e-6f || lengthB < 1e-6f) {
        return LerpUnclamped(a, b, t);
    }
    const Vector3 dirA = a / lengthA;
    const Vector3 dirB = b / lengthB;
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
    const float angle = std::acos(Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f));
    const float length = lengthA + (lengthB - lengthA) * t;
    // Halfway from (1, 0, 0) to (0, 3, 0) the turn is 45 degrees and the length 2, giving about
    // (1.41, 1.41, 0).
    return TurnDirection(dirA, dirB, angle * t) * length;
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float lengthCurrent = current.Magnitude();
    const float lengthTarget = target.Magnitude();
    const float length = Mathf::MoveTowards(lengthCurrent, lengthTarget, maxMagnitudeDelta);
    if (lengthCurrent < 1e-6f || lengthTarget < 1e-6f) {
        // With no angle to turn through, only maxMagnitudeDelta limits the step.
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    const Vector3 dirCurrent = current / lengthCurrent;
    const Vector3 dirTarget = target / lengthTarget;
    const float angle = std::acos(Mathf::Clamp(Dot(dirCurrent, dirTarget), -1.0f, 1.0f));
    // Stops the turn at the target; a negative maxRadiansDelta passes through and turns away from
    // it.
    const float turn = Mathf::Min(angle, maxRadiansDelta);
    return TurnDirection(dirCurrent, dirTarget, turn) * length;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 originalTarget = target;
    // With maxSpeed 10 and smoothTime 0.5, the spring is stretched by at most 5 units however far
    // the target is.
    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    // The spring aims at this nearer point, while originalTarget keeps the real one for the
    // overshoot test.
    target = current - change;
    const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector3 output = target + (change + temp) * decay;
    // Never overshoot the target.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        // Clearing the velocity lets the next call start from rest instead of carrying on past the
        // target.
        currentVelocity = Zero();
    }
    return output;
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal.Normalize();
    // Normalize sets a too short vector to exactly zero, so the exact comparison is enough.
    if (normal.SqrMagnitude() == 0.0f) {
        normal = Forward();
    }
    // Needs the final normal, so it must come after the fallback above. A tangent of (0, 2, 0)
    // with normal Up projects to zero and is replaced below.
    tangent = ProjectOnPlane(tangent, normal).Normalized();
    if (tangent.SqrMagnitude() == 0.0f) {
        tangent = AnyPerpendicular(normal);
    }
}

} // namespace engine
