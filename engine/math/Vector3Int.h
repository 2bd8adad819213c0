// Three-component integer vector: grid cells and integer coordinates (also saved as x, y, z integers).
// Equality is exact. A Vector3Int converts implicitly to Vector3; the other way needs RoundToInt,
// FloorToInt or CeilToInt.
#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace engine {

// Does whole-number vector arithmetic and bridges to the float Vector3. The binary operators and
// static helpers return new values, while Set, Clamp, the index reference and the compound
// assignments change the object in place. Turning into floats happens silently, but coming back
// goes through a helper that names its rounding rule. Sums and products stay in int, so callers
// must keep them within int range; squared lengths reach that limit first.
struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;

    constexpr Vector3Int() = default;
    constexpr Vector3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}
    // Floats hold whole numbers exactly up to 16777216; beyond that a coordinate may round, so
    // 16777217 arrives as 16777216.
    constexpr operator Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
    // Drops z, so it has to be written as a cast.
    explicit constexpr operator Vector2Int() const { return {x, y}; }

    static constexpr Vector3Int Zero() { return {0, 0, 0}; }
    static constexpr Vector3Int One() { return {1, 1, 1}; }
    static constexpr Vector3Int Up() { return {0, 1, 0}; }
    static constexpr Vector3Int Down() { return {0, -1, 0}; }
    static constexpr Vector3Int Left() { return {-1, 0, 0}; }
    static constexpr Vector3Int Right() { return {1, 0, 0}; }
    static constexpr Vector3Int Forward() { return {0, 0, 1}; }
    static constexpr Vector3Int Back() { return {0, 0, -1}; }

    // Component by index: 0 x, 1 y, 2 z (unchecked).
    int& operator[](std::size_t i) { return i == 0 ? x : (i == 1 ? y : z); }
    int operator[](std::size_t i) const { return i == 0 ? x : (i == 1 ? y : z); }

    void Set(int newX, int newY, int newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }

    // The sum must fit an int: 46340 on a single axis still does (2147395600), 46341 does not.
    int SqrMagnitude() const { return x * x + y * y + z * z; }
    // For (1, 2, 2) the integer sum is 9 and the result 3.
    float Magnitude() const { return std::sqrt(static_cast<float>(SqrMagnitude())); }
    // Limits each axis on its own, in place: (5, -2, 3) between (0, 0, 0) and (3, 3, 3) becomes
    // (3, 0, 3).
    void Clamp(Vector3Int min, Vector3Int max) {
        x = Mathf::Clamp(x, min.x, max.x);
        y = Mathf::Clamp(y, min.y, max.y);
        z = Mathf::Clamp(z, min.z, max.z);
    }

    static float Distance(Vector3Int a, Vector3Int b) { return (a - b).Magnitude(); }
    // Picks per axis, so the result can differ from both inputs: (1, 5, 0) and (3, 2, 4) give (1,
    // 2, 0).
    static Vector3Int Min(Vector3Int a, Vector3Int b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static Vector3Int Max(Vector3Int a, Vector3Int b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static Vector3Int Scale(Vector3Int a, Vector3Int b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3Int RoundToInt(Vector3 v) {
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
    }
    // Rounds toward negative infinity, which keeps grid cells equally wide across zero: -0.5 lands
    // in cell -1, where truncation would give 0.
    static Vector3Int FloorToInt(Vector3 v) {
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
    }
    static Vector3Int CeilToInt(Vector3 v) {
        return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
    }
    // Each component truncated toward zero.
    static Vector3Int TruncateToInt(Vector3 v) {
        return {Mathf::TruncateToInt(v.x), Mathf::TruncateToInt(v.y), Mathf::TruncateToInt(v.z)};
    }

    // "(x, y, z)".
    std::string ToString() const {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
    }

    friend constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend constexpr Vector3Int operator-(Vector3Int a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3Int operator*(Vector3Int a, Vector3Int b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    friend constexpr Vector3Int operator*(Vector3Int a, int d) { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3Int operator*(int d, Vector3Int a) { return {a.x * d, a.y * d, a.z * d}; }
    // A real factor gives a real vector, as the conversion to Vector3 would.
    friend constexpr Vector3 operator*(Vector3Int a, float d) { return Vector3(a) * d; }
    friend constexpr Vector3 operator*(float d, Vector3Int a) { return Vector3(a) * d; }
    // The divisor's type picks the overload: (1, 2, 3) / 2.0f is (0.5, 1, 1.5), while dividing by
    // the int 2 gives (0, 1, 1).
    friend constexpr Vector3 operator/(Vector3Int a, float d) { return Vector3(a) / d; }
    // Integer division, truncating toward zero.
    friend constexpr Vector3Int operator/(Vector3Int a, int d) { return {a.x / d, a.y / d, a.z / d}; }
    Vector3Int& operator+=(Vector3Int o) { return *this = *this + o; }
    Vector3Int& operator-=(Vector3Int o) { return *this = *this - o; }
    Vector3Int& operator*=(int d) { return *this = *this * d; }
    // Defaulted, so it compares x, y and z in turn, and the language derives != from it.
    friend constexpr bool operator==(Vector3Int a, Vector3Int b) = default;
};

} // namespace engine
