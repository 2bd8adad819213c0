// RenderList: everything a backend draws for one frame, gathered from the running Host in one call —
// the enabled cameras (by depth) with their matrices, the lights and ambient colour, every active renderer
// with its world matrix, mesh (blend shapes applied) and resolved main colour, the live particles of every
// enabled particle system in world space, and the world texts. Reusing one list from frame to frame keeps
// its buffers.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldText.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Light;
class Material;
class Mesh;
class ParticleSystem;
class Renderer;

struct CameraView {
    const Camera* camera = nullptr;
    Matrix4x4 view;       // world to camera (looking down -z)
    Matrix4x4 projection; // camera to clip
    Rect pixelRect;       // where on the screen, in pixels from the bottom-left
    Color background;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    std::int32_t cullingMask = -1;

    bool Sees(std::int32_t layer) const { return camera != nullptr && camera->SeesLayer(layer); }
};

struct LightView {
    const Light* light = nullptr;
    Vector3 direction; // the way the light travels
    Color color;
    float intensity = 1.0f;
};

struct MeshDraw {
    const Renderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    Matrix4x4 localToWorld;
    // The positions and normals to draw (a skinned renderer's deformed ones), in the mesh's space; the
    // triangles, uv and colours are the mesh's.
    std::span<const Vector3> vertices;
    std::span<const Vector3> normals;
    // "_Color" of material slot 0 after property blocks.
    Color color;
    // Slot 0's material (an own instance when the renderer has one); null without one.
    const Material* material = nullptr;
    std::int32_t layer = 0;
};

struct ParticleVertex {
    Vector3 position; // world space
    float size = 1.0f;
    Color color;
};

// The particles of one system: particles[first … first + count).
struct ParticleBatch {
    const ParticleSystem* system = nullptr;
    std::size_t first = 0;
    std::size_t count = 0;
    std::int32_t layer = 0;
};

struct TextDraw {
    const WorldText* text = nullptr;
    Vector3 position;
    Vector3 scale; // the object's world scale
    std::string content;
    float size = 1.0f;
    Color color;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    std::int32_t layer = 0;

    // The rotation to draw with for a camera (see WorldText::DrawRotation).
    Quaternion RotationFor(const CameraView& view) const { return text->DrawRotation(view.camera); }
};

class RenderList {
public:
    // Replaces the contents with the running Host's current state (empty without a Host).
    void Collect();
    void Clear();

    std::vector<CameraView> cameras;
    std::vector<LightView> lights;
    Color ambient;
    std::vector<MeshDraw> meshes;
    std::vector<ParticleVertex> particles;
    std::vector<ParticleBatch> particleBatches;
    std::vector<TextDraw> texts;

private:
    bool Drawable(const Mesh& mesh);

    // Meshes checked so far: instance id to the version found valid (or invalid, with the flag).
    struct Checked {
        std::uint64_t version = 0;
        bool valid = false;
    };
    std::unordered_map<std::int32_t, Checked> checked_;
    // The mesh checked last and what was found.
    bool hasLast_ = false;
    std::int32_t lastId_ = 0;
    Checked last_;
    // Reused from frame to frame.
    std::vector<Renderer*> renderersScratch_;
    std::vector<WorldText*> textsScratch_;
};

} // namespace engine
