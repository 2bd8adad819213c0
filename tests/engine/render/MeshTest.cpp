// Meshes: the built-in shapes (sizes, closed winding that agrees with their normals), blend-shape
// evaluation and its use by skinned renderers, and the checks on authored meshes.
#include "engine/render/Mesh.h"

#include "engine/core/ContentError.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TempContent.h"
#include "support/TestHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

using ::testing::HasSubstr;

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    // The tolerance bounds the length of the difference vector, so it is a radius around the
    // expected point and not a limit for each component.
    if ((actual - expected).Magnitude() <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    // Both vectors go into the result, so a failing EXPECT_TRUE(Near(...)) shows the values and
    // not just that a condition was false.
    return ::testing::AssertionFailure() << actual.ToString(5) << " is not " << expected.ToString(5);
}

// Runs the same checks over a table of shapes. An ASSERT failure leaves the whole test, so the
// shapes after a failing one are not looked at; the trace tells which shape it was.
TEST(PrimitivesTest, ShapesHaveTheirSizesAndFaceOutwards) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
    };
    // Sizes are full extents and not half extents. A flat shape has a zero on the axis it lies
    // across: y for the plane, z for the quad.
    const Case cases[] = {
        {PrimitiveType::Cube, {1, 1, 1}},    {PrimitiveType::Sphere, {1, 1, 1}},
        {PrimitiveType::Capsule, {1, 2, 1}}, {PrimitiveType::Cylinder, {1, 2, 1}},
        {PrimitiveType::Plane, {10, 0, 10}}, {PrimitiveType::Quad, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Primitives::Name(c.type));
        const auto mesh = Primitives::Create(c.type);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->Name(), Primitives::Name(c.type));
        EXPECT_NO_THROW(mesh->Validate());
        // One normal for each vertex is also what lets the loop below index normals with vertex
        // indices.
        EXPECT_EQ(mesh->Normals().size(), mesh->Vertices().size());
        EXPECT_EQ(mesh->Uv().size(), mesh->Vertices().size());
        EXPECT_TRUE(Near(mesh->Bounds().Center(), Vector3::Zero()));
        EXPECT_TRUE(Near(mesh->Bounds().Size(), c.size, 1e-4f));

        // Every triangle is wound clockwise seen from the side its normals point to, and none is degenerate.
        const auto& v = mesh->Vertices();
        const auto& n = mesh->Normals();
        const auto& t = mesh->Triangles();
        // With an empty list the loop below would pass without having looked at a triangle.
        ASSERT_GT(t.size(), 0u);
        // Reads three indices per step, so it relies on the list length being a multiple of three.
        for (std::size_t i = 0; i < t.size(); i += 3) {
            const auto ia = static_cast<std::size_t>(t[i]);
            const auto ib = static_cast<std::size_t>(t[i + 1]);
            const auto ic = static_cast<std::size_t>(t[i + 2]);
            // The cross product points to the side the triangle is seen clockwise from: (0,0,0),
            // (0,1,0), (1,1,0) give (0, 0, -1). Its length is twice the area, so a sliver or a
            // repeated corner comes out near zero and fails the check below.
            const Vector3 face = Vector3::Cross(v[ib] - v[ia], v[ic] - v[ia]);
            ASSERT_GT(face.Magnitude(), 1e-7f) << "triangle " << i / 3;
            // Only the sign of the dot product counts, so the sum needs no normalising. On a
            // curved shape the vertex normals differ from the face direction; they merely have to
            // lie on the same side of it.
            const Vector3 normal = n[ia] + n[ib] + n[ic];
            ASSERT_GT(Vector3::Dot(face, normal), 0.0f) << "triangle " << i / 3;
        }
        // The dot product would also accept a normal of the wrong length, so unit length is
        // checked apart, for every vertex.
        for (const Vector3& normal : n) {
            ASSERT_NEAR(normal.Magnitude(), 1.0f, 1e-4f);
        }
    }
    EXPECT_EQ(Primitives::Create(PrimitiveType::None), nullptr);
}

