// Bezier paths: points by arc length at chosen times, looping past the end on closed and open paths,
// world space, curved segments, rebuilding after edits, loading from content, and the errors.
#include "platform/bezier/BezierPath.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace platform::bezier {
namespace {

using engine::Vector3;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

BezierPoint Corner(float x, float z) {
    return {{x, 0.0f, z}, Vector3::Zero(), Vector3::Zero()};
}

class BezierPathTest : public engine::test::EngineTest {
protected:
    // A closed square of side 2 with straight edges (no handles): 8 units round.
    BezierPath* Square() {
        auto* path = engine::GameObject::Create("path")->AddComponent<BezierPath>();
        path->SetPoints({Corner(0, 0), Corner(2, 0), Corner(2, 2), Corner(0, 2)});
        path->SetClosed(true);
        return path;
    }
};

struct TimedPoint {
    float t;
    Vector3 expected;
};

class ClosedSquareTest : public BezierPathTest, public ::testing::WithParamInterface<TimedPoint> {};

TEST_P(ClosedSquareTest, ThePointAtATimeIsTakenByArcLength) {
    const TimedPoint& point = GetParam();
    ExpectNear(Square()->GetLocalPointAtTime(point.t), point.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Times, ClosedSquareTest,
    ::testing::Values(TimedPoint{0.0f, {0, 0, 0}}, TimedPoint{0.25f, {2, 0, 0}}, TimedPoint{0.5f, {2, 0, 2}},
                      // A straight cubic without handles runs slowly near its ends: by parameter this would
                      // be 0.3125, by arc length it is half way along the first edge's first half.
                      TimedPoint{1.0f / 16.0f, {0.5f, 0, 0}}, TimedPoint{0.875f, {0, 0, 1}},
                      TimedPoint{1.0f, {0, 0, 0}}, TimedPoint{1.25f, {2, 0, 0}}, TimedPoint{2.5f, {2, 0, 2}},
                      TimedPoint{-0.25f, {0, 0, 2}}));

TEST_F(BezierPathTest, AClosedPathIsAsLongAsItsLoop) {
    BezierPath* path = Square();
    EXPECT_EQ(path->SegmentCount(), 4u);
    EXPECT_NEAR(path->Length(), 8.0f, 1e-3f);
}

TEST_F(BezierPathTest, AnOpenPathEndsAtItsLastAnchorAndLoopsPastIt) {
    BezierPath* path = Square();
    path->SetClosed(false);
    EXPECT_EQ(path->SegmentCount(), 3u);
    EXPECT_NEAR(path->Length(), 6.0f, 1e-3f);
    ExpectNear(path->GetLocalPointAtTime(1.0f), {0, 0, 2});
    ExpectNear(path->GetLocalPointAtTime(0.5f), {2, 0, 1});
    ExpectNear(path->GetLocalPointAtTime(1.5f), {2, 0, 1});
}

TEST_F(BezierPathTest, CurvedSegmentsAreSampledEvenlyAlongTheCurve) {
    // A circle of radius 1 from four anchors with the usual handle length for quarter arcs.
    constexpr float k = 0.5522847f;
    auto* path = engine::GameObject::Create("ring")->AddComponent<BezierPath>();
    path->SetPoints({{{1, 0, 0}, {0, 0, -k}, {0, 0, k}},
                     {{0, 0, 1}, {k, 0, 0}, {-k, 0, 0}},
                     {{-1, 0, 0}, {0, 0, k}, {0, 0, -k}},
                     {{0, 0, -1}, {-k, 0, 0}, {k, 0, 0}}});
    path->SetClosed(true);
    EXPECT_NEAR(path->Length(), 2.0f * std::numbers::pi_v<float>, 2e-3f);
    for (int i = 0; i < 16; ++i) {
        const float t = static_cast<float>(i) / 16.0f;
        const Vector3 point = path->GetLocalPointAtTime(t);
        EXPECT_NEAR(point.Magnitude(), 1.0f, 1e-3f) << t;
        // Equal steps of time are equal angles round the circle.
        const float angle = std::atan2(point.z, point.x);
        const float expected = 2.0f * std::numbers::pi_v<float> * t;
        EXPECT_NEAR(std::remainder(angle - expected, 2.0f * std::numbers::pi_v<float>), 0.0f, 2e-3f) << t;
    }
    ExpectNear(path->GetDirectionAtTime(0.0f), {0, 0, 1}, 1e-2f);
}

TEST_F(BezierPathTest, WorldPointsFollowTheTransform) {
    BezierPath* path = Square();
    path->GetTransform()->SetPosition({10, 0, 0});
    path->GetTransform()->SetEulerAngles({0, 90, 0});
    // Local +x turns to world -z under a 90 degree turn about y.
    ExpectNear(path->GetPointAtTime(0.25f), {10, 0, -2});
}

TEST_F(BezierPathTest, EditsRebuildTheLengthTable) {
    BezierPath* path = Square();
    EXPECT_NEAR(path->Length(), 8.0f, 1e-3f);
    std::vector<BezierPoint> points = path->Points();
    for (BezierPoint& point : points) {
        point.position = point.position * 2.0f;
    }
    path->SetPoints(points);
    EXPECT_NEAR(path->Length(), 16.0f, 1e-3f);
    ExpectNear(path->GetLocalPointAtTime(0.25f), {4, 0, 0});
}

TEST_F(BezierPathTest, LoadsFromContent) {
    auto* path = engine::GameObject::Create("spotter_path")->AddComponent<BezierPath>();
    const auto json = engine::Json::parse(R"({
        "closed": true,
        "points": [
            {"position": [0, 0, 0]},
            {"position": [0, 0, 4], "handleIn": [0, 0, -1], "handleOut": [0, 0, 1]}
        ]})");
    engine::ReadContext ctx("rack.scene.json");
    engine::ReadFields(engine::TypeRegistry::Of<BezierPath>(), path, json, ctx);
    ctx.RunAfterLoad();
    ASSERT_EQ(path->Points().size(), 2u);
    EXPECT_TRUE(path->Closed());
    ExpectNear(path->Points()[1].handleIn, {0, 0, -1}, 0.0f);
    path->SetClosed(false);
    ExpectNear(path->GetLocalPointAtTime(0.5f), {0, 0, 2}); // straight along z, 4 long
    EXPECT_NE(engine::TypeRegistry::Find("platform.bezier.BezierPath"), nullptr);
}

TEST_F(BezierPathTest, DegenerateAndBadQueries) {
    auto* path = engine::GameObject::Create("empty")->AddComponent<BezierPath>();
    try {
        path->GetPointAtTime(0.5f);
        FAIL() << "no error";
    } catch (const engine::InvalidOperationException& error) {
        EXPECT_NE(error.Message().find("'empty'"), std::string::npos) << error.Message();
    }
    path->AddPoint(Corner(3, 4));
    ExpectNear(path->GetLocalPointAtTime(0.7f), {3, 0, 4});
    EXPECT_EQ(path->Length(), 0.0f);
    EXPECT_THROW(path->GetLocalPointAtTime(std::nanf("")), engine::ArgumentOutOfRangeException);
}

} // namespace
} // namespace platform::bezier
