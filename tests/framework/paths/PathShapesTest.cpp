// Path creation and the shape generators: the new object and its pivot, polygon, arc, wave and spiral
// geometry, and the argument errors of each generator.
#include "framework/paths/Path.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;
using quorvel::Paths::Runtime::Path;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PathShapesTest : public engine::test::EngineTest {};

TEST_F(PathShapesTest, CreateMakesAPathObjectAtThePivot) {
    Path* path = Path::Create(Vector3(5, 0, 0), true, {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}});
    EXPECT_EQ(path->GetGameObject()->Name(), "Path");
    ExpectNear(path->GetTransform()->Position(), Vector3(5, 0, 0));
    // World positions were converted to the path's local space.
    ExpectNear(path->Points()[0].Position(), Vector3(0, 0, 0));
    ExpectNear(path->Points()[2].Position(), Vector3(1, 1, 0));
    EXPECT_EQ(Path::Create()->PointsCount(), 0);
}

TEST_F(PathShapesTest, PolygonIsALoopedRegularShapeAroundTheNormal) {
    Path* square = Path::CreatePolygon(Vector3(1, 2, 3), 4, 1.0f);
    EXPECT_TRUE(square->Looped());
    ASSERT_EQ(square->PointsCount(), 4);
    ExpectNear(square->GetTransform()->Position(), Vector3(1, 2, 3));
    for (std::int32_t i = 0; i < 4; ++i) {
        const Vector3 corner = square->Points()[static_cast<std::size_t>(i)].Position();
        EXPECT_NEAR(corner.Magnitude(), 1.0f, 1e-5f);
        EXPECT_NEAR(corner.y, 0.0f, 1e-6f); // in the plane perpendicular to world up
        const Vector3 next = square->Points()[static_cast<std::size_t>((i + 1) % 4)].Position();
        EXPECT_NEAR(Vector3::Angle(corner, next), 90.0f, 1e-3f);
    }
    // The up hint (world forward) gives the first corner's direction.
    ExpectNear(square->Points()[0].Position(), Vector3(0, 0, 1));

    Path* tilted = Path::CreatePolygon(Vector3::Zero(), Vector3(1, 0, 0), Vector3(0, 1, 0), 6, 2.0f);
    for (const auto& point : tilted->Points()) {
        EXPECT_NEAR(point.Position().x, 0.0f, 1e-5f);
        EXPECT_NEAR(point.Position().Magnitude(), 2.0f, 1e-5f);
    }
}

TEST_F(PathShapesTest, ArcIsAnOpenHalfEllipseWithControlPointsAtBothEnds) {
    // Normal -z with up y: the arc lies in the xy plane, its height along +y.
    Path* arc = Path::CreateArc(Vector3::Zero(), Vector3(0, 0, -1), Vector3(0, 1, 0), 6.0f, 2.0f, 5);
    EXPECT_FALSE(arc->Looped());
    ASSERT_EQ(arc->PointsCount(), 7);
    ASSERT_EQ(arc->PointsCountOnPath(), 5);
    const Vector3 first = arc->GetPointOnPathByIndex(0).Position();
    const Vector3 top = arc->GetPointOnPathByIndex(2).Position();
    const Vector3 last = arc->GetPointOnPathByIndex(4).Position();
    EXPECT_NEAR(first.Magnitude(), 3.0f, 1e-4f);
    ExpectNear(first, -last);
    ExpectNear(top, Vector3(0, 2, 0));
    for (const auto& point : arc->Points()) {
        const Vector3 p = point.Position();
        EXPECT_NEAR(p.z, 0.0f, 1e-5f);
        // On the ellipse (x / 3)^2 + (y / 2)^2 = 1.
        EXPECT_NEAR(p.x * p.x / 9.0f + p.y * p.y / 4.0f, 1.0f, 1e-4f);
    }
    // The control points continue the ellipse below the ends.
    EXPECT_LT(arc->Points()[0].Position().y, 0.0f);
    EXPECT_LT(arc->Points()[6].Position().y, 0.0f);
}

TEST_F(PathShapesTest, WaveAlternatesAndStartsHalfwayUpItsFirstStroke) {
    // Normal -z with up y: the wave's local frame is the world's.
    Path* wave = Path::CreateWave(Vector3::Zero(), Vector3(0, 0, -1), Vector3(0, 1, 0), 2.0f, 0.5f, 2, true);
    // 2 × (repeat + 1) corners plus the two inserted halfway points.
    ASSERT_EQ(wave->PointsCount(), 8);
    const std::vector<Vector3> expected = {{-0.5f, -2, 0}, {0, 0, 0},     {0.5f, 2, 0}, {1.5f, -2, 0},
                                           {2.5f, 2, 0},   {3.5f, -2, 0}, {4.0f, 0, 0}, {4.5f, 2, 0}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(wave->Points()[i].Position(), expected[i]);
    }
    // The curve runs from the first halfway point to the last one.
    ExpectNear(wave->GetPointOnPathByIndex(0).Position(), Vector3(0, 0, 0));
    ExpectNear(wave->GetPointOnPathByIndex(wave->PointsCountOnPath() - 1).Position(), Vector3(4, 0, 0));

    Path* down = Path::CreateWave(Vector3::Zero(), Vector3(0, 0, -1), Vector3(0, 1, 0), 1.0f, 1.0f, 1, false);
    EXPECT_GT(down->Points()[0].Position().y, 0.0f);
}

