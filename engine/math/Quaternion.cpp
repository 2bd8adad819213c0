// Quaternion conversions (Euler angles, angle-axis, look and from-to rotations) and spherical
// interpolation. Conversions work in double precision so that round trips stay tight near the poles.
#include "engine/math/Quaternion.h"

#include "engine/math/MathText.h"

namespace engine {

namespace {

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;
constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

// Degrees wrapped into [0, 360), with values that round to 360 read as 0.
float WrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) {
        wrapped += 360.0;
    }
    const float result = static_cast<float>(wrapped);
    return result >= 360.0f ? 0.0f : result;
}

// The rotation whose matrix has the unit, orthogonal columns right, up and forward.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // Matrix element m[row][column]: column 0 = r, 1 = u, 2 = f.
    const double m00 = r.x, m01 = u.x, m02 = f.x;
    const double m10 = r.y, m11 = u.y, m12 = f.y;
    const double m20 = r.z, m21 = u.z, m22 = f.z;
    const double trace = m00 + m11 + m22;
    double qx, qy, qz, qw;
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        qw = 0.25 * s;
        qx = (m21 - m12) / s;
        qy = (m02 - m20) / s;
        qz = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        qw = (m21 - m12) / s;
        qx = 0.25 * s;
        qy = (m01 + m10) / s;
        qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        qw = (m02 - m20) / s;
        qx = (m01 + m10) / s;
        qy = 0.25 * s;
        qz = (m12 + m21) / s;
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        qw = (m10 - m01) / s;
        qx = (m02 + m20) / s;
        qy = (m12 + m21) / s;
        qz = 0.25 * s;
    }
    return Quaternion::Normalize(
        {static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw)});
}

Vector3 AnyPerpendicular(Vector3 unit) {
    const Vector3 other = std::fabs(unit.x) < 0.9f ? Vector3::Right() : Vector3::Up();
    return Vector3::Cross(unit, other).Normalized();
}

} // namespace

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    const double w = Mathf::Clamp(q.w, -1.0f, 1.0f);
    angle = static_cast<float>(2.0 * std::acos(w) * kRad2Deg);
    const double s = std::sqrt(1.0 - w * w);
    if (s < 1e-6) {
        axis = Vector3::Right();
        return;
    }
    axis = Vector3{static_cast<float>(q.x / s), static_cast<float>(q.y / s), static_cast<float>(q.z / s)}
               .Normalized();
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    // Euler(x, y, z) = Ry * Rx * Rz, expanded.
    const double hx = xDegrees * kDeg2Rad * 0.5;
    const double hy = yDegrees * kDeg2Rad * 0.5;
    const double hz = zDegrees * kDeg2Rad * 0.5;
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::EulerAngles() const {
    const Quaternion n = Normalize(*this);
    const double qx = n.x, qy = n.y, qz = n.z, qw = n.w;
    // The needed entries of the rotation matrix R = Ry(b) * Rx(a) * Rz(c):
    // m12 = -sin a, m02 = sin b cos a, m22 = cos b cos a, m10 = cos a sin c, m11 = cos a cos c.
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double m02 = 2.0 * (qx * qz + qw * qy);
    const double m10 = 2.0 * (qx * qy + qw * qz);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double m12 = 2.0 * (qy * qz - qw * qx);
    const double m20 = 2.0 * (qx * qz - qw * qy);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    const double cosA = std::sqrt(m10 * m10 + m11 * m11);
    const double a = std::atan2(-m12, cosA);
    double b;
    double c;
    if (cosA > 1e-6) {
        b = std::atan2(m02, m22);
        c = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: y and z turn about the same axis, so z is taken as 0.
        b = std::atan2(-m20, m00);
        c = 0.0;
    }
    return {WrapDegrees(a * kRad2Deg), WrapDegrees(b * kRad2Deg), WrapDegrees(c * kRad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    const Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) {
        return Identity();
    }
    Vector3 r = Vector3::Cross(upwards, f);
    if (r.SqrMagnitude() < 1e-12f) {
        // Up hint parallel to forward (or zero): keep the shortest turn from Forward.
        return FromToRotation(Vector3::Forward(), f);
    }
    r.Normalize();
    const Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) {
        return Identity();
    }
    const float dot = Vector3::Dot(a, b);
    if (dot < -0.999999f) {
        const Vector3 axis = AnyPerpendicular(a);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // (a x b, 1 + a.b) normalised is the rotation by the angle between a and b, halved implicitly.
    const Vector3 c = Vector3::Cross(a, b);
    return Normalize({c.x, c.y, c.z, 1.0f + dot});
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    double dot = Dot(a, b);
    double sign = 1.0;
    if (dot < 0.0) {
        dot = -dot;
        sign = -1.0;
    }
    double wa;
    double wb;
    if (dot > 0.9995) {
        // Nearly the same: the arc is almost straight and the sine ratio would divide by ~0.
        wa = 1.0 - t;
        wb = t;
    } else {
        const double theta = std::acos(dot);
        const double sinTheta = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    wb *= sign;
    return Normalize({static_cast<float>(a.x * wa + b.x * wb), static_cast<float>(a.y * wa + b.y * wb),
                      static_cast<float>(a.z * wa + b.z * wb), static_cast<float>(a.w * wa + b.w * wb)});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

std::string Quaternion::ToString() const {
    return ToString(5);
}

std::string Quaternion::ToString(int decimals) const {
    return "(" + detail::FormatFixed(x, decimals) + ", " + detail::FormatFixed(y, decimals) + ", " +
           detail::FormatFixed(z, decimals) + ", " + detail::FormatFixed(w, decimals) + ")";
}

} // namespace engine
