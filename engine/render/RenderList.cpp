// RenderList: gathering the frame's drawable state for a backend.
#include "engine/render/RenderList.h"

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <exception>

namespace engine {

// Takes a flat picture of the frame for a backend. Collect empties the lists with Clear, then
// copies cameras, lights, meshes, particles and texts out of the current registry and the particle
// systems, skipping what has nothing to show. Drawable filters the meshes and remembers its
// verdicts in checked_ and last_, which Clear leaves alone, so they carry over from one Collect to
// the next.
void RenderList::Clear() {
    cameras.clear();
    lights.clear();
    ambient = Color::Black();
    meshes.clear();
    particles.clear();
    particleBatches.clear();
    texts.clear();
}

bool RenderList::Drawable(const Mesh& mesh) {
    // Renderers in a row often share a mesh (primitives, a template's copies): no map lookup for those.
    if (hasLast_ && lastId_ == mesh.InstanceId() && last_.version == mesh.Version()) {
        return last_.valid;
    }
    Checked& entry = checked_[mesh.InstanceId()];
    if (entry.version != mesh.Version()) {
        // The version is stored before Validate can throw, so a failed check counts as done: a
        // broken mesh is logged once per version, not every frame, and is checked again after an
        // edit.
        entry.version = mesh.Version();
        try {
            mesh.Validate();
            entry.valid = true;
        } catch (const std::exception& error) {
            entry.valid = false;
            Log::Warning(std::string("not drawn: ") + error.what());
        }
    }
    hasLast_ = true;
    lastId_ = mesh.InstanceId();
    last_ = entry;
    return entry.valid;
}

void RenderList::Collect() {
    Clear();
    RenderRegistry* registry = RenderRegistry::TryCurrent();
    // Without a registry the lists stay empty and the ambient light black; particles are left out
    // as well, though they do not come from the registry.
    if (registry == nullptr) {
        return;
    }
    ambient = registry->ambientLight;

    for (const Camera* camera : registry->cameras.Snapshot()) {
        CameraView view;
        view.camera = camera;
        view.view = camera->WorldToCameraMatrix();
        view.projection = camera->ProjectionMatrix();
        view.pixelRect = camera->PixelRect();
        view.background = camera->BackgroundColor();
        view.clearFlags = camera->ClearFlags();
        view.cullingMask = camera->CullingMask();
        cameras.push_back(view);
    }
    // Lower depth comes first, and cameras of equal depth keep their snapshot order: depths 1, -1,
    // 1 become -1, then the two 1s as they were.
    std::stable_sort(cameras.begin(), cameras.end(), [](const CameraView& a, const CameraView& b) {
        return a.camera->Depth() < b.camera->Depth();
    });

    for (const Light* light : registry->lights.Snapshot()) {
        lights.push_back({light, light->Direction(), light->Color(), light->Intensity()});
    }

    registry->renderers.Snapshot(renderersScratch_);
    for (const Renderer* renderer : renderersScratch_) {
        const Mesh* mesh = renderer->RenderedMesh();
        // The order matters: null must be ruled out before the mesh is used, and an empty mesh is
        // dropped without validation or a warning.
        if (mesh == nullptr || mesh->VertexCount() == 0 || !Drawable(*mesh)) {
            continue;
        }
        MeshDraw draw;
        draw.renderer = renderer;
        draw.mesh = mesh;
        draw.localToWorld = renderer->GetTransform()->LocalToWorldMatrix();
        if (renderer->IsSkinned()) {
            // The cast has no run-time check, so IsSkinned may be true only for a
            // SkinnedMeshRenderer.
            const auto* skinned = static_cast<const SkinnedMeshRenderer*>(renderer);
            draw.vertices = skinned->DeformedVertices();
            draw.normals = skinned->DeformedNormals();
        } else {
            draw.vertices = mesh->Vertices();
            draw.normals = mesh->Normals();
        }
        draw.color = renderer->ResolvedColor();
        draw.material = renderer->SharedMaterial();
        draw.layer = renderer->GetGameObject()->Layer();
        meshes.push_back(draw);
    }

    for (const ParticleSystem* system : ParticleSystem::AllSystems()) {
        if (system->ParticleCount() == 0) {
            continue;
        }
        const Matrix4x4 toWorld = system->SimulationToWorld();
        ParticleBatch batch;
        batch.system = system;
        // Batches are ranges in the one particles list: systems of 30 and 20 particles give first
        // 0, count 30 and first 30, count 20.
        batch.first = particles.size();
        batch.layer = system->GetGameObject()->Layer();
        for (const Particle& particle : system->Particles()) {
            particles.push_back({toWorld.MultiplyPoint3x4(particle.position), system->ParticleSize(particle),
                                 system->ParticleColor(particle)});
        }
        batch.count = particles.size() - batch.first;
        particleBatches.push_back(batch);
    }

    registry->texts.Snapshot(textsScratch_);
    for (const WorldText* text : textsScratch_) {
        if (text->Text().empty()) {
            continue;
        }
        const Transform* transform = text->GetTransform();
        TextDraw draw;
        draw.text = text;
        // Position and scale are taken from the transform, but no rotation.
        draw.position = transform->Position();
        draw.scale = transform->LossyScale();
        draw.content = text->Text();
        draw.size = text->Size();
        draw.color = text->Color();
        draw.anchor = text->Anchor();
        draw.layer = text->GetGameObject()->Layer();
        texts.push_back(std::move(draw));
    }
}

} // namespace engine
