// Matrix4x4's construction from rotations, inversion and camera projections.
#include "engine/math/Matrix4x4.h"

#include "engine/math/MathText.h"

#include <cmath>

namespace engine {

// Builds 4x4 transforms from translation, rotation and scale, inverts them, reads rotation and
// scale back out, and produces projection and view matrices. Elements are addressed as (row, col),
// while braces and raw indices follow column-major storage. TRS and ViewMatrix both start from
// Rotate, which expects a unit quaternion, and LookAt is TRS with a look rotation. Inverse and
// Determinant share one double-precision cofactor routine. Nothing here checks projection
// arguments, so opposite planes must differ and aspect must be nonzero.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    // Each braced group is a column, so xy + wz lands at row 1, column 0. For 90 degrees about z,
    // zz and wz are both 1, and the first column becomes (0, 1, 0): x turns into y.
    return {{1.0f - (yy + zz), xy + wz, xz - wy, 0.0f},
            {xy - wz, 1.0f - (xx + zz), yz + wx, 0.0f},
            {xz + wy, yz - wx, 1.0f - (xx + yy), 0.0f},
            {0.0f, 0.0f, 0.0f, 1.0f}};
}

Matrix4x4 Matrix4x4::TRS(Vector3 translation, Quaternion rotation, Vector3 scale) {
    Matrix4x4 r = Rotate(rotation);
    for (int row = 0; row < 3; ++row) {
        // Scaling columns equals multiplying by Scale on the right, so scale acts along the
        // object's own axes before rotation. Scaling rows would stretch the already rotated
        // result.
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    r(0, 3) = translation.x;
    r(1, 3) = translation.y;
    r(2, 3) = translation.z;
    return r;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            r(col, row) = (*this)(row, col);
        }
    }
    return r;
}

namespace {

// The cofactor expansion of the inverse (adjugate over determinant) on column-major elements, in double.
bool InvertElements(const std::array<float, 16>& in, std::array<double, 16>& inv, double& det) {
    std::array<double, 16> m;
    for (std::size_t i = 0; i < 16; ++i) {
        m[i] = in[i];
    }
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // The first column times the first row of the adjugate gives the determinant, reusing
    // cofactors already computed. inv is still undivided here.
    det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only an exact zero, infinity or NaN is rejected; a nearly singular matrix passes and yields
    // very large inverse elements.
    return det != 0.0 && std::isfinite(det);
}

} // namespace

float Matrix4x4::Determinant() const {
    std::array<double, 16> inv;
    double det = 0.0;
    // The result flag can be ignored because det is written on either path, and 0 is the right
    // answer for a singular matrix.
    InvertElements(m, inv, det);
    return static_cast<float>(det);
}

Matrix4x4 Matrix4x4::Inverse() const {
    std::array<double, 16> inv;
    double det = 0.0;
    if (!InvertElements(m, inv, det)) {
        return Zero();
    }
    Matrix4x4 r;
    for (std::size_t i = 0; i < 16; ++i) {
        // Divides in double and narrows last. For a uniform scale of 2, inv[0] is 4 and det is 8,
        // giving 0.5.
        r.m[i] = static_cast<float>(inv[i] / det);
    }
    return r;
}

Quaternion Matrix4x4::Rotation() const {
    // Only the y and z axes are read; LookRotation normalises them and rebuilds x by cross
    // product. A mirrored x scale therefore leaves no trace in the result.
    const Vector3 up{(*this)(0, 1), (*this)(1, 1), (*this)(2, 1)};
    const Vector3 forward{(*this)(0, 2), (*this)(1, 2), (*this)(2, 2)};
    return Quaternion::LookRotation(forward, up);
}

Vector3 Matrix4x4::LossyScale() const {
    // Lengths carry no sign, so a scale of -2 reads back as 2.
    return {Vector3(GetColumn(0)).Magnitude(), Vector3(GetColumn(1)).Magnitude(),
            Vector3(GetColumn(2)).Magnitude()};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector4 r = *this * Vector4(p.x, p.y, p.z, 1.0f);
    // Affine matrices give w = 1 and pass through unchanged. When w is 0 the result is the zero
    // vector rather than infinities.
    const float inv = r.w != 0.0f ? 1.0f / r.w : 0.0f;
    return {r.x * inv, r.y * inv, r.z * inv};
}

Matrix4x4 Matrix4x4::Perspective(float fieldOfView, float aspect, float zNear, float zFar) {
    // Cotangent of half the vertical angle: 90 degrees gives 1, and narrower angles give more
    // magnification.
    const float f = 1.0f / std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    const float depth = zNear - zFar;
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // With near 1 and far 3 this is -2 and the next term -3, so z = -1 maps to -1 and z = -3,
    // after dividing by w = 3, to 1.
    r(2, 2) = (zFar + zNear) / depth;
    r(2, 3) = 2.0f * zFar * zNear / depth;
    // Copies -z into w, which makes the later divide shrink distant points. The matrix starts
    // zeroed, so (3, 3) stays 0.
    r(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r = Identity();
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    // Negative because visible points have negative z, while depth must grow from -1 at near to 1
    // at far.
    r(2, 2) = -2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    // +z points at the target, so this is a pose, not a view matrix. If from equals to, the
    // rotation is the identity.
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::One());
}

Matrix4x4 Matrix4x4::ViewMatrix(Vector3 position, Quaternion rotation) {
    // The inverse of a rigid pose is the transposed rotation with the translation turned back.
    const Quaternion inverse = Quaternion::Inverse(rotation);
    // Moves the camera to the origin before turning the world; the reverse order would rotate
    // about the world origin.
    const Matrix4x4 worldToCamera = Rotate(inverse) * Translate(-position);
    // The flip comes last, in camera axes. For an unrotated camera at z = -10, the world origin
    // goes to z = 10, then -10, in front of the camera.
    return Scale({1.0f, 1.0f, -1.0f}) * worldToCamera;
}

std::string Matrix4x4::ToString() const {
    std::string text;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            text += detail::FormatFixed((*this)(row, col), 5);
            text += col < 3 ? "\t" : "\n";
        }
    }
    return text;
}

} // namespace engine