TEST(PrimitivesTest, ObjectsShareOneMeshPerHost) {
    test::TestHost host;
    GameObject* cube = Primitives::CreatePrimitive(PrimitiveType::Cube);
    GameObject* other = Primitives::CreatePrimitive(PrimitiveType::Cube);
    EXPECT_EQ(cube->Name(), "Cube");
    const Mesh* mesh = cube->GetComponent<MeshFilter>()->SharedMesh();
    ASSERT_NE(mesh, nullptr);
    // The first mesh was read from one cube's filter and this one from the other cube's renderer.
    // Equal pointers show both that the mesh is shared and that a renderer takes it from its
    // filter.
    EXPECT_EQ(other->GetComponent<MeshRenderer>()->RenderedMesh(), mesh);
    // Six faces with four corners each: the 8 corners are repeated for the faces that meet there,
    // since each face needs its own normal.
    EXPECT_EQ(mesh->VertexCount(), 24);

    // A mesh set on the filter wins over its primitive.
    Mesh own("Own");
    cube->GetComponent<MeshFilter>()->SetSharedMesh(&own);
    EXPECT_EQ(cube->GetComponent<MeshRenderer>()->RenderedMesh(), &own);
}

TEST(MeshTest, RecalculatedNormalsFollowTheWinding) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    // Both triangles give the same direction: edges (0,1,0) and (1,1,0) cross to (0, 0, -1), and
    // so do (1,1,0) and (1,0,0). Vertices 0 and 2, which the triangles share, therefore get that
    // normal too.
    mesh.SetTriangles({0, 1, 2, 0, 2, 3}); // clockwise seen from -z
    mesh.RecalculateNormals();
    for (const Vector3& n : mesh.Normals()) {
        EXPECT_TRUE(Near(n, Vector3::Back()));
    }
}

// One vertex, a shape with two frames: +1 on x at weight 50, +3 at weight 100.
class BlendShapeTest : public ::testing::Test {
protected:
    // Smile moves only the first vertex, on x, and Blink only the second, on y, so their effects
    // can be told apart when both have a weight. The order of adding sets the indices: Smile is 0,
    // Blink is 1.
    BlendShapeTest() {
        mesh.SetName("Face");
        mesh.SetVertices({{0, 0, 0}, {0, 1, 0}});
        mesh.AddBlendShapeFrame("Smile", 50, {{1, 0, 0}, {0, 0, 0}});
        // A name already present adds a frame to that shape instead of making a new one.
        mesh.AddBlendShapeFrame("Smile", 100, {{3, 0, 0}, {0, 0, 0}});
        mesh.AddBlendShapeFrame("Blink", 100, {{0, 0, 0}, {0, -1, 0}});
    }

    Vector3 FirstVertexAt(float smile) const {
        std::vector<Vector3> vertices;
        std::vector<Vector3> normals;
        // Only shape 0 gets a weight. Blink is left out of the list and has no offset for vertex 0
        // anyway.
        const float weights[] = {smile};
        mesh.ApplyBlendShapes(weights, vertices, normals);
        return vertices[0];
    }

    Mesh mesh;
};

