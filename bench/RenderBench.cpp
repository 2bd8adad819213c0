// Frame time of the SDL backend through the off-screen video driver (llvmpipe on a machine without a
// GPU): a whole frame — the engine's frame, the 3D pass, the canvas and gui painting, the copy to the
// window — for an empty scene (a camera only) and for 500 lit meshes with 2000 particles, at the default
// window size and at the phone's full size. glFinish makes each iteration wait for its pixels.
#include <epoxy/gl.h>

#include "engine/app/Screen.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/time/Host.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace engine;

void BuildCamera() {
    GameObject* eye = GameObject::Create("Main Camera");
    eye->SetTag(Camera::kMainCameraTag);
    eye->GetTransform()->SetPosition({0.0f, 6.0f, -30.0f});
    eye->GetTransform()->SetEulerAngles({10.0f, 0.0f, 0.0f});
    eye->AddComponent<Camera>();
    GameObject::Create("Sun")->AddComponent<Light>()->GetTransform()->SetEulerAngles({50.0f, -30.0f, 0.0f});
}

// 500 cubes and spheres in a 25 x 20 grid, each with its own colour through a property block, and a
// particle system holding 2000 live particles.
void BuildBusyScene() {
    for (int i = 0; i < 500; ++i) {
        GameObject* shape =
            Primitives::CreatePrimitive(i % 2 == 0 ? PrimitiveType::Cube : PrimitiveType::Sphere);
        shape->GetTransform()->SetPosition(
            {static_cast<float>(i % 25) * 1.6f - 19.2f, static_cast<float>(i / 25) * 1.2f - 4.0f, 0.0f});
        shape->GetTransform()->SetEulerAngles({static_cast<float>(i * 7), static_cast<float>(i * 13), 0.0f});
        MaterialPropertyBlock block;
        block.SetColor(
            "_Color", Color(static_cast<float>(i % 5) / 4.0f, 0.5f, 1.0f - static_cast<float>(i % 7) / 6.0f));
        shape->GetComponent<MeshRenderer>()->SetPropertyBlock(block);
    }
    GameObject* sparks = GameObject::Create("Sparks");
    sparks->GetTransform()->SetPosition({0.0f, 2.0f, -5.0f});
    auto* system = sparks->AddComponent<ParticleSystem>();
    system->SetPlayOnAwake(false);
    system->SetEmissionEnabled(false);
    system->SetMaxParticles(2000);
    system->SetShapeType(ParticleSystemShapeType::Sphere);
    system->SetShapeRadius(6.0f);
    system->SetStartSpeed(0.0f);
    system->SetStartSize(0.3f);
    system->SetStartLifetime(1.0e6f);
    system->SetGravityModifier(0.0f);
    system->SetStartColor(Color(1.0f, 0.8f, 0.2f, 0.8f));
    system->Emit(2000);
}

void RenderFrames(benchmark::State& state, bool busy) {
    SdlBackendOptions options;
    options.width = static_cast<int>(state.range(0));
    options.height = static_cast<int>(state.range(1));
    options.offscreen = true;
    options.vsync = false;
    options.frameCap = 0.0;
    options.audio = false;
    auto backend = std::make_unique<SdlBackend>(options);
    auto host = std::make_unique<Host>(Host::ClockKind::Virtual);
    backend->Attach(*host);
    BuildCamera();
    if (busy) {
        BuildBusyScene();
    }
    // Shaders, buffers and the atlas's first use are not what is measured.
    for (int i = 0; i < 3; ++i) {
        host->RunFrame();
        backend->EndFrame();
    }
    glFinish();
    for (auto _ : state) {
        host->RunFrame();
        backend->EndFrame();
        glFinish();
    }
    state.counters["meshes"] = static_cast<double>(backend->LastFrame().meshes);
    state.counters["particles"] = static_cast<double>(backend->LastFrame().particles);
    state.counters["triangles"] = static_cast<double>(backend->LastFrame().triangles);
    host->Shutdown();
    host.reset();
    backend.reset();
    Screen::Reset();
}

void BM_RenderEmptyScene(benchmark::State& state) {
    RenderFrames(state, false);
}
void BM_Render500MeshesAnd2000Particles(benchmark::State& state) {
    RenderFrames(state, true);
}

BENCHMARK(BM_RenderEmptyScene)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render500MeshesAnd2000Particles)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond);

} // namespace
