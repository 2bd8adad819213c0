// Rotations as unit quaternions (x, y, z, w) in the engine's left-handed space.
//
// Conventions: `a * b` applies b first, then a (so (a * b) * v == a * (b * v)). Euler angles (x, y, z)
// in degrees are applied z first, then x, then y: Euler(x, y, z) == AngleAxis(y, Up) * AngleAxis(x, Right)
// * AngleAxis(z, Forward); EulerAngles() reads them back in [0, 360). A positive angle about an axis
// turns clockwise when seen from the axis' tip towards the origin (AngleAxis(90, Up) turns Forward
// into Right).
//
// Equality: `==` is true when the 4-component dot product exceeds 0.999999, i.e. the two are practically
// the same quaternion (q and -q, the same rotation with opposite signs, are not equal). `Equals` compares
// the components exactly.
#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Component by index: 0 x, 1 y, 2 z, 3 w (unchecked).
    float& operator[](std::size_t i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](std::size_t i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    // The rotation of `angle` degrees about axis (normalised here; a zero axis gives the identity).
    static Quaternion AngleAxis(float angle, Vector3 axis) {
        const Vector3 unit = axis.Normalized();
        if (unit.SqrMagnitude() == 0.0f) {
            return Identity();
        }
        const float half = angle * Mathf::Deg2Rad * 0.5f;
        const float s = std::sin(half);
        return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
    }
    // The angle in degrees (in [0, 360]) and unit axis of this rotation; the axis is Right for the identity.
    void ToAngleAxis(float& angle, Vector3& axis) const;

    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    Vector3 EulerAngles() const;
    void SetEulerAngles(Vector3 degrees) { *this = Euler(degrees); }

    // The rotation that turns Forward into `forward` and Up as close to `upwards` as possible; the
    // identity for a zero forward. When upwards is parallel to forward, some perpendicular up is chosen.
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::Up());
    void SetLookRotation(Vector3 forward, Vector3 upwards = Vector3::Up()) {
        *this = LookRotation(forward, upwards);
    }
    // The shortest rotation turning the direction `from` into `to`.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    void SetFromToRotation(Vector3 from, Vector3 to) { *this = FromToRotation(from, to); }

    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // The angle in degrees between two rotations, in [0, 180].
    static float Angle(Quaternion a, Quaternion b) {
        const float dot = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
        return dot > 0.999999f ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
    }
    static Quaternion Inverse(Quaternion q) {
        const float sqr = Dot(q, q);
        if (sqr == 0.0f) {
            return Identity();
        }
        const float inv = 1.0f / sqr;
        return {-q.x * inv, -q.y * inv, -q.z * inv, q.w * inv};
    }
    // q scaled to length 1; the identity when q is (almost) zero.
    static Quaternion Normalize(Quaternion q) {
        const float mag = std::sqrt(Dot(q, q));
        if (mag < 1e-30f) {
            return Identity();
        }
        return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
    }
    void Normalize() { *this = Normalize(*this); }
    Quaternion Normalized() const { return Normalize(*this); }

    // Component-wise interpolation along the shorter arc (b's sign is flipped when the two lie in
    // opposite hemispheres), then normalised. t is clamped to [0, 1].
    static Quaternion Lerp(Quaternion a, Quaternion b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t) {
        const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
        const float u = 1.0f - t;
        const float v = t * sign;
        return Normalize({a.x * u + b.x * v, a.y * u + b.y * v, a.z * u + b.z * v, a.w * u + b.w * v});
    }
    // Spherical interpolation along the shorter arc at constant angular speed. t is clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Turns from towards to by at most maxDegreesDelta (a negative delta turns away).
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

    bool Equals(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    // "(x, y, z, w)" with five decimals.
    std::string ToString() const;
    std::string ToString(int decimals) const;

    // Composition: the result applies b first, then a.
    friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    Quaternion& operator*=(Quaternion o) { return *this = *this * o; }
    // Rotates the point or direction v.
    friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
        // v + 2w(u x v) + 2u x (u x v), with u the vector part: cheaper than two products.
        const Vector3 u{q.x, q.y, q.z};
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * q.w + Vector3::Cross(u, t);
    }
    friend bool operator==(Quaternion a, Quaternion b) { return Dot(a, b) > 0.999999f; }
};

} // namespace engine