TEST_F(PathShapesTest, SpiralGrowsByItsStepPerCoil) {
    const float step = 2.0f;
    const std::int32_t perCoil = 8;
    Path* spiral = Path::CreateSpiral(Vector3(0, 1, 0), 0.0f, 2, step, perCoil, false);
    // coils × points per coil, plus the leading control point.
    ASSERT_EQ(spiral->PointsCount(), 17);
    const float angle = 360.0f / static_cast<float>(perCoil);
    ExpectNear(spiral->Points()[1].Position(), Vector3::Zero()); // point 0 is the pivot
    for (std::int32_t k = 1; k < 16; ++k) {
        const Vector3 p = spiral->Points()[static_cast<std::size_t>(k + 1)].Position();
        EXPECT_NEAR(p.y, 0.0f, 1e-5f);
        EXPECT_NEAR(p.Magnitude(), step / (2.0f * Mathf::PI) * static_cast<float>(k) * angle * Mathf::Deg2Rad,
                    1e-4f);
        if (k > 1) {
            const Vector3 previous = spiral->Points()[static_cast<std::size_t>(k)].Position();
            EXPECT_NEAR(Vector3::Angle(previous, p), angle, 1e-2f);
        }
    }
    // One coil further out is one step further from the pivot, in the same direction.
    const Vector3 p1 = spiral->Points()[2].Position();
    const Vector3 p9 = spiral->Points()[10].Position();
    EXPECT_NEAR(p9.Magnitude() - p1.Magnitude(), step, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(p1, p9), 0.0f, 0.1f);
    // The control point continues the spiral backwards: point -1 at radius -r1, so one angle before
    // point 0's direction and on the far side of the pivot.
    const Vector3 control = spiral->Points()[0].Position();
    EXPECT_NEAR(control.Magnitude(), p1.Magnitude(), 1e-5f);
    EXPECT_NEAR(Vector3::Angle(control, p1), 180.0f - 2.0f * angle, 1e-2f);
}

TEST_F(PathShapesTest, SpiralOffsetTurnsTheWholeSpiralAboutTheNormal) {
    Path* plain = Path::CreateSpiral(0.0f, 1, 1.0f, 6, false);
    Path* turned = Path::CreateSpiral(40.0f, 1, 1.0f, 6, false);
    for (std::size_t i = 0; i < plain->Points().size(); ++i) {
        const Vector3 a = plain->Points()[i].Position();
        const Vector3 b = turned->Points()[i].Position();
        if (a.Magnitude() > 1e-4f) {
            EXPECT_NEAR(std::fabs(Vector3::SignedAngle(a, b, Vector3::Up())), 40.0f, 1e-2f) << i;
        }
    }
}

TEST_F(PathShapesTest, SpiralIn3DRisesAlongTheNormal) {
    Path* spiral = Path::CreateSpiral(0.0f, 2, 1.0f, 6, true);
    const auto& points = spiral->Points();
    EXPECT_NEAR(points[1].Position().y, 0.0f, 1e-6f);
    for (std::size_t i = 2; i < points.size(); ++i) {
        EXPECT_GT(points[i].Position().y, 0.0f);
        // Each point rises by its flat distance from the previous flat point.
        Vector3 flat = points[i].Position();
        flat.y = 0.0f;
        Vector3 previousFlat = points[i - 1].Position();
        previousFlat.y = 0.0f;
        EXPECT_NEAR(points[i].Position().y, Vector3::Distance(flat, previousFlat), 1e-4f) << i;
    }
    // The control point sinks by its distance to the pivot.
    EXPECT_NEAR(points[0].Position().y,
                -Vector3(points[0].Position().x, 0, points[0].Position().z).Magnitude(), 1e-4f);
}

TEST_F(PathShapesTest, GeneratorsRefuseBadArguments) {
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string message;
        std::string param;
    };
    const Vector3 o = Vector3::Zero();
    const std::vector<Case> cases = {
        {"polygon sides", [&] { Path::CreatePolygon(2, 1.0f); }, "Side count can't be less that 3.",
         "sideCount"},
        {"polygon radius", [&] { Path::CreatePolygon(o, 5, 0.0f); }, "Radius must greater than 0.", "radius"},
        {"arc sides", [&] { Path::CreateArc(1.0f, 1.0f, 2); }, "Side count can't be less that 3.",
         "sideCount"},
        {"arc width", [&] { Path::CreateArc(0.0f, 1.0f, 4); }, "Width and height must greater than 0.", ""},
        {"arc height", [&] { Path::CreateArc(o, 1.0f, -1.0f, 4); }, "Width and height must greater than 0.",
         ""},
        {"wave height", [&] { Path::CreateWave(0.0f, 1.0f, 1, true); }, "Height must greater than 0.",
         "height"},
        {"wave frequency", [&] { Path::CreateWave(1.0f, 0.0f, 1, true); }, "Frequency must greater than 0.",
         "frequency"},
        {"wave repeat", [&] { Path::CreateWave(o, 1.0f, 1.0f, 0, true); },
         "Segments count can't be less that 1.", "repeat"},
        {"spiral coils", [&] { Path::CreateSpiral(0.0f, 0, 1.0f, 4, false); }, "Coils can't be less than 0.",
         "coils"},
        {"spiral step", [&] { Path::CreateSpiral(0.0f, 1, 0.0f, 4, false); },
         "Step can't be equal or less than 0.", "step"},
        {"spiral negative step", [&] { Path::CreateSpiral(o, 0.0f, 1, -1.0f, 4, false); },
         "Step can't be equal or less than 0.", "step"},
        {"spiral points", [&] { Path::CreateSpiral(0.0f, 1, 1.0f, 2, false); },
         "Points coint per coil cant be less than 3.", "pointsCountPerCoil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const engine::ArgumentException& error) {
            EXPECT_EQ(error.Message(), c.message);
            EXPECT_EQ(error.ParamName(), c.param);
        }
    }
    // A refused shape leaves no object behind.
    EXPECT_EQ(engine::GameObject::Find("Path"), nullptr);
}

} // namespace
