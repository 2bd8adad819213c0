// Path queries: points by index and on the curve, points at a distance within a segment and along the
// whole path (laps of open paths with their offset and turn, wrapping of looped ones), world space, the
// errors of empty and small paths, and Optimize.
#include "framework/paths/Path.h"

#include "framework/paths/CatmullRomSpline.h"

#include "engine/core/Errors.h"
#include "engine/core/Transform.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using engine::Quaternion;
using engine::Vector3;
using quorvel::Paths::Runtime::CatmullRomSpline;
using quorvel::Paths::Runtime::Path;
using quorvel::Paths::Runtime::PointData;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Measures the turn between the two rotations instead of comparing components, so the limit means
// the same for any axis. Both values are printed on failure.
void ExpectSameRotation(Quaternion actual, Quaternion expected) {
    EXPECT_LT(Quaternion::Angle(actual, expected), 0.01f)
        << actual.ToString() << " vs " << expected.ToString();
}

// Checks the exact text and the parameter name, so rewording a message breaks the callers. A call
// that returns normally is recorded as a failure; an exception of an unrelated type is not caught
// here and fails the test itself.
template <class F> void ExpectArgumentError(F&& call, const std::string& message, const std::string& param) {
    try {
        call();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const engine::ArgumentException& error) {
        EXPECT_EQ(error.Message(), message);
        EXPECT_EQ(error.ParamName(), param);
    }
}

