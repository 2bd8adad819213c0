// GlRenderer: draws the engine's render data (RenderList) with OpenGL 3.3 core, camera by camera in
// depth order, each into its pixel rectangle after the clear it asks for:
//   - meshes with a lit shader: the material's colour after property blocks (times vertex colours), the
//     ambient colour plus every directional light (up to 8) by the normal, and "_EmissionColor" added;
//     materials whose shader name contains "Unlit" skip the lighting. Opaque meshes first, then those with
//     alpha below 1, far to near, blended. Front faces run clockwise on screen (the engine's left-handed
//     winding); a mirroring transform flips that;
//   - particles as camera-facing soft discs (size = diameter), blended, not writing depth;
//   - world texts as glyph quads of the FontSet's atlas, facing the camera or lying in their object's
//     plane, blended.
// Meshes are uploaded once per mesh version (skinned renderers' deformed vertices every frame) and
// forgotten after a while unused.
#pragma once

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/FontSet.h"
#include "engine/backend/sdl/GlProgram.h"
#include "engine/backend/sdl/GlyphLayout.h"
#include "engine/render/RenderList.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class GlRenderer {
public:
    static constexpr int kMaxLights = 8;
    // Frames a mesh may go undrawn before its buffers are freed.
    static constexpr std::int64_t kEvictAfterFrames = 300;

    // Compiles the programs (engine::Exception with the driver's log when one fails).
    GlRenderer(GlyphLayout& layout, const FontSet& fonts);
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws every camera of `list` into the bound framebuffer (width x height pixels, which must match the
    // engine's screen) and counts the 3D part of `stats`. Without a camera the frame is cleared to black.
    void Render(const RenderList& list, int width, int height, FrameStats& stats);

    std::size_t CachedMeshes() const { return meshes_.size(); }

private:
    struct GpuMesh {
        gl::VertexArray vao;
        gl::Buffer vertices;
        gl::Buffer indices;
        GLsizei indexCount = 0;
        std::uint64_t version = 0;
        std::int64_t lastUsed = 0;
    };
    struct Vertex {
        float position[3];
        float normal[3];
        float color[4];
    };
    struct TextVertex {
        float position[3];
        float uv[2];
        float color[4];
    };

    GpuMesh* Upload(const MeshDraw& draw);
    void Fill(GpuMesh& gpu, const MeshDraw& draw);
    void DrawMeshes(const RenderList& list, const CameraView& view, FrameStats& stats);
    void DrawMesh(const MeshDraw& draw);
    void DrawParticles(const RenderList& list, const CameraView& view, FrameStats& stats);
    void DrawTexts(const RenderList& list, const CameraView& view, FrameStats& stats);
    void SetLights(const RenderList& list);

    GlyphLayout* layout_;
    const FontSet* fonts_;
    gl::Program meshProgram_;
    gl::Program particleProgram_;
    gl::Program textProgram_;
    struct {
        GLint model, viewProjection, normalMatrix, color, emission, ambient, lit, lightCount, lightDirection,
            lightColor;
    } meshUniforms_{};
    GLint particleViewProjection_ = -1;
    GLint particleRight_ = -1;
    GLint particleUp_ = -1;
    GLint textViewProjection_ = -1;
    GLint textAtlas_ = -1;

    std::unordered_map<std::int32_t, GpuMesh> meshes_;  // by mesh instance id
    std::unordered_map<std::int32_t, GpuMesh> skinned_; // by renderer instance id
    gl::VertexArray particleVao_;
    gl::Buffer particleBuffer_;
    gl::VertexArray textVao_;
    gl::Buffer textBuffer_;

    std::int64_t frame_ = 0;
    int emissionId_ = 0;
    std::vector<Vertex> vertexScratch_;
    std::vector<Vector3> normalScratch_;
    std::vector<const MeshDraw*> opaque_;
    std::vector<std::pair<float, const MeshDraw*>> blended_;
    std::vector<float> particleScratch_;
    std::vector<TextVertex> textScratch_;
    GlyphBlock block_;
};

} // namespace engine
