// Path editing: derived counts, segment lengths kept current incrementally (compared with a full
// recomputation), resolution clamping, finding points with the engine's tolerance, world-space editing,
// index errors and loading from content.
#include "framework/paths/Path.h"

#include "framework/paths/CatmullRomSpline.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using engine::Quaternion;
using engine::Vector3;
using quorvel::Paths::Runtime::CatmullRomSpline;
using quorvel::Paths::Runtime::Path;
using quorvel::Paths::Runtime::Point;

// Each axis is compared on its own, so the tolerance bounds a coordinate, not the distance between
// the points. A tolerance of 0 asks for exact equality.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The segment lengths a path would have if everything were recomputed from its points.
std::vector<float> FreshSegmentLengths(const Path& path) {
    // The copy is built by appending in final order, so it never goes through the insertions,
    // removals and replacements that the tested path had.
    Path* fresh = Path::Create();
    for (const Point& point : path.Points()) {
        fresh->AddPoint(point);
    }
    // Looping decides how many segments there are and resolution how finely each is measured, so
    // without both the two lists would differ for reasons unrelated to upkeep.
    fresh->SetLooped(path.Looped()).SetResolution(path.Resolution());
    std::vector<float> lengths;
    for (std::int32_t i = 0; i < fresh->SegmentsCount(); ++i) {
        lengths.push_back(fresh->GetSegmentLength(i));
    }
    return lengths;
}

// Reads what the path itself reports. The tests compare this list with the fresh one by EXPECT_EQ,
// so the count and each float must match exactly, with no tolerance.
std::vector<float> SegmentLengths(const Path& path) {
    std::vector<float> lengths;
    for (std::int32_t i = 0; i < path.SegmentsCount(); ++i) {
        lengths.push_back(path.GetSegmentLength(i));
    }
    return lengths;
}

class PathEditingTest : public engine::test::EngineTest {};

TEST(CatmullRomSplineTest, PassesThroughItsMiddlePointsAndFollowsTheFormula) {
    // The halfway value can be checked by hand. For x the terms are 0 + 1 + 0 + 0, halved to 0.5;
    // for y they are 0 + 0.5 + 0.75 - 0.25, halved to 0.5.
    const Vector3 p0(-1, 0, 0), p1(0, 0, 0), p2(1, 1, 0), p3(2, 1, 0);
    // At t = 0 the terms with t vanish and half of 2 P1 remains, so no rounding is allowed for. At
    // t = 1 the terms have to cancel down to P2, hence the small tolerance on the next check.
    ExpectNear(CatmullRomSpline::CalculatePoint(0.0f, p0, p1, p2, p3), p1, 0.0f);
    ExpectNear(CatmullRomSpline::CalculatePoint(1.0f, p0, p1, p2, p3), p2, 1e-6f);
    // At t = 0.5: 0.5 (2 P1 + (P2 - P0) / 2 + (2 P0 - 5 P1 + 4 P2 - P3) / 4 + (-P0 + 3 P1 - 3 P2 + P3) / 8).
    ExpectNear(CatmullRomSpline::CalculatePoint(0.5f, p0, p1, p2, p3), Vector3(0.5f, 0.5f, 0.0f), 1e-6f);
}

TEST_F(PathEditingTest, CountsFollowThePointCountAndLooping) {
    struct Case {
        std::int32_t points;
        bool looped;
        std::int32_t segments;
        std::int32_t onPath;
    };
    // An open path of four or more points has points - 3 segments, because the first and last
    // points only steer: 5 points give 2 segments and 3 points on the path. Open paths of two or
    // three points have one segment. A looped path of two or more has one segment per point, and a
    // single point has none either way.
    const Case cases[] = {
        {0, false, 0, 0}, {1, false, 0, 1}, {2, false, 1, 2}, {3, false, 1, 2}, {4, false, 1, 2},
        {5, false, 2, 3}, {8, false, 5, 6}, {1, true, 0, 1},  {2, true, 2, 2},  {4, true, 4, 4},
    };
    for (const Case& c : cases) {
        Path* path = Path::Create();
        for (std::int32_t i = 0; i < c.points; ++i) {
            path->AddPoint(static_cast<float>(i), 0.0f, 0.0f);
        }
        // Looping is switched after the points are in, so the counts have to follow the flag as
        // well as the number of points.
        path->SetLooped(c.looped);
        SCOPED_TRACE(testing::Message() << c.points << " points, looped " << c.looped);
        EXPECT_EQ(path->PointsCount(), c.points);
        EXPECT_EQ(path->SegmentsCount(), c.segments);
        EXPECT_EQ(path->PointsCountOnPath(), c.onPath);
    }
}