class PathQueriesTest : public engine::test::EngineTest {
protected:
    // An open line whose curve runs from (0, 0, 0) to (10, 0, 0): the outer points only steer it.
    Path* Line() {
        // Five points give two segments of length 5, between points 1 and 3. Even spacing on a
        // line keeps the length at 10 whatever the resolution.
        Path* path =
            Path::Create(Vector3::Zero(), false, {{-5, 0, 0}, {0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {15, 0, 0}});
        path->SetResolution(4);
        return path;
    }
};

TEST_F(PathQueriesTest, DistancesAlongAnOpenPathLapWithItsOffset) {
    Path* path = Line();
    // The table below counts in laps of 10, so the test stops here if the length is different.
    ASSERT_NEAR(path->Length(), 10.0f, 1e-5f);
    struct Case {
        float distance;
        bool normalized;
        float x;
    };
    // A distance before the start is held at the start. Beyond the end, each full lap adds the
    // offset from the first to the last point on the path: 2.25 normalised is two laps, 20, plus a
    // quarter of 10, giving 22.5.
    const Case cases[] = {
        {-3.0f, false, 0.0f},
        {0.0f, false, 0.0f},
        {2.5f, false, 2.5f},
        {5.0f, false, 5.0f},
        {10.0f, false, 10.0f}, // exactly the length: the end of the path, not the
                               // start of a lap
        {20.0f, false, 20.0f}, // the end of the second lap
        {1.5f, true, 15.0f},   // the middle of the path moved by one lap offset
        {2.25f, true, 22.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << (c.normalized ? " normalised" : ""));
        const PointData p = path->GetPointAtDistance(c.distance, c.normalized, false);
        ExpectNear(p.Position(), Vector3(c.x, 0, 0));
        ExpectNear(p.Direction(), Vector3(1, 0, 0));
    }
}

TEST_F(PathQueriesTest, LapsTurnByTheRotationBetweenFirstAndLastPointOnThePath) {
    Path* path = Line();
    // Point 3 is the last point on the path, not the last in the list. Its rotation against that
    // of point 1, the identity, sets the turn for each lap.
    path->SetPoint(3, Quaternion::Euler(0, 90, 0));
    // Three quarters into the second lap: the middle of the second segment, whose rotation runs from
    // identity to 90 degrees, then one lap turn of 90 degrees.
    const PointData p = path->GetPointAtDistance(1.75f, true, false);
    // The numbers are 10 for the lap plus 7.5 within the path, and 45 degrees within the segment
    // plus 90 for the lap. The lap turn does not swing the position, which stays on the x axis.
    ExpectNear(p.Position(), Vector3(17.5f, 0, 0));
    ExpectSameRotation(p.Rotation(), Quaternion::Euler(0, 135, 0));
    ExpectNear(p.Direction(), Vector3(1, 0, 0)); // directions are not turned
}

TEST_F(PathQueriesTest, LoopedPathsGoRoundAgain) {
    Path* path = Path::CreatePolygon(8, 2.0f);
    path->SetResolution(50);
    // Read after the resolution is set, because the measured length of a curve depends on it.
    const float length = path->Length();
    // A side is a little over 1.5 long, so these distances fall in segments 0, 1 and 2.
    for (float d : {0.3f, 1.7f, 4.2f}) {
        // Two whole laps drop out completely: a loop ends where it began, so there is no offset to
        // add as there is on an open path.
        ExpectNear(path->GetPointAtDistance(length * 2.0f + d).Position(),
                   path->GetPointAtDistance(d).Position());
    }
    // The whole length lands on the end of the last segment: point 0 again.
    ExpectNear(path->GetPointAtDistance(1.0f, true, false).Position(), path->Points()[0].Position());
    // Ends of segments are the points themselves.
    ExpectNear(path->GetPointAtDistance(path->GetSegmentLength(0)).Position(), path->Points()[1].Position());
}

TEST_F(PathQueriesTest, PositionsWithinASegmentFollowTheCurveByArcLength) {
    Path* path = Path::CreatePolygon(6, 3.0f);
    path->SetResolution(100);
    // By symmetry half of the arc length is the spline's middle.
    const auto& points = path->Points();
    // Segment 0 of a loop runs from point 0 to point 1, so its leading control point is the last
    // one in the list, point 5.
    const Vector3 middle = CatmullRomSpline::CalculatePoint(0.5f, points[5].Position(), points[0].Position(),
                                                            points[1].Position(), points[2].Position());
    // This overload takes the segment first; with the normalised flag set, 0.5 is a fraction of
    // that segment and not of the whole path.
    const PointData p = path->GetPointAtDistance(0, 0.5f, true, false);
    // The tolerance is wider than usual because the arc length is measured along chords, which
    // only approximate the curve.
    ExpectNear(p.Position(), middle, 1e-3f);
    // The direction is that of the chord the distance ends in: within a chord's turn of the tangent.
    ExpectNear(p.Direction(), (points[1].Position() - points[0].Position()).Normalized(), 1e-2f);
    EXPECT_NEAR(p.Direction().Magnitude(), 1.0f, 1e-5f);
}

TEST_F(PathQueriesTest, SegmentQueriesOfAThreePointPath) {
    Path* path = Path::Create(Vector3::Zero(), false, {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}});
    path->SetResolution(10);
    path->SetPoint(2, Quaternion::Euler(0, 0, 90));
    // The single segment starts at point 1, since point 0 only steers. Distance 0 therefore gives
    // (1, 0, 0) and not the first point in the list.
    const PointData start = path->GetPointAtDistance(0, 0.0f, false, false);
    ExpectNear(start.Position(), Vector3(1, 0, 0));
    // There is no fourth point to steer the end, yet the segment must still arrive exactly at
    // point 2, with that point's rotation and a unit direction.
    const PointData end = path->GetPointAtDistance(0, 1.0f, true, false);
    ExpectNear(end.Position(), Vector3(2, 0, 1));
    ExpectSameRotation(end.Rotation(), Quaternion::Euler(0, 0, 90));
    EXPECT_NEAR(end.Direction().Magnitude(), 1.0f, 1e-5f);
    // A distance past the segment is clamped to its end.
    ExpectNear(path->GetPointAtDistance(0, 100.0f, false, false).Position(), Vector3(2, 0, 1));
    // Halfway along, the rotation is halfway between the identity and 90 degrees about z.
    ExpectSameRotation(path->GetPointAtDistance(0, 0.5f, true, false).Rotation(),
                       Quaternion::Euler(0, 0, 45));
}

