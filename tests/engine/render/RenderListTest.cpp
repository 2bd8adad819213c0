// RenderList: what a backend gets for a frame — cameras by depth, lights and ambient, only the active
// renderers with their world matrices, deformed vertices and resolved colours, particles in world space,
// and world texts with their facing rotation.
#include "engine/render/RenderList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Adds nothing to EngineTest but the suite name. The tests here create objects directly and make
// no host of their own.
class RenderListTest : public test::EngineTest {};

// Sets up five renderers of which two should be drawn: the cube and the skinned head. The other
// three are each left out for a different reason: an inactive object, a disabled component and no
// mesh.
TEST_F(RenderListTest, GathersActiveRenderersWithMatricesAndColours) {
    GameObject* cube = Primitives::CreatePrimitive(PrimitiveType::Cube);
    cube->GetTransform()->SetPosition({1, 2, 3});
    cube->SetLayer(5);
    MaterialPropertyBlock block;
    // The draw's colour is expected to be this one, so a property block has the last word on it.
    block.SetColor("_Color", Color::Green());
    cube->GetComponent<MeshRenderer>()->SetPropertyBlock(block);
    GameObject* hidden = Primitives::CreatePrimitive(PrimitiveType::Sphere);
    hidden->SetActive(false);
    GameObject* disabled = Primitives::CreatePrimitive(PrimitiveType::Plane);
    disabled->GetComponent<MeshRenderer>()->SetEnabled(false);
    GameObject::Create("No mesh")->AddComponent<MeshRenderer>();

    Mesh face("Face");
    face.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    face.SetTriangles({0, 1, 2});
    face.AddBlendShapeFrame("Up", 100, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    auto* skinned = GameObject::Create("Head")->AddComponent<SkinnedMeshRenderer>();
    skinned->SetSharedMesh(&face);
    // Half of the frame's weight of 100, so each vertex should rise by 0.5.
    skinned->SetBlendShapeWeight(0, 50);

    RenderList list;
    list.Collect();
    ASSERT_EQ(list.meshes.size(), 2u);
    // Refers into list.meshes, which the next Collect fills again, so it must not be used after
    // that call.
    const MeshDraw& drawn = list.meshes[0];
    EXPECT_EQ(drawn.renderer, cube->GetComponent<MeshRenderer>());
    EXPECT_EQ(drawn.mesh, Primitives::Shared(PrimitiveType::Cube));
    EXPECT_EQ(drawn.localToWorld.GetPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(drawn.color, Color::Green());
    EXPECT_EQ(drawn.layer, 5);
    // Vertices are filled in for a plain mesh as well, so a reader of the list need not tell the
    // two kinds of renderer apart.
    EXPECT_EQ(drawn.vertices.size(), 24u);
    EXPECT_EQ(list.meshes[1].vertices[0], Vector3(0, 0.5f, 0));

    hidden->SetActive(true);
    list.Collect();
    // Collect replaces the earlier contents; appending would give 2 + 3 = 5. The sphere has
    // joined, while the plane and the renderer without a mesh stay out.
    EXPECT_EQ(list.meshes.size(), 3u);
}

TEST_F(RenderListTest, CamerasByDepthWithLightsAndAmbient) {
    auto* world = GameObject::Create("World")->AddComponent<Camera>();
    auto* ui = GameObject::Create("UI")->AddComponent<Camera>();
    ui->SetDepth(10);
    ui->SetClearFlags(CameraClearFlags::Depth);
    world->SetDepth(-1);
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    // A quarter turn about x takes the forward axis, +z, to -y, which is the direction expected of
    // the light below.
    sun->GetTransform()->SetRotation(Quaternion::Euler(90, 0, 0)); // pointing down
    sun->SetIntensity(0.8f);
    // Ambient light is a global setting and belongs to no object in the scene.
    RenderSettings::SetAmbientLight(Color::Gray());

    RenderList list;
    list.Collect();
    ASSERT_EQ(list.cameras.size(), 2u);
    EXPECT_EQ(list.cameras[0].camera, world);
    EXPECT_EQ(list.cameras[1].camera, ui);
    EXPECT_EQ(list.cameras[1].clearFlags, CameraClearFlags::Depth);
    // Neither camera is given a viewport of its own, so the rectangle is the full 1080 by 1920
    // pixels.
    EXPECT_EQ(list.cameras[0].pixelRect, Rect(0, 0, 1080, 1920));
    EXPECT_EQ(list.cameras[0].projection, world->ProjectionMatrix());
    ASSERT_EQ(list.lights.size(), 1u);
    EXPECT_EQ(list.lights[0].direction, Vector3::Down());
    EXPECT_FLOAT_EQ(list.lights[0].intensity, 0.8f);
    EXPECT_EQ(list.ambient, Color::Gray());
}

TEST_F(RenderListTest, ParticlesInWorldSpaceAndTextsFacingTheCamera) {
    GameObject* effect = GameObject::Create("Effect");
    effect->GetTransform()->SetPosition({0, 10, 0});
    auto* particles = effect->AddComponent<ParticleSystem>();
    // Without a shape and without speed the particles stay at the emitter's origin, so their world
    // position is exactly that of the object.
    particles->SetShapeEnabled(false);
    particles->SetStartSpeed(0.0f);
    particles->SetStartColor(Color::Red());
    particles->Emit(3);

    auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    // Turned away from identity on purpose: otherwise the two rotation checks at the end could not
    // tell a facing text from a fixed one.
    camera->GetTransform()->SetRotation(Quaternion::Euler(0, 30, 0));
    GameObject* label = GameObject::Create("Label");
    label->GetTransform()->SetPosition({4, 0, 0});
    auto* text = label->AddComponent<WorldText>();
    text->SetText("3th");
    label->AddComponent<WorldText>(); // empty: nothing to draw

    RenderList list;
    list.Collect();
    ASSERT_EQ(list.particleBatches.size(), 1u);
    EXPECT_EQ(list.particleBatches[0].count, 3u);
    // Batches hold counts, while the particles themselves lie in one list for the whole frame.
    ASSERT_EQ(list.particles.size(), 3u);
    EXPECT_EQ(list.particles[0].position, Vector3(0, 10, 0));
    EXPECT_EQ(list.particles[0].color, Color::Red());

    ASSERT_EQ(list.texts.size(), 1u);
    EXPECT_EQ(list.texts[0].content, "3th");
    EXPECT_EQ(list.texts[0].position, Vector3(4, 0, 0));
    EXPECT_EQ(list.texts[0].RotationFor(list.cameras[0]), camera->GetTransform()->Rotation());
    // Changed after Collect and not collected again, yet the next check sees it: RotationFor
    // follows the component's current setting. The label was never rotated, so its own rotation is
    // the identity.
    text->SetFaceCamera(false);
    EXPECT_EQ(list.texts[0].RotationFor(list.cameras[0]), Quaternion::Identity());
}

} // namespace
} // namespace engine