TEST_F(PathEditingTest, NewPathMeasuresChordsUntilTheResolutionIsRaised) {
    Path* path = Path::Create(Vector3::Zero(), false, {{0, 0, 0}, {0, 0, 0}, {3, 4, 0}, {3, 4, 0}});
    EXPECT_EQ(path->Resolution(), 1);
    // The only segment runs from point 1 to point 2. One chord across it measures sqrt(3 * 3 + 4 *
    // 4) = 5.
    EXPECT_FLOAT_EQ(path->GetSegmentLength(0), 5.0f);
    EXPECT_FLOAT_EQ(path->Length(), 5.0f);

    // Doubled end points make the curve bend into its ends, so sampling finer finds a longer way.
    path->SetResolution(20);
    EXPECT_GT(path->Length(), 5.0f);
    EXPECT_LT(path->Length(), 5.5f);
}

TEST_F(PathEditingTest, LengthsOfSmallPaths) {
    // One point makes no segment, yet the total length is a plain 0, not an error.
    Path* single = Path::Create(Vector3::Zero(), false, {{1, 2, 3}});
    EXPECT_FLOAT_EQ(single->Length(), 0.0f);

    Path* two = Path::Create(Vector3::Zero(), false, {{0, 0, 0}, {0, 0, 2}});
    EXPECT_FLOAT_EQ(two->GetSegmentLength(0), 2.0f);
    EXPECT_FLOAT_EQ(two->Length(), 2.0f);
    // A looped pair runs there and back.
    two->SetLooped(true);
    // Segment 1 exists only once the pair is looped; it leads from the last point back to the
    // first, so the total is 2 + 2.
    EXPECT_FLOAT_EQ(two->GetSegmentLength(1), 2.0f);
    EXPECT_FLOAT_EQ(two->Length(), 4.0f);

    // Evenly spaced points on a line: the spline is the line itself, at every resolution.
    Path* line =
        Path::Create(Vector3::Zero(), false, {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    // Five points give two segments, from x = 0 to x = 2. The outer points add no length, so the
    // total is 2 although the points span 4.
    line->SetResolution(7);
    EXPECT_NEAR(line->Length(), 2.0f, 1e-5f);
}

TEST_F(PathEditingTest, IncrementalUpkeepMatchesAFullRecomputation) {
    // In a loop an edit near one end of the list also reaches segments at the other end, which an
    // open path never shows.
    for (bool looped : {false, true}) {
        SCOPED_TRACE(looped ? "looped" : "open");
        Path* path = Path::Create();
        // Set while the path is empty, so the additions below pass through 1, 2, 3 and 4 points,
        // where the rule for counting segments changes.
        path->SetResolution(6).SetLooped(looped);
        for (std::int32_t i = 0; i < 9; ++i) {
            const float a = static_cast<float>(i) * 0.7f;
            // The radius grows and the height cycles through 0, 1 and 2, which keeps the shape
            // irregular, so a length kept under the wrong index is likely to show.
            path->AddPoint(std::cos(a) * (3.0f + static_cast<float>(i)), static_cast<float>(i % 3),
                           std::sin(a) * 2.0f);
            EXPECT_EQ(SegmentLengths(*path), FreshSegmentLengths(*path)) << "after adding point " << i;
        }
        // Each edit is compared at once, so a failure names the edit that caused it. Inserting at
        // 0 shifts the index of every existing point.
        path->InsertPoint(0, Vector3(9, 9, 9));
        EXPECT_EQ(SegmentLengths(*path), FreshSegmentLengths(*path)) << "insert at 0";
        path->InsertPoint(5, Vector3(-4, 1, 2));
        EXPECT_EQ(SegmentLengths(*path), FreshSegmentLengths(*path)) << "insert in the middle";
        // An index equal to the count is valid here and appends.
        path->InsertPoint(path->PointsCount(), Vector3(1, -5, 1));
        EXPECT_EQ(SegmentLengths(*path), FreshSegmentLengths(*path)) << "insert at the end";
        path->SetPoint(path->PointsCount() - 1, Vector3(7, 0, -3));
        EXPECT_EQ(SegmentLengths(*path), FreshSegmentLengths(*path)) << "set the last";
        // A point shapes each segment that uses it as an end or as a control point. With 12
        // points, point 1 affects segments 0 and 1 of the open path, but segments 11, 0, 1 and 2
        // of the looped one.
        path->SetPoint(1, Vector3(0, 6, 0));
        EXPECT_EQ(SegmentLengths(*path), FreshSegmentLengths(*path)) << "set the second";
        path->RemovePointAt(0);
        EXPECT_EQ(SegmentLengths(*path), FreshSegmentLengths(*path)) << "remove the first";
        path->RemovePointAt(path->PointsCount() - 1);
        EXPECT_EQ(SegmentLengths(*path), FreshSegmentLengths(*path)) << "remove the last";
        path->RemovePointAt(3);
        EXPECT_EQ(SegmentLengths(*path), FreshSegmentLengths(*path)) << "remove in the middle";

        float total = 0.0f;
        for (float length : SegmentLengths(*path)) {
            total += length;
        }
        // The total must agree with the sum of the parts after all these edits; EXPECT_FLOAT_EQ
        // leaves room for a different order of adding.
        EXPECT_FLOAT_EQ(path->Length(), total);

        // Draining from 9 points to none crosses the small counts again, this time downwards. The
        // last comparison is between two empty lists.
        while (path->PointsCount() > 0) {
            path->RemovePointAt(0);
            EXPECT_EQ(SegmentLengths(*path), FreshSegmentLengths(*path));
        }
        // Compared exactly, so an emptied path may not keep even a rounding remainder.
        EXPECT_EQ(path->Length(), 0.0f);
    }
}

TEST_F(PathEditingTest, ResolutionIsClampedAndStepFollows) {
    struct Case {
        std::int32_t requested;
        std::int32_t stored;
    };
    // The stored value stays within 1 to 100: -3 and 0 become 1, 150 becomes 100, and values
    // inside the range are kept.
    const Case cases[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {37, 37}, {100, 100}, {150, 100}};
    Path* path = Path::Create(Vector3::Zero(), false, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}});
    for (const Case& c : cases) {
        EXPECT_EQ(path->SetResolution(c.requested).Resolution(), c.stored) << c.requested;
    }
}

