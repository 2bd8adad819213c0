// Two-component integer vector: grid cells, pixel sizes. Equality is exact.
// A Vector2Int converts implicitly to Vector2; the other way needs RoundToInt, FloorToInt or CeilToInt.
#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace engine {

// Does exact arithmetic on a pair of ints and moves to Vector2 once a float takes part. Operators
// between int vectors, or with an int factor, stay in ints and so are bound by the int range.
// Float factors and divisors go through the conversion to Vector2 and return one. The compound
// operators are built on the binary ones, so both forms follow the same rules.
struct Vector2Int {
    int x = 0;
    int y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
    // A float holds every integer exactly only up to 2^24, so a component of 16777217 becomes
    // 16777216.
    constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    static constexpr Vector2Int Zero() { return {0, 0}; }
    static constexpr Vector2Int One() { return {1, 1}; }
    static constexpr Vector2Int Up() { return {0, 1}; }
    static constexpr Vector2Int Down() { return {0, -1}; }
    static constexpr Vector2Int Left() { return {-1, 0}; }
    static constexpr Vector2Int Right() { return {1, 0}; }

    // Component by index: 0 x, 1 y (unchecked).
    int& operator[](std::size_t i) { return i == 0 ? x : y; }
    int operator[](std::size_t i) const { return i == 0 ? x : y; }

    void Set(int newX, int newY) {
        x = newX;
        y = newY;
    }

    // Worked out in int, so the sum of squares must fit: with the other component 0, the largest
    // usable size is 46340.
    int SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(static_cast<float>(SqrMagnitude())); }
    void Clamp(Vector2Int min, Vector2Int max) {
        x = Mathf::Clamp(x, min.x, max.x);
        y = Mathf::Clamp(y, min.y, max.y);
    }

    // Subtracts in int before measuring: (1, 1) and (4, 5) differ by (-3, -4), giving 5.
    // SqrMagnitude's range limit therefore applies to the difference.
    static float Distance(Vector2Int a, Vector2Int b) { return (a - b).Magnitude(); }
    // Works per axis, so the result may be neither input: (1, 5) and (3, 2) give (1, 2).
    static Vector2Int Min(Vector2Int a, Vector2Int b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static Vector2Int Max(Vector2Int a, Vector2Int b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    static Vector2Int Scale(Vector2Int a, Vector2Int b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2Int RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }
    // Rounds down, so -0.5 gives -1 where TruncateToInt gives 0. This keeps grid cells the same
    // size on both sides of the origin.
    static Vector2Int FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
    static Vector2Int CeilToInt(Vector2 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
    // Each component truncated toward zero.
    static Vector2Int TruncateToInt(Vector2 v) {
        return {Mathf::TruncateToInt(v.x), Mathf::TruncateToInt(v.y)};
    }

    // "(x, y)".
    std::string ToString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

    friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2Int operator-(Vector2Int a) { return {-a.x, -a.y}; }
    friend constexpr Vector2Int operator*(Vector2Int a, Vector2Int b) { return {a.x * b.x, a.y * b.y}; }
    // Without the int overloads, an int factor would convert to float and the result would be a
    // Vector2.
    friend constexpr Vector2Int operator*(Vector2Int a, int d) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2Int operator*(int d, Vector2Int a) { return {a.x * d, a.y * d}; }
    // A real factor gives a real vector, as the conversion to Vector2 would.
    friend constexpr Vector2 operator*(Vector2Int a, float d) { return Vector2(a) * d; }
    friend constexpr Vector2 operator*(float d, Vector2Int a) { return Vector2(a) * d; }
    // Keeps the fraction: (3, 1) / 2.0f is (1.5, 0.5), while (3, 1) / 2 is (1, 0).
    friend constexpr Vector2 operator/(Vector2Int a, float d) { return Vector2(a) / d; }
    // Integer division, truncating toward zero.
    friend constexpr Vector2Int operator/(Vector2Int a, int d) { return {a.x / d, a.y / d}; }
    Vector2Int& operator+=(Vector2Int o) { return *this = *this + o; }
    Vector2Int& operator-=(Vector2Int o) { return *this = *this - o; }
    Vector2Int& operator*=(int d) { return *this = *this * d; }
    friend constexpr bool operator==(Vector2Int a, Vector2Int b) = default;
};

} // namespace engine
