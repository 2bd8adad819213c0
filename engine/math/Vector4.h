// Four-component float vector: homogeneous coordinates, matrix rows and columns, packed parameters.
//
// Equality: `==` is approximate, true when the squared length of the difference is below 9.9999994e-11;
// `!=` is its negation. `Equals` compares the components exactly.
// Conversions: Vector2 and Vector3 become a Vector4 with the missing components 0; a Vector4 becomes a
// Vector2 or Vector3 by dropping components; all implicitly.
#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace engine {

// Does component-wise float arithmetic on four values, with lengths, interpolation and projection
// built on top. Normalized, Distance and the approximate == all rest on SqrMagnitude, and the
// compound assignments reuse the binary operators. w is treated as a fourth ordinary component: it
// counts in lengths and dot products, and no method divides by it. Methods that would divide by a
// length handle tiny or zero lengths first.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector4(Vector2 v) : x(v.x), y(v.y) {}
    // w stays 0, so a Vector3 meant as a homogeneous point needs its w set to 1 afterwards.
    constexpr Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z) {}
    constexpr operator Vector2() const { return {x, y}; }
    constexpr operator Vector3() const { return {x, y, z}; }

    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    // Component by index: 0 x, 1 y, 2 z, 3 w (unchecked).
    float& operator[](std::size_t i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](std::size_t i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Lengths of 1e-5 or less give Zero instead of a division by almost nothing. (0, 3, 0, 4) has
    // length 5 and becomes (0, 0.6, 0, 0.8).
    Vector4 Normalized() const {
        const float mag = Magnitude();
        return mag > 1e-5f ? Vector4{x / mag, y / mag, z / mag, w / mag} : Zero();
    }
    void Normalize() { *this = Normalized(); }

    bool Equals(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    std::string ToString() const;
    std::string ToString(int decimals) const;

    friend constexpr Vector4 operator+(Vector4 a, Vector4 b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Vector4 operator-(Vector4 a, Vector4 b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    friend constexpr Vector4 operator*(float d, Vector4 a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    friend constexpr Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
    Vector4& operator+=(Vector4 o) { return *this = *this + o; }
    Vector4& operator-=(Vector4 o) { return *this = *this - o; }
    Vector4& operator*=(float d) { return *this = *this * d; }
    Vector4& operator/=(float d) { return *this = *this / d; }
    // The limit is about 1e-5 squared, so vectors closer than roughly 1e-5 count as equal. This is
    // not transitive: a chain of equal neighbours can join two unequal ends.
    friend bool operator==(Vector4 a, Vector4 b) { return (a - b).SqrMagnitude() < 9.99999944e-11f; }

    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(Vector4 a, Vector4 b) { return (a - b).Magnitude(); }
    static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // A t outside 0 to 1 extrapolates: from 0 to 10 with t = 1.5 gives 15.
    static Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    // Steps along the straight line without overshooting: from 0 toward 10 by 3 gives 3, and from
    // 9 it lands on 10. A negative delta moves away from the target.
    static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
        const Vector4 delta = target - current;
        const float sqr = delta.SqrMagnitude();
        // The zero test must come first, as the step below divides by the distance. Comparing
        // squares is valid only for a delta of 0 or more, hence the sign check.
        if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) {
            return target;
        }
        return current + delta / std::sqrt(sqr) * maxDistanceDelta;
    }
    // b need not be a unit vector, since dividing by its squared length makes up for it: (2, 3, 0,
    // 0) onto (4, 0, 0, 0) scales b by 8 / 16 and gives (2, 0, 0, 0).
    static Vector4 Project(Vector4 a, Vector4 b) {
        const float sqr = Dot(b, b);
        return sqr < 1e-30f ? Zero() : b * (Dot(a, b) / sqr);
    }
    static Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    static Vector4 Min(Vector4 a, Vector4 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static Vector4 Max(Vector4 a, Vector4 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    // Takes the square root only when the vector is too long: (0, 6, 0, 8) with a limit of 5
    // becomes (0, 3, 0, 4).
    static Vector4 ClampMagnitude(Vector4 v, float maxLength) {
        const float sqr = v.SqrMagnitude();
        return sqr > maxLength * maxLength ? v / std::sqrt(sqr) * maxLength : v;
    }
};

} // namespace engine