TEST_F(PathEditingTest, ClearPointsEmptiesThePath) {
    Path* path = Path::Create(Vector3::Zero(), false, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    path->ClearPoints();
    EXPECT_EQ(path->PointsCount(), 0);
    EXPECT_EQ(path->Length(), 0.0f);
    // The cleared path is used again: a length left over from the old points would push the new
    // total above 3.
    path->AddPoint(0, 0, 0);
    path->AddPoint(0, 3, 0);
    EXPECT_FLOAT_EQ(path->Length(), 3.0f);
}

TEST_F(PathEditingTest, FindsPointsWithinTheEngineTolerance) {
    Path* path = Path::Create(Vector3::Zero(), false, {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}});
    // Each coordinate is off by about 0.000004 and still matches, while 0.0001 on a single axis in
    // the next check is already too far.
    EXPECT_TRUE(path->ContainsPoint(1.000004f, 1.999996f, 3.000004f));
    EXPECT_FALSE(path->ContainsPoint(1.0001f, 2.0f, 3.0f));
    // Points 1 and 2 both match, and the first index is returned. A position that is not found
    // gives -1.
    EXPECT_EQ(path->IndexOfPoint(Vector3(1, 2, 3)), 1);
    EXPECT_EQ(path->IndexOfPoint(Vector3(5, 5, 5)), -1);

    // By Point both parts must match.
    const Point turned(Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0));
    EXPECT_FALSE(path->ContainsPoint(turned));
    // Given only a rotation, SetPoint leaves the position alone, so point 2 now equals turned
    // while point 1 still has the identity rotation.
    path->SetPoint(2, turned.Rotation());
    EXPECT_EQ(path->IndexOfPoint(turned), 2);

    // Removal by position ignores rotation and takes just the first match, so the turned point
    // moves from index 2 to 1.
    EXPECT_TRUE(path->RemovePoint(1, 2, 3));
    EXPECT_EQ(path->IndexOfPoint(Vector3(1, 2, 3)), 1); // the turned one is next
    EXPECT_TRUE(path->RemovePoint(turned));
    // With no match left, removal reports false and does not throw.
    EXPECT_FALSE(path->RemovePoint(Vector3(1, 2, 3)));
    EXPECT_EQ(path->PointsCount(), 1);
}

