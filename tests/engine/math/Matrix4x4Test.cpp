// Matrices: TRS composition and inversion, point versus direction transforms, multiplication order,
// decomposition and the camera helpers.
#include "engine/math/Matrix4x4.h"

#include "MathExpect.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

using mathtest::Near;
using mathtest::SameRotation;

::testing::AssertionResult NearIdentity(const Matrix4x4& m, float tolerance = 1e-5f) {
    // Stops at the first element out of tolerance and prints the whole matrix with it, so a
    // failure shows its surroundings too.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            const float expected = row == col ? 1.0f : 0.0f;
            if (std::fabs(m(row, col) - expected) > tolerance) {
                return ::testing::AssertionFailure()
                       << "element (" << row << ", " << col << ") is " << m(row, col) << "\n"
                       << m.ToString();
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The three inputs of TRS kept side by side, so that a test can build the matrix and still compare
// against the separate parts.
struct Pose {
    Vector3 translation;
    Quaternion rotation;
    Vector3 scale;
};

class Matrix4x4Trs : public ::testing::Test {
protected:
    // The scales go from none through uneven to mirrored, the last with -1 on z. The decomposition
    // test picks the second pose by index and relies on its scale of 2, 3, 4, so keep that order
    // when adding poses.
    const std::vector<Pose> poses_ = {
        {{1, 2, 3}, Quaternion::Euler(30, 40, 50), {1, 1, 1}},
        {{-5, 0, 10}, Quaternion::Euler(0, 90, 0), {2, 3, 4}},
        {{0.1f, -0.2f, 0.3f}, Quaternion::AngleAxis(123, {1, 1, 1}), {0.5f, 2, -1}},
    };
    // The origin shows the translation alone; the other points bring in rotation and scale.
    const std::vector<Vector3> points_ = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 3}};
};

TEST_F(Matrix4x4Trs, InverseRoundTrips) {
    for (const Pose& pose : poses_) {
        const Matrix4x4 m = Matrix4x4::TRS(pose.translation, pose.rotation, pose.scale);
        // The inverse is checked on both sides, once through the member and once through the
        // static form.
        EXPECT_TRUE(NearIdentity(m * m.Inverse()));
        EXPECT_TRUE(NearIdentity(Matrix4x4::Inverse(m) * m));
        for (const Vector3& p : points_) {
            EXPECT_TRUE(Near(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p));
        }
    }
}

TEST_F(Matrix4x4Trs, ScalesThenRotatesThenMoves) {
    for (const Pose& pose : poses_) {
        const Matrix4x4 m = Matrix4x4::TRS(pose.translation, pose.rotation, pose.scale);
        for (const Vector3& p : points_) {
            // Works out the same transform without a matrix: scale per component, rotate, then add
            // the translation. Swapping scale and rotation would give other results for the uneven
            // scales.
            const Vector3 expected = pose.rotation * Vector3::Scale(p, pose.scale) + pose.translation;
            EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected));
            // A TRS matrix leaves w at 1, so the general point transform must agree with the 3x4
            // one.
            EXPECT_TRUE(Near(m.MultiplyPoint(p), expected));
        }
    }
}

TEST_F(Matrix4x4Trs, DirectionsIgnoreTheTranslation) {
    const Matrix4x4 m = Matrix4x4::TRS({10, 20, 30}, Quaternion::AngleAxis(90, Vector3::Up()), {2, 2, 2});
    // The quarter turn takes forward to +x and the scale doubles it to (2, 0, 0); the point on the
    // next line also gains (10, 20, 30) and lands at (12, 20, 30).
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::Forward()), {2, 0, 0}));
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3::Forward()), {12, 20, 30}));
    // With w = 0 the translation column is multiplied by zero, so the full product treats the
    // vector as a direction.
    const Vector4 direction = m * Vector4(0, 0, 1, 0);
    EXPECT_TRUE(Near(Vector3(direction), {2, 0, 0}));
    EXPECT_EQ(direction.w, 0.0f);
}

TEST_F(Matrix4x4Trs, DecomposesIntoPositionRotationAndScale) {
    const Pose pose = poses_[1];
    const Matrix4x4 m = Matrix4x4::TRS(pose.translation, pose.rotation, pose.scale);
    EXPECT_TRUE(Near(m.GetPosition(), pose.translation));
    EXPECT_TRUE(SameRotation(m.Rotation(), pose.rotation));
    EXPECT_TRUE(Near(m.LossyScale(), pose.scale));
    // The determinant is the product of the scales, 2 * 3 * 4; rotation and translation do not
    // change it.
    EXPECT_FLOAT_EQ(m.Determinant(), 24.0f);
}