TEST_F(PathQueriesTest, TwoPointPathsInterpolateStraight) {
    Path* path = Path::Create(Vector3::Zero(), false, {{0, 0, 0}, {4, 0, 0}});
    path->SetPoint(1, Quaternion::Euler(0, 90, 0));
    // Distance 1 on a segment of length 4 is a fraction of 0.25, which also drives the rotation.
    PointData p = path->GetPointAtDistance(0, 1.0f, false, false);
    ExpectNear(p.Position(), Vector3(1, 0, 0));
    ExpectNear(p.Direction(), Vector3(1, 0, 0));
    // The expected rotation comes from Lerp and is not written as 22.5 degrees: a linear blend of
    // quaternions does not turn at an even rate, so the two would differ away from the middle and
    // the ends.
    ExpectSameRotation(p.Rotation(),
                       Quaternion::Lerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.25f));

    // The looped pair's second segment runs back.
    path->SetLooped(true);
    // A quarter of the way back from (4, 0, 0) is x = 3, and the direction is reversed.
    p = path->GetPointAtDistance(1, 0.25f, true, false);
    ExpectNear(p.Position(), Vector3(3, 0, 0));
    ExpectNear(p.Direction(), Vector3(-1, 0, 0));

    // Coincident points: the first point, no direction.
    Path* still = Path::Create(Vector3::Zero(), false, {{2, 2, 2}, {2, 2, 2}});
    // The length is 0, so there is nothing to divide the distance by or to normalise. The result
    // must still be finite, and the direction exactly zero.
    p = still->GetPointAtDistance(0.5f, true, false);
    ExpectNear(p.Position(), Vector3(2, 2, 2));
    ExpectNear(p.Direction(), Vector3::Zero(), 0.0f);
}

TEST_F(PathQueriesTest, WorldSpaceResultsGoThroughThePathsTransform) {
    Path* path = Line();
    // Gives the middle of the path a rotation of its own; otherwise the comparison below would
    // only ever see the transform's rotation.
    path->SetPoint(2, Quaternion::Euler(0, 0, 30));
    engine::Transform* transform = path->GetTransform();
    transform->SetPosition(Vector3(10, 0, 0));
    transform->SetRotation(Quaternion::Euler(0, 90, 0));
    // These cover the start, the inside of a segment, the joint between the two segments and the
    // second lap.
    for (float d : {0.0f, 3.0f, 5.0f, 14.0f}) {
        SCOPED_TRACE(d);
        const PointData local = path->GetPointAtDistance(d, false, false);
        const PointData world = path->GetPointAtDistance(d, false, true);
        ExpectNear(world.Position(), transform->TransformPoint(local.Position()));
        ExpectNear(world.Direction(), transform->TransformDirection(local.Direction()));
        // The transform's rotation goes on the left, as for a child turned by its parent.
        ExpectSameRotation(world.Rotation(), transform->Rotation() * local.Rotation());
    }
    // The lap offset is taken in world space: one lap along the turned line is +10 units of world -z.
    ExpectNear(path->GetPointAtDistance(1.5f, true, true).Position(), Vector3(10, 0, -15));
}

TEST_F(PathQueriesTest, PointsByIndexWrapAndCarryTheStartDirection) {
    Path* path = Line();
    // Index -1 wraps to the last point in the list, which here is a control point outside the
    // curve: these indexes count all points, not just those on the path.
    const PointData last = path->GetPointByIndex(-1);
    ExpectNear(last.Position(), Vector3(15, 0, 0));
    ExpectNear(path->GetPointByIndex(2).Direction(), Vector3(1, 0, 0));
    Path* single = Path::Create(Vector3::Zero(), false, {{1, 1, 1}});
    // Index 3 wraps to the only point. No segment starts there, so the direction is zero and no
    // error is raised.
    ExpectNear(single->GetPointByIndex(3).Direction(), Vector3::Zero(), 0.0f);
}

