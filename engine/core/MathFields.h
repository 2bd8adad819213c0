// Field adapters for the engine's math types. Vectors, rotations and colours are lists of numbers in
// files ([1, 2, 3]); an object with the component names ({"x": 1, "y": 2}) is read too, keeping the
// components it leaves out. Colours also read "#RRGGBB" / "#RRGGBBAA", rotations also {"euler": [x, y, z]}.
#pragma once

#include "engine/core/Field.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"

#include <cstddef>
#include <initializer_list>
#include <string>

namespace engine {

namespace detail {

// Reads `count` numbers into `out` from a list of exactly that many (or, with `minCount`, at least that
// many) numbers, or from an object keyed by `names`.
void ReadNumbers(const Json& json, float* out, std::size_t count, const char* const* names,
                 std::size_t minCount, const char* what, ReadContext& ctx);
// Integer counterpart of ReadNumbers without a minimum count: a list has exactly `count` entries.
// For an object, entries of `out` whose names are absent are left alone, so fill `out` with the
// current values first.
void ReadIntegers(const Json& json, int* out, std::size_t count, const char* const* names, const char* what,
                  ReadContext& ctx);
// Gives a plain list in the order of `values`, which ReadNumbers accepts again when called with
// the same count.
Json WriteNumbers(const float* values, std::size_t count);

// Shared by the float vectors. T needs an operator[] that reads from a const value and assigns
// through a non-const one, for indexes 0 to N - 1.
template <class T, std::size_t N> struct FloatTupleAdapter {
    // Taking `names` as a reference to an array of N lets the compiler reject a name list of the
    // wrong length, such as kXy with N = 3.
    static void Read(T& v, const Json& json, ReadContext& ctx, const char* const (&names)[N],
                     const char* what) {
        // Filled from v before reading, so that components absent from an object survive: {"y": 5}
        // read into (1, 2, 3) gives (1, 5, 3). v itself is assigned only after ReadNumbers has
        // returned, so a failure leaves it unchanged.
        float values[N];
        for (std::size_t i = 0; i < N; ++i) {
            values[i] = v[i];
        }
        // N is both the full and the minimum count, so a shorter list is an error and isn't filled
        // up from v.
        ReadNumbers(json, values, N, names, N, what, ctx);
        for (std::size_t i = 0; i < N; ++i) {
            v[i] = values[i];
        }
    }
    static Json Write(const T& v) {
        float values[N];
        for (std::size_t i = 0; i < N; ++i) {
            values[i] = v[i];
        }
        return WriteNumbers(values, N);
    }
};

// The position of a name in these arrays is the index of its number in the value arrays, so their
// order must match the order in which the adapters fill and unpack those arrays.
inline constexpr const char* kXy[] = {"x", "y"};
inline constexpr const char* kXyz[] = {"x", "y", "z"};
// Used by both Vector4 and Quaternion, so a change here alters the accepted keys of both.
inline constexpr const char* kXyzw[] = {"x", "y", "z", "w"};
inline constexpr const char* kRgba[] = {"r", "g", "b", "a"};
// The order is also that of the Rect constructor arguments in its Read; swapping two names would
// swap the values without an error.
inline constexpr const char* kRect[] = {"x", "y", "width", "height"};

} // namespace detail

template <> struct FieldAdapter<Vector2> {
    static std::string Describe() { return "a 2-float vector"; }
    static void Read(Vector2& v, const Json& json, ReadContext& ctx) {
        detail::FloatTupleAdapter<Vector2, 2>::Read(v, json, ctx, detail::kXy, "a 2-float vector");
    }
    static Json Write(const Vector2& v, WriteContext&) {
        return detail::FloatTupleAdapter<Vector2, 2>::Write(v);
    }
};

template <> struct FieldAdapter<Vector3> {
    static std::string Describe() { return "a 3-float vector"; }
    static void Read(Vector3& v, const Json& json, ReadContext& ctx) {
        detail::FloatTupleAdapter<Vector3, 3>::Read(v, json, ctx, detail::kXyz, "a 3-float vector");
    }
    static Json Write(const Vector3& v, WriteContext&) {
        return detail::FloatTupleAdapter<Vector3, 3>::Write(v);
    }
};

template <> struct FieldAdapter<Vector4> {
    static std::string Describe() { return "a 4-float vector"; }
    static void Read(Vector4& v, const Json& json, ReadContext& ctx) {
        detail::FloatTupleAdapter<Vector4, 4>::Read(v, json, ctx, detail::kXyzw, "a 4-float vector");
    }
    static Json Write(const Vector4& v, WriteContext&) {
        return detail::FloatTupleAdapter<Vector4, 4>::Write(v);
    }
};

// Integer vectors don't go through FloatTupleAdapter, because a float can't hold every int:
// 16777217 would become 16777216.
template <> struct FieldAdapter<Vector2Int> {
    static std::string Describe() { return "a 2-integer vector"; }
    static void Read(Vector2Int& v, const Json& json, ReadContext& ctx) {
        int values[2] = {v.x, v.y};
        detail::ReadIntegers(json, values, 2, detail::kXy, "a 2-integer vector", ctx);
        v = Vector2Int(values[0], values[1]);
    }
    // Writes the ints themselves, so the file holds integers, as ReadIntegers expects.
    static Json Write(const Vector2Int& v, WriteContext&) { return Json::array({v.x, v.y}); }
};

template <> struct FieldAdapter<Vector3Int> {
    static std::string Describe() { return "a 3-integer vector"; }
    static void Read(Vector3Int& v, const Json& json, ReadContext& ctx) {
        int values[3] = {v.x, v.y, v.z};
        detail::ReadIntegers(json, values, 3, detail::kXyz, "a 3-integer vector", ctx);
        v = Vector3Int(values[0], values[1], values[2]);
    }
    static Json Write(const Vector3Int& v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};

// Write gives the four components; the euler form is accepted only on reading, so a rotation
// entered as angles is saved as [x, y, z, w].
template <> struct FieldAdapter<Quaternion> {
    static std::string Describe() { return "a rotation [x, y, z, w]"; }
    static void Read(Quaternion& q, const Json& json, ReadContext& ctx);
    static Json Write(const Quaternion& q, WriteContext&);
};

// Hex text is likewise for reading only: Write gives four floats, alpha included, so a saved
// colour doesn't depend on the implied alpha of a 3-number list.
template <> struct FieldAdapter<Color> {
    static std::string Describe() { return "a colour [r, g, b, a]"; }
    static void Read(Color& c, const Json& json, ReadContext& ctx);
    static Json Write(const Color& c, WriteContext&);
};

// Uses whole numbers from 0 to 255, unlike Color with its floats. The list of 4 written here is
// the one list length that Read takes.
template <> struct FieldAdapter<Color32> {
    static std::string Describe() { return "a 32-bit colour [r, g, b, a] of 0 to 255"; }
    static void Read(Color32& c, const Json& json, ReadContext& ctx);
    static Json Write(const Color32& c, WriteContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
};

// Written as an object with named parts, although Read also takes a list of 4 in the order x, y,
// width, height.
template <> struct FieldAdapter<Rect> {
    static std::string Describe() { return "a rectangle {x, y, width, height}"; }
    static void Read(Rect& r, const Json& json, ReadContext& ctx);
    static Json Write(const Rect& r, WriteContext&);
};

// Write gives center and size; Read also understands extents, which is never written.
template <> struct FieldAdapter<Bounds> {
    static std::string Describe() { return "a box {center, size}"; }
    static void Read(Bounds& b, const Json& json, ReadContext& ctx);
    static Json Write(const Bounds& b, WriteContext&);
};

// Read and Write both use the storage order of m.m, so a matrix returns to the same places without
// any transposing.
template <> struct FieldAdapter<Matrix4x4> {
    static std::string Describe() { return "a list of 16 numbers (column-major)"; }
    static void Read(Matrix4x4& m, const Json& json, ReadContext& ctx);
    static Json Write(const Matrix4x4& m, WriteContext&) { return detail::WriteNumbers(m.m.data(), 16); }
};

} // namespace engine