TEST(Matrix4x4Product, RightOperandAppliesFirst) {
    const Matrix4x4 move = Matrix4x4::Translate({5, 0, 0});
    const Matrix4x4 turn = Matrix4x4::Rotate(Quaternion::AngleAxis(90, Vector3::Up()));
    const Vector3 p = Vector3::Forward();
    EXPECT_TRUE(Near((move * turn).MultiplyPoint(p), move.MultiplyPoint(turn.MultiplyPoint(p))));
    // Turned first, forward becomes (1, 0, 0), and the move then brings it to (6, 0, 0).
    EXPECT_TRUE(Near((move * turn).MultiplyPoint(p), {6, 0, 0}));
    // Moved first, the point is (5, 0, 1), and the turn swings the offset round as well, to (1, 0,
    // -5).
    EXPECT_TRUE(Near((turn * move).MultiplyPoint(p), {1, 0, -5}));
    EXPECT_TRUE(NearIdentity(Matrix4x4::Identity() * Matrix4x4::Identity()));
    EXPECT_TRUE(Matrix4x4::Identity().IsIdentity());
}

TEST(Matrix4x4Layout, ColumnMajorAndTranspose) {
    Matrix4x4 m = Matrix4x4::Translate({7, 8, 9});
    // Flat indices run down the columns, so element (row, column) is at column * 4 + row, and the
    // translation in column 3 starts at 12.
    EXPECT_EQ(m[12], 7.0f);
    EXPECT_EQ(m[13], 8.0f);
    EXPECT_EQ(m[14], 9.0f);
    EXPECT_TRUE(Near(Vector3(m.GetColumn(3)), {7, 8, 9}));
    const Matrix4x4 t = m.Transpose();
    EXPECT_TRUE(Near(Vector3(t.GetRow(3)), {7, 8, 9}));
    EXPECT_EQ(Matrix4x4::Transpose(t), m);
    m.SetRow(3, {1, 2, 3, 4});
    // The first index is the row: row 3, column 2 holds the third value just set.
    EXPECT_EQ(m(3, 2), 3.0f);
}

TEST(Matrix4x4Inverse, SingularGivesZero) {
    // Flattening y loses information, so no inverse exists; the zero matrix is the result callers
    // can test for.
    const Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    EXPECT_EQ(flat.Determinant(), 0.0f);
    EXPECT_EQ(flat.Inverse(), Matrix4x4::Zero());
}

TEST(Matrix4x4Camera, PerspectiveMapsNearAndFarToTheClipRange) {
    const Matrix4x4 p = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.5f, 100);
    // View space looks along -z, so the near plane lies at z = -0.5 and maps to -1, the far plane
    // at -100 to 1. MultiplyPoint has to divide by w for this to hold.
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -0.5f}), {0, 0, -1}));
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -100}), {0, 0, 1}, 1e-3f));
    // The top edge of the view at distance d is d * tan(30 degrees) above the axis.
    const float d = 10;
    EXPECT_NEAR(p.MultiplyPoint({0, d * std::tan(30 * Mathf::Deg2Rad), -d}).y, 1.0f, 1e-4f);
}

TEST(Matrix4x4Camera, OrthoMapsTheBoxToTheClipCube) {
    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 1, 11);
    // Near and far are distances in front of the camera, so the box runs from z = -1 to z = -11.
    EXPECT_TRUE(Near(o.MultiplyPoint({-4, -2, -1}), {-1, -1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({4, 2, -11}), {1, 1, 1}));
}

TEST(Matrix4x4Camera, ViewMatrixPutsWhatTheCameraFacesAlongMinusZ) {
    // A camera behind the origin turned to face +x (world), with the target in front.
    const Vector3 cameraPosition{-10, 0, 0};
    const Quaternion cameraRotation = Quaternion::LookRotation(Vector3::Right());
    const Matrix4x4 view = Matrix4x4::ViewMatrix(cameraPosition, cameraRotation);
    // The origin is 10 units ahead of the camera. Object forward is +z but view space looks along
    // -z, so it appears at z = -10.
    EXPECT_TRUE(Near(view.MultiplyPoint({0, 0, 0}), {0, 0, -10}));
    // World up stays up; the camera's right (world -z here) is view +x.
    EXPECT_TRUE(Near(view.MultiplyPoint({-10, 1, 0}), {0, 1, 0}));
    EXPECT_TRUE(Near(view.MultiplyPoint({-10, 0, -1}), {1, 0, 0}));
    // The view is the right operand because points must reach camera space before they are
    // projected.
    const Matrix4x4 clip = Matrix4x4::Perspective(60, 1, 0.1f, 100) * view;
    const Vector3 ndc = clip.MultiplyPoint({0, 0, 0});
    // The target is straight ahead, so it lands in the centre of the screen; its depth lies
    // strictly between the near and far planes.
    EXPECT_TRUE(Near(Vector2(ndc), {0, 0}));
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
}

TEST(Matrix4x4Camera, LookAtIsTheObjectPose) {
    // LookAt maps local to world, the opposite direction to ViewMatrix: one unit along local
    // forward from (1, 2, 3) is (1, 2, 4).
    const Matrix4x4 pose = Matrix4x4::LookAt({1, 2, 3}, {1, 2, 10}, Vector3::Up());
    EXPECT_TRUE(Near(pose.MultiplyPoint3x4(Vector3::Forward()), {1, 2, 4}));
    EXPECT_TRUE(NearIdentity(Matrix4x4::LookAt({0, 0, 0}, {0, 0, 1}, Vector3::Up())));
}

} // namespace
} // namespace engine