TEST_F(BlendShapeTest, WeightsBlendTheFrames) {
    struct Case {
        float weight;
        float x;
    };
    // Below the first frame the offset grows from zero: 25 is half of 50, so 0.5. Between frames
    // it is interpolated: 75 is midway from 1 to 3, so 2. Past the last frame that frame's offset
    // is scaled by the weight: 150 / 100 * 3 = 4.5, and not the 5 that carrying on the last slope
    // would give.
    const Case cases[] = {{0, 0}, {25, 0.5f}, {50, 1}, {75, 2}, {100, 3}, {150, 4.5f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(FirstVertexAt(c.weight).x, c.x, 1e-5f) << "weight " << c.weight;
    }
    EXPECT_EQ(mesh.BlendShapeCount(), 2);
    EXPECT_EQ(mesh.GetBlendShapeIndex("Blink"), 1);
    // An unknown name is an ordinary answer, -1, while an index past the end throws.
    EXPECT_EQ(mesh.GetBlendShapeIndex("Frown"), -1);
    EXPECT_EQ(mesh.GetBlendShapeFrameCount(0), 2);
    EXPECT_EQ(mesh.GetBlendShapeFrameWeight(0, 1), 100.0f);
    EXPECT_THROW(mesh.GetBlendShapeName(2), IndexOutOfRangeException);
}

TEST_F(BlendShapeTest, FramesMustFitTheMesh) {
    EXPECT_THROW(mesh.AddBlendShapeFrame("Smile", 80, {{1, 0, 0}, {0, 0, 0}}),
                 ArgumentException);                                                    // not above 100
    EXPECT_THROW(mesh.AddBlendShapeFrame("Wide", 100, {{1, 0, 0}}), ArgumentException); // one offset short
    // A rejected frame leaves nothing behind: the new name "Wide" did not become a third shape.
    EXPECT_EQ(mesh.BlendShapeCount(), 2);
}

TEST_F(BlendShapeTest, SkinnedRendererDrawsItsWeights) {
    test::TestHost host;
    auto* renderer = GameObject::Create("Head")->AddComponent<SkinnedMeshRenderer>();
    renderer->SetSharedMesh(&mesh);
    // Weights start at zero, so the vertices are first read undeformed.
    EXPECT_EQ(renderer->GetBlendShapeWeight(1), 0.0f);
    EXPECT_TRUE(Near(renderer->DeformedVertices()[1], {0, 1, 0}));

    renderer->SetBlendShapeWeight(1, 50);
    renderer->SetBlendShapeWeight(0, 100);
    EXPECT_EQ(renderer->GetBlendShapeWeight(1), 50.0f);
    // Smile at full weight adds 3 on x to the first vertex. Blink at 50 of 100 lowers the second
    // by half of its offset, from y = 1 to 0.5.
    EXPECT_TRUE(Near(renderer->DeformedVertices()[0], {3, 0, 0}));
    EXPECT_TRUE(Near(renderer->DeformedVertices()[1], {0, 0.5f, 0}));
    // Editing the mesh shows in the next read.
    mesh.SetVertices({{1, 0, 0}, {0, 2, 0}});
    // The new base x of 1 plus Smile's 3. The frames and the renderer's weights outlive the change
    // of vertices.
    EXPECT_TRUE(Near(renderer->DeformedVertices()[0], {4, 0, 0}));

    // Caught by hand because the message is checked too: it has to name the object and the mesh
    // along with the index.
    try {
        renderer->SetBlendShapeWeight(2, 10);
        FAIL() << "no error";
    } catch (const IndexOutOfRangeException& error) {
        EXPECT_THAT(error.what(),
                    HasSubstr("blend shape index 2 is out of range: renderer 'Head' has mesh 'Face'"));
    }
}

TEST(MeshFileTest, AuthoredListsAreChecked) {
    // The host comes first, because TempContent sets its root on the AssetDatabase that is current
    // when it is constructed.
    test::TestHost host;
    test::TempContent content;
    content.Write("meshes/Tri.asset.json",
                  R"({"$type": "engine.Mesh", "$guid": "0b5c2f1e-8d3a-4c1f-9e2b-7a6d5c4b3a21",
        "vertices": [[0, 0, 0], [0, 1, 0], [1, 0, 0]], "triangles": [0, 1, 2],
        "blendShapes": [{"name": "Lift", "frames": [{"weight": 100, "deltaVertices": [[0, 1, 0], [0, 1, 0], [0, 1, 0]]}]}]})");
    const Mesh& tri = AssetDatabase::Current().Load<Mesh>("meshes/Tri.asset.json");
    EXPECT_EQ(tri.TriangleCount(), 1);
    EXPECT_EQ(tri.GetBlendShapeName(0), "Lift");
    // The bounds cover the base vertices only; with Lift applied the top would reach y = 2.
    EXPECT_TRUE(Near(tri.Bounds().Size(), {1, 1, 0}));

    struct Case {
        const char* body;
        const char* message;
    };
    // Each body holds a single fault. In the second row the only valid index is 0, and the 1
    // stands at position 2 of the list.
    const Case cases[] = {
        {R"("vertices": [[0, 0, 0]], "normals": [[0, 0, 1], [0, 0, 1]])", "2 normals for 1 vertices"},
        {R"("vertices": [[0, 0, 0]], "triangles": [0, 0, 1])", "triangles[2] = 1 is outside the 1 vertices"},
        {R"("vertices": [[0, 0, 0]], "triangles": [0, 0])", "2 triangle indices is not a multiple of 3"},
        {R"("vertices": [[0, 0, 0]], "blendShapes": [{"name": "A", "frames": [{"deltaVertices": []}]}])",
         "blend shape 'A' frame 0 has 0 vertex offsets"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = "meshes/Bad" + std::to_string(n++) + ".asset.json";
        // The GUID text stops one digit short and the counter, already raised by the line above,
        // completes it: Bad0 ends in 3a31, Bad1 in 3a32. This keeps the GUIDs apart from each
        // other and from Tri's, but holds for single digits only.
        content.Write(
            path, std::string(R"({"$type": "engine.Mesh", "$guid": "0b5c2f1e-8d3a-4c1f-9e2b-7a6d5c4b3a3)") +
                      std::to_string(n) + "\", " + c.body + "}");
        try {
            AssetDatabase::Current().Load(path);
            // Records the failure and goes on, so the remaining rows still run.
            ADD_FAILURE() << "no error for " << c.body;
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), HasSubstr(path));
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
}

} // namespace
} // namespace engine