TEST_F(PathQueriesTest, PointsOnThePathSkipTheLeadingControlPoint) {
    Path* path = Line();
    // On an open path, index 0 here is point 1 of the list, and index 2 is point 3.
    ExpectNear(path->GetPointOnPathByIndex(0).Position(), Vector3(0, 0, 0));
    ExpectNear(path->GetPointOnPathByIndex(2).Position(), Vector3(10, 0, 0));
    // The path has three points on the curve, so 2 is the last valid index. Unlike
    // GetPointByIndex, this query does not wrap.
    ExpectArgumentError([&] { path->GetPointOnPathByIndex(3); },
                        "Index can't be greater than end points count.", "index");
    ExpectArgumentError([&] { path->GetPointOnPathByIndex(-1); }, "Index can't be less than 0.", "index");

    Path* three = Path::Create(Vector3::Zero(), false, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // With three points only the leading one is skipped, so the curve has two end points and index
    // 1 is the last in the list.
    ExpectNear(three->GetPointOnPathByIndex(1).Position(), Vector3(2, 0, 0));
    ExpectArgumentError([&] { three->GetPointOnPathByIndex(2); },
                        "Index can't be greater than end points count.", "index");

    Path* square = Path::CreatePolygon(4, 1.0f);
    // A loop has no separate control points: all four corners are on the path and the indexes
    // equal those of the list.
    ExpectNear(square->GetPointOnPathByIndex(3).Position(), square->Points()[3].Position());
    ExpectArgumentError([&] { square->GetPointOnPathByIndex(4); },
                        "Index can't be greater than end points count.", "index");
    Path* empty = Path::Create();
    // On an empty path even index 0 is refused, and with the message for negative indexes.
    ExpectArgumentError([&] { empty->GetPointOnPathByIndex(0); }, "Index can't be less than 0.", "index");
}

TEST_F(PathQueriesTest, SegmentsThatDoNotExistAreErrors) {
    struct Case {
        std::int32_t points;
        bool looped;
        std::int32_t segment;
        bool exists;
    };
    // A segment exists from 0 up to the segment count, exclusive. Six open points give 6 - 3 = 3
    // segments, so 2 exists and 3 does not; looped, the same points give 6, so 5 is the last.
    const Case cases[] = {
        {1, false, 0, false}, {2, false, 0, true},  {2, false, 1, false}, {2, true, 1, true},
        {3, false, 0, true},  {3, false, 1, false}, {4, false, 0, true},  {4, false, 1, false},
        {6, false, 2, true},  {6, false, 3, false}, {6, true, 5, true},   {6, true, 6, false},
        {6, true, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.points << " points, looped " << c.looped << ", segment " << c.segment);
        Path* path = Path::Create();
        for (std::int32_t i = 0; i < c.points; ++i) {
            // The height alternates between 0 and 1, which gives the segments a bend.
            path->AddPoint(static_cast<float>(i), static_cast<float>(i % 2), 0.0f);
        }
        path->SetLooped(c.looped);
        if (c.exists) {
            EXPECT_NO_THROW(path->GetSegmentLength(c.segment));
        } else {
            ExpectArgumentError([&] { path->GetSegmentLength(c.segment); },
                                "Segment " + std::to_string(c.segment) + " not exist.", "segment");
        }
    }
}

TEST_F(PathQueriesTest, EmptyAndSinglePointPathsRaise) {
    Path* empty = Path::Create();
    // Written out instead of using the helper because this error is caught as the general engine
    // exception and has no parameter name to compare. Its message contains the name of the path's
    // object.
    try {
        empty->GetPointAtDistance(1.0f);
        ADD_FAILURE() << "no error";
    } catch (const engine::Exception& error) {
        EXPECT_EQ(error.Message(), "Path \"Path\" does not contain points.");
    }
    Path* single = Path::Create(Vector3::Zero(), false, {{1, 0, 0}});
    // No segment exists, so the walk ends on segment -1.
    ExpectArgumentError([&] { single->GetPointAtDistance(0.5f); }, "Segment -1 not exist.", "segment");
    // The query within a given segment has its own wording for a missing segment, different from
    // the one GetSegmentLength uses, though the parameter name is the same.
    ExpectArgumentError([&] { single->GetPointAtDistance(0, 0.5f, false, false); },
                        "Path does not contain segment 0.", "segment");
}

TEST_F(PathQueriesTest, OptimizeChoosesResolutionFromTheShape) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        bool looped;
        std::int32_t resolution;
    };
    // Angles and spacing both matter: right angles give 8 where a straight, even line gives 16,
    // and uneven spacing moves the straight result to 17. Two points need only 1, while a doubled
    // point ends at 100, the highest resolution a path stores.
    const std::vector<Case> cases = {
        {"straight, even", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, false, 16},
        {"right angles, even", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 0, 1}, {2, 0, 2}}, false, 8},
        {"straight, spacing 1 to 5", {{0, 0, 0}, {1, 0, 0}, {6, 0, 0}, {7, 0, 0}}, false, 17},
        {"three points", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, 16},
        {"looped square", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, true, 8},
        {"two points", {{0, 0, 0}, {1, 0, 0}}, false, 1},
        {"doubled point", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Path* path = Path::Create(Vector3::Zero(), false, c.points);
        // Starting from 50, a value that no case expects, makes a call that leaves the resolution
        // unchanged fail. Looping is set first because it adds the corners where the loop closes.
        path->SetLooped(c.looped).SetResolution(50);
        path->Optimize();
        EXPECT_EQ(path->Resolution(), c.resolution);
    }
}

} // namespace