TEST_F(PathEditingTest, WorldSpaceEditingConvertsIntoThePathsSpace) {
    Path* path = Path::Create(Vector3(10, 0, 0));
    path->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));

    // Turned 90 degrees about y, the path's local -x points along world +z.
    path->AddPoint(Vector3(10, 0, 1), true);
    // Checked against the transform first, then by hand: (10, 0, 1) minus the pivot is (0, 0, 1),
    // and undoing the turn gives (-1, 0, 0).
    ExpectNear(path->Points()[0].Position(), path->GetTransform()->InverseTransformPoint(Vector3(10, 0, 1)));
    ExpectNear(path->Points()[0].Position(), Vector3(-1, 0, 0));

    // AddPoint converts only the position of a Point; SetPoint converts both.
    const Quaternion rotation = Quaternion::Euler(30, 0, 0);
    path->AddPoint(Point(Vector3(10, 1, 0), rotation), true);
    EXPECT_TRUE(path->Points()[1].Rotation() == rotation);
    path->SetPoint(1, rotation, true);
    // The inverse of the path's rotation stands on the left; swapping the factors would give
    // another rotation. The position set earlier must survive this call.
    EXPECT_TRUE(path->Points()[1].Rotation() == Quaternion::Inverse(Quaternion::Euler(0, 90, 0)) * rotation);
    ExpectNear(path->Points()[1].Position(), Vector3(0, 1, 0));

    EXPECT_TRUE(path->ContainsPoint(Vector3(10, 0, 1), true));
    // Read as local coordinates, (10, 0, 1) matches neither stored point, (-1, 0, 0) or (0, 1, 0).
    EXPECT_FALSE(path->ContainsPoint(Vector3(10, 0, 1), false));
}

TEST_F(PathEditingTest, IndexesOutsideTheListAreRefused) {
    Path* path = Path::Create(Vector3::Zero(), false, {{0, 0, 0}, {1, 0, 0}});
    // With two points, setting and removing accept 0 and 1 only. Inserting also accepts 2, the end
    // of the list, but not 3.
    EXPECT_THROW(path->SetPoint(2, Vector3::One()), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(path->SetPoint(-1, Quaternion::Identity()), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(path->RemovePointAt(2), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(path->InsertPoint(3, Vector3::One()), engine::ArgumentOutOfRangeException);
    EXPECT_NO_THROW(path->InsertPoint(2, Vector3::One()));
    // The refused calls changed nothing, so the count is the original 2 plus the one valid
    // insertion.
    EXPECT_EQ(path->PointsCount(), 3);
}

TEST_F(PathEditingTest, TextForms) {
    const Point point(Vector3(1, 2, 3));
    EXPECT_EQ(point.ToString(),
              "Point: {Position: (1.00, 2.00, 3.00), Rotation: (0.00000, 0.00000, 0.00000, 1.00000)}");
    Path* path = Path::Create(Vector3::Zero(), false, {{0, 0, 0}, {2, 0, 0}});
    // The direction is a unit vector towards the next point: the step of (2, 0, 0) prints as
    // (1.00, 0.00, 0.00).
    EXPECT_EQ(path->GetPointByIndex(0).ToString(),
              "PointData: {Position: (0.00, 0.00, 0.00), Rotation: (0.00000, 0.00000, 0.00000, 1.00000), "
              "Direction: (1.00, 0.00, 0.00)}");
}

TEST_F(PathEditingTest, LoadingFromContentRecomputesDerivedFields) {
    auto* object = engine::GameObject::Create("Authored");
    auto* path = object->AddComponent<Path>();
    // The resolution is deliberately beyond the upper limit, and three points leave out their
    // rotation.
    const engine::Json json = engine::Json::parse(R"({
        "_resolution": 250, "_looped": true,
        "_points": [{"_position": [0, 0, 0]}, {"_position": [4, 0, 0], "_rotation": {"euler": [0, 90, 0]}},
                    {"_position": [4, 0, 4]}, {"_position": [0, 0, 4]}]
    })");
    engine::ReadContext ctx("test.scene.json");
    // Reading the fields and the after-load step are separate calls. The clamped resolution,
    // segment count and lengths are checked only once both have run, in this order.
    engine::ReadFields(engine::TypeRegistry::Of<Path>(), path, json, ctx);
    ctx.RunAfterLoad();

    EXPECT_EQ(path->Resolution(), 100);
    EXPECT_EQ(path->SegmentsCount(), 4);
    EXPECT_TRUE(path->Points()[1].Rotation() == Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(SegmentLengths(*path), FreshSegmentLengths(*path));
    // The four corners form a square of side 4. Straight sides would measure 16, and the curve
    // bulges beyond them.
    EXPECT_GT(path->Length(), 16.0f);
}

} // namespace
