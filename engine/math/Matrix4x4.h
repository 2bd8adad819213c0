// 4x4 float matrix for transforms and camera projections.
//
// Convention: column vectors. A point p is transformed as M * p, so in A * B the matrix B applies first
// (matching Quaternion's `a * b`). Storage is column-major (element (row, col) at col * 4 + row), the
// layout OpenGL takes without transposing. TRS(t, r, s) = Translate(t) * Rotate(r) * Scale(s): scale,
// then rotate, then move.
//
// Camera helpers follow the OpenGL clip conventions: view space is right-handed looking down -z, and
// Perspective/Ortho map the view volume to [-1, 1] on all three axes. ViewMatrix converts a camera pose
// in the engine's left-handed world (looking along its +z) into that view space.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <array>
#include <string>

namespace engine {

struct Matrix4x4 {
    // Column-major elements; zero-initialised.
    std::array<float, 16> m{};

    constexpr Matrix4x4() = default;
    // From four columns.
    constexpr Matrix4x4(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3)
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    static constexpr Matrix4x4 Identity() { return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}; }
    static constexpr Matrix4x4 Zero() { return {}; }

    float& operator()(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float operator()(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
    // Element by column-major index 0..15.
    float& operator[](std::size_t i) { return m[i]; }
    float operator[](std::size_t i) const { return m[i]; }
    const float* Data() const { return m.data(); }

    Vector4 GetColumn(int col) const {
        return {(*this)(0, col), (*this)(1, col), (*this)(2, col), (*this)(3, col)};
    }
    Vector4 GetRow(int row) const {
        return {(*this)(row, 0), (*this)(row, 1), (*this)(row, 2), (*this)(row, 3)};
    }
    void SetColumn(int col, Vector4 v) {
        (*this)(0, col) = v.x;
        (*this)(1, col) = v.y;
        (*this)(2, col) = v.z;
        (*this)(3, col) = v.w;
    }
    void SetRow(int row, Vector4 v) {
        (*this)(row, 0) = v.x;
        (*this)(row, 1) = v.y;
        (*this)(row, 2) = v.z;
        (*this)(row, 3) = v.w;
    }

    static Matrix4x4 Translate(Vector3 t) {
        Matrix4x4 r = Identity();
        r(0, 3) = t.x;
        r(1, 3) = t.y;
        r(2, 3) = t.z;
        return r;
    }
    static Matrix4x4 Scale(Vector3 s) {
        return {{s.x, 0, 0, 0}, {0, s.y, 0, 0}, {0, 0, s.z, 0}, {0, 0, 0, 1}};
    }
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 TRS(Vector3 translation, Quaternion rotation, Vector3 scale);
    void SetTRS(Vector3 translation, Quaternion rotation, Vector3 scale) {
        *this = TRS(translation, rotation, scale);
    }

    // The general inverse; the zero matrix when this one is singular.
    Matrix4x4 Inverse() const;
    static Matrix4x4 Inverse(const Matrix4x4& matrix) { return matrix.Inverse(); }
    Matrix4x4 Transpose() const;
    static Matrix4x4 Transpose(const Matrix4x4& matrix) { return matrix.Transpose(); }
    float Determinant() const;
    bool IsIdentity() const { return *this == Identity(); }

    // The translation column.
    Vector3 GetPosition() const { return {(*this)(0, 3), (*this)(1, 3), (*this)(2, 3)}; }
    // The rotation of a TRS matrix (scale divided out of the axes).
    Quaternion Rotation() const;
    // The lengths of the first three columns: the scale of a TRS matrix without shear.
    Vector3 LossyScale() const;

    // Full projective transform of a point, dividing by the resulting w.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine transform of a point: rotation, scale and translation, no projection (faster).
    Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {(*this)(0, 0) * p.x + (*this)(0, 1) * p.y + (*this)(0, 2) * p.z + (*this)(0, 3),
                (*this)(1, 0) * p.x + (*this)(1, 1) * p.y + (*this)(1, 2) * p.z + (*this)(1, 3),
                (*this)(2, 0) * p.x + (*this)(2, 1) * p.y + (*this)(2, 2) * p.z + (*this)(2, 3)};
    }
    // Transform of a direction: rotation and scale only, the translation ignored.
    Vector3 MultiplyVector(Vector3 v) const {
        return {(*this)(0, 0) * v.x + (*this)(0, 1) * v.y + (*this)(0, 2) * v.z,
                (*this)(1, 0) * v.x + (*this)(1, 1) * v.y + (*this)(1, 2) * v.z,
                (*this)(2, 0) * v.x + (*this)(2, 1) * v.y + (*this)(2, 2) * v.z};
    }

    // OpenGL-style perspective projection; fieldOfView is the vertical angle in degrees.
    static Matrix4x4 Perspective(float fieldOfView, float aspect, float zNear, float zFar);
    // OpenGL-style orthographic projection of the box [left, right] x [bottom, top] x [-zNear, -zFar].
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // The pose of an object at `from` looking at `to` (object to world): TRS(from, LookRotation(to - from,
    // up), One).
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);
    // World to view space for a camera at `position` with `rotation`: the inverse of its pose, with z
    // flipped so the camera looks down -z as Perspective and Ortho expect.
    static Matrix4x4 ViewMatrix(Vector3 position, Quaternion rotation);

    // Rows of "m00\tm01\tm02\tm03" with five decimals, one line per row.
    std::string ToString() const;

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
        Matrix4x4 r;
        for (int col = 0; col < 4; ++col) {
            for (int row = 0; row < 4; ++row) {
                r(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) +
                              a(row, 3) * b(3, col);
            }
        }
        return r;
    }
    Matrix4x4& operator*=(const Matrix4x4& o) { return *this = *this * o; }
    friend Vector4 operator*(const Matrix4x4& a, Vector4 v) {
        return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
                a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
                a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
                a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
    }
    // Exact element-wise equality; compare with a tolerance in tests where arithmetic is involved.
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b) { return a.m == b.m; }
};

} // namespace engine
