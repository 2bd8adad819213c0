// GlRenderer: the 3D pass — mesh buffers, the lit, particle and world-text programs, and the per-camera
// draw loop.
#include "engine/backend/sdl/GlRenderer.h"

#include "engine/core/Object.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

namespace {

// Draws a frame's meshes, particles and world texts for each camera of a RenderList into the bound
// framebuffer. The constructor builds three programs, looks up their uniforms and sets up the
// particle and text vertex arrays, so a GL context must be current. Render clears the target, then
// per camera sets the viewport and runs DrawMeshes, DrawParticles and DrawTexts in that order,
// since meshes lay down the depth the other two test against. Mesh buffers are cached by Upload,
// filled by Fill and dropped after going undrawn for some frames. Scratch vectors are shared
// between calls to save allocations.
constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
}
)";

// uLightDirection is the way the light travels, hence the minus: light going (0, -1, 0) onto a
// normal (0, 1, 0) gives a dot of 1, full strength. Emission is added after the lighting, so it
// shows in the dark, and alpha is left unlit. The arrays hold 8 lights, so kMaxLights in SetLights
// has to agree with that size.
constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform int uLit;
uniform int uLightCount;
uniform vec3 uLightDirection[8];
uniform vec3 uLightColor[8];
void main() {
    vec4 base = uColor * vColor;
    vec3 rgb = base.rgb;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        vec3 light = uAmbient;
        for (int i = 0; i < uLightCount; ++i) {
            light += uLightColor[i] * max(dot(n, -uLightDirection[i]), 0.0);
        }
        rgb *= light;
    }
    fragColor = vec4(rgb + uEmission, base.a);
}
)";

// The attributes advance per instance and gl_VertexID picks the corner, in triangle-strip order.
// Corners lie at plus and minus 0.5, so iSize is the full side of the square: a size of 2 reaches
// 1 unit either way. vCorner is doubled to run from -1 to 1 for the fragment stage.
constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 iPosition;
layout(location = 1) in float iSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
const vec2 kCorners[4] = vec2[](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(-0.5, 0.5), vec2(0.5, 0.5));
void main() {
    vec2 corner = kCorners[gl_VertexID];
    vec3 position = iPosition + (uRight * corner.x + uUp * corner.y) * iSize;
    gl_Position = uViewProjection * vec4(position, 1.0);
    vCorner = corner * 2.0;
    vColor = iColor;
}
)";

// Cuts a soft disc from the square: opaque up to a radius of 0.55, fading to nothing at 1. The
// square's corners, at about 1.41, are discarded.
constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.55, 1.0, length(vCorner));
    if (edge <= 0.0) {
        discard;
    }
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

// There is no model matrix, because DrawTexts writes positions already in world space.
constexpr const char* kTextVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

constexpr const char* kTextFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uAtlas;
void main() {
    fragColor = vColor * texture(uAtlas, vUv);
}
)";

// Draws at or above this alpha go to the pass that writes depth. The small margin absorbs rounding
// in a nominal 1, while 254/255 (about 0.996) is still blended.
constexpr float kOpaqueAlpha = 0.999f;

// Records one float attribute in the bound vertex array, reading from the buffer bound to
// GL_ARRAY_BUFFER at that moment, so both must be bound first. A divisor of 1 advances it per
// instance, 0 per vertex.
void SetAttribute(GLuint index, GLint size, GLsizei stride, std::size_t offset, GLuint divisor = 0) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset)));
    glVertexAttribDivisor(index, divisor);
}

// The inverse transpose of the upper 3x3 (cofactors over the determinant), column-major; the determinant's
// sign tells whether the transform mirrors.
std::array<float, 9> NormalMatrix(const Matrix4x4& m, float& determinant) {
    const auto a = [&](int r, int c) { return m(r, c); };
    std::array<float, 9> cof{};
    // Column-major storage: row 0, column 1 lands at index 3, as glUniformMatrix3fv expects
    // without transposing.
    const auto set = [&](int r, int c, float value) { cof[static_cast<std::size_t>(c * 3 + r)] = value; };
    set(0, 0, a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1));
    set(0, 1, -(a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)));
    set(0, 2, a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
    set(1, 0, -(a(0, 1) * a(2, 2) - a(0, 2) * a(2, 1)));
    set(1, 1, a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0));
    set(1, 2, -(a(0, 0) * a(2, 1) - a(0, 1) * a(2, 0)));
    set(2, 0, a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1));
    set(2, 1, -(a(0, 0) * a(1, 2) - a(0, 2) * a(1, 0)));
    set(2, 2, a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0));
    // Expansion along the first row; indices 0, 3 and 6 hold that row's cofactors.
    determinant = a(0, 0) * cof[0] + a(0, 1) * cof[3] + a(0, 2) * cof[6];
    // A transform flattened to zero volume has no inverse; the result is then a zero matrix
    // instead of infinities.
    const float inverse = determinant != 0.0f ? 1.0f / determinant : 0.0f;
    for (float& value : cof) {
        value *= inverse;
    }
    return cof;
}

void ApplyViewport(const Rect& pixels) {
    const auto x = static_cast<GLint>(std::lround(pixels.XMin()));
    const auto y = static_cast<GLint>(std::lround(pixels.YMin()));
    // Both edges are rounded and then subtracted, so neighbouring views share an edge. Splitting
    // 801 pixels at 400.5 gives 401 and 400; rounding each width would give 401 twice and overlap.
    const auto w = static_cast<GLsizei>(std::lround(pixels.XMax())) - x;
    const auto h = static_cast<GLsizei>(std::lround(pixels.YMax())) - y;
    glViewport(x, y, std::max(w, 0), std::max(h, 0));
    // glClear ignores the viewport, so the scissor box is what confines a camera's clear to its
    // own rectangle.
    glScissor(x, y, std::max(w, 0), std::max(h, 0));
}

// Goes by the shader's name, case-sensitively. A draw without a material counts as lit.
bool IsUnlit(const Material* material) {
    return material != nullptr && material->ShaderName().find("Unlit") != std::string::npos;
}

} // namespace

GlRenderer::GlRenderer(GlyphLayout& layout, const FontSet& fonts)
    : layout_(&layout), fonts_(&fonts), meshProgram_("mesh", kMeshVertex, kMeshFragment),
      particleProgram_("particle", kParticleVertex, kParticleFragment),
      textProgram_("world text", kTextVertex, kTextFragment) {
    meshUniforms_.model = meshProgram_.Uniform("uModel");
    meshUniforms_.viewProjection = meshProgram_.Uniform("uViewProjection");
    meshUniforms_.normalMatrix = meshProgram_.Uniform("uNormalMatrix");
    meshUniforms_.color = meshProgram_.Uniform("uColor");
    meshUniforms_.emission = meshProgram_.Uniform("uEmission");
    meshUniforms_.ambient = meshProgram_.Uniform("uAmbient");
    meshUniforms_.lit = meshProgram_.Uniform("uLit");
    meshUniforms_.lightCount = meshProgram_.Uniform("uLightCount");
    meshUniforms_.lightDirection = meshProgram_.Uniform("uLightDirection");
    meshUniforms_.lightColor = meshProgram_.Uniform("uLightColor");
    particleViewProjection_ = particleProgram_.Uniform("uViewProjection");
    particleRight_ = particleProgram_.Uniform("uRight");
    particleUp_ = particleProgram_.Uniform("uUp");
    textViewProjection_ = textProgram_.Uniform("uViewProjection");
    textAtlas_ = textProgram_.Uniform("uAtlas");
    // Resolved once here, so DrawMesh does not look the name up per draw.
    emissionId_ = Shader::PropertyToID("_EmissionColor");

    particleVao_ = gl::VertexArray::Create();
    particleBuffer_ = gl::Buffer::Create();
    glBindVertexArray(particleVao_.Id());
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_.Id());
    // Eight floats per particle: position 3, size 1, colour 4. DrawParticles has to append them in
    // this same order.
    constexpr GLsizei particleStride = 8 * sizeof(float);
    SetAttribute(0, 3, particleStride, 0, 1);
    SetAttribute(1, 1, particleStride, 3 * sizeof(float), 1);
    SetAttribute(2, 4, particleStride, 4 * sizeof(float), 1);

    textVao_ = gl::VertexArray::Create();
    textBuffer_ = gl::Buffer::Create();
    glBindVertexArray(textVao_.Id());
    glBindBuffer(GL_ARRAY_BUFFER, textBuffer_.Id());
    SetAttribute(0, 3, sizeof(TextVertex), offsetof(TextVertex, position));
    SetAttribute(1, 2, sizeof(TextVertex), offsetof(TextVertex, uv));
    SetAttribute(2, 4, sizeof(TextVertex), offsetof(TextVertex, color));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlRenderer::Render(const RenderList& list, int width, int height, FrameStats& stats) {
    // Upload stamps entries with this number, and the eviction at the end of Render compares
    // against it.
    ++frame_;
    stats.cameras = list.cameras.size();
    // The first clear must cover the whole target, including areas no camera draws to.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    // glClear obeys the depth and colour masks, so both are opened before it.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glEnable(GL_SCISSOR_TEST);
    for (const CameraView& view : list.cameras) {
        ApplyViewport(view.pixelRect);
        // Clear flags other than these two keep the colour and depth already there, so the camera
        // draws over earlier ones.
        if (view.clearFlags == CameraClearFlags::SolidColor) {
            glClearColor(view.background.r, view.background.g, view.background.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (view.clearFlags == CameraClearFlags::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        DrawMeshes(list, view, stats);
        DrawParticles(list, view, stats);
        DrawTexts(list, view, stats);
    }

    // Leave the state the 2D pass starts from.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);

    // Buffers of meshes that have not been drawn for a while belong to meshes that are gone.
    const auto stale = [this](const auto& entry) {
        return frame_ - entry.second.lastUsed > kEvictAfterFrames;
    };
    // Erasing an entry deletes its GL objects through their handles. Something drawn this frame
    // has an age of 0 and stays.
    std::erase_if(meshes_, stale);
    std::erase_if(skinned_, stale);
}

// Sets uniforms on the program in use, so the mesh program must be bound first.
void GlRenderer::SetLights(const RenderList& list) {
    std::array<float, 3 * kMaxLights> directions{};
    std::array<float, 3 * kMaxLights> colors{};
    int count = 0;
    for (const LightView& light : list.lights) {
        // Lights past the limit are dropped in list order, not by brightness or distance.
        if (count == kMaxLights) {
            break;
        }
        const Vector3 direction = light.direction.Normalized();
        const auto at = static_cast<std::size_t>(count * 3);
        directions[at] = direction.x;
        directions[at + 1] = direction.y;
        directions[at + 2] = direction.z;
        // Intensity is folded into the colour: 0.5 at intensity 2 reaches the shader as 1.0.
        colors[at] = light.color.r * light.intensity;
        colors[at + 1] = light.color.g * light.intensity;
        colors[at + 2] = light.color.b * light.intensity;
        ++count;
    }
    glUniform1i(meshUniforms_.lightCount, count);
    // The full arrays are sent; unused entries are zero and the shader stops at uLightCount.
    glUniform3fv(meshUniforms_.lightDirection, kMaxLights, directions.data());
    glUniform3fv(meshUniforms_.lightColor, kMaxLights, colors.data());
    glUniform3f(meshUniforms_.ambient, list.ambient.r, list.ambient.g, list.ambient.b);
}

// Splits the visible draws by alpha, then draws the opaque ones with depth writes and the
// translucent ones over them, back to front.
void GlRenderer::DrawMeshes(const RenderList& list, const CameraView& view, FrameStats& stats) {
    opaque_.clear();
    blended_.clear();
    for (const MeshDraw& draw : list.meshes) {
        if (!view.Sees(draw.layer)) {
            continue;
        }
        if (draw.color.a >= kOpaqueAlpha) {
            opaque_.push_back(&draw);
        } else {
            const Vector3 position = draw.localToWorld.GetPosition();
            // Depth is taken at the object's origin, in view space. An object 10 units ahead has z
            // = -10 and one 2 units ahead -2, so ascending order draws the farther one first.
            const float depth = (view.view * Vector4(position.x, position.y, position.z, 1.0f)).z;
            blended_.emplace_back(depth, &draw);
        }
    }
    // Returns before touching GL state, so the later passes set what they need themselves.
    if (opaque_.empty() && blended_.empty()) {
        return;
    }
    // Farthest first (the view looks down -z).
    std::stable_sort(blended_.begin(), blended_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Batches of the same mesh share their buffer bindings.
    std::stable_sort(opaque_.begin(), opaque_.end(),
                     [](const MeshDraw* a, const MeshDraw* b) { return a->mesh < b->mesh; });

    // The matrix nearest the vector applies first: world to view, then view to clip.
    const Matrix4x4 viewProjection = view.projection * view.view;
    meshProgram_.Use();
    glUniformMatrix4fv(meshUniforms_.viewProjection, 1, GL_FALSE, viewProjection.Data());
    SetLights(list);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const MeshDraw* draw : opaque_) {
        DrawMesh(*draw);
        ++stats.meshes;
        stats.triangles += static_cast<std::size_t>(draw->mesh->TriangleCount());
    }
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.25 over
    // 1 gives 0.25 + 1 * 0.75 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent surfaces are still hidden by opaque ones but do not hide what is drawn after
    // them.
    glDepthMask(GL_FALSE);
    for (const auto& [depth, draw] : blended_) {
        DrawMesh(*draw);
        ++stats.meshes;
        stats.triangles += static_cast<std::size_t>(draw->mesh->TriangleCount());
    }
    // Restored because the next camera's depth clear would do nothing with the mask off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Expects the mesh program, its per-camera uniforms and the blend state to be set by DrawMeshes;
// sets just what varies per draw.
void GlRenderer::DrawMesh(const MeshDraw& draw) {
    GpuMesh* gpu = Upload(draw);
    if (gpu == nullptr || gpu->indexCount == 0) {
        return;
    }
    float determinant = 1.0f;
    const std::array<float, 9> normalMatrix = NormalMatrix(draw.localToWorld, determinant);
    // Front faces wind clockwise here. A mirroring transform, such as a scale of -1 on one axis,
    // reverses the winding, so the test flips with the determinant's sign to keep culling the
    // back.
    glFrontFace(determinant < 0.0f ? GL_CCW : GL_CW);
    glUniformMatrix4fv(meshUniforms_.model, 1, GL_FALSE, draw.localToWorld.Data());
    glUniformMatrix3fv(meshUniforms_.normalMatrix, 1, GL_FALSE, normalMatrix.data());
    glUniform4f(meshUniforms_.color, draw.color.r, draw.color.g, draw.color.b, draw.color.a);

    Color emission = Color::Black();
    if (draw.material != nullptr) {
        emission = draw.renderer->ResolvedColor(0, emissionId_);
    } else if (draw.renderer->HasPropertyBlock()) {
        MaterialPropertyBlock slot;
        MaterialPropertyBlock shared;
        // Slot 0 is asked for only when the renderer has a material slot.
        if (draw.renderer->MaterialCount() > 0) {
            draw.renderer->GetPropertyBlock(slot, 0);
        }
        draw.renderer->GetPropertyBlock(shared);
        if (slot.HasColor(emissionId_) || shared.HasColor(emissionId_)) {
            emission = draw.renderer->ResolvedColor(0, emissionId_);
        }
    }
    glUniform3f(meshUniforms_.emission, emission.r, emission.g, emission.b);
    glUniform1i(meshUniforms_.lit, IsUnlit(draw.material) ? 0 : 1);

    glBindVertexArray(gpu->vao.Id());
    // The null pointer is an offset of 0 into the index buffer the vertex array remembers.
    glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
}

// Finds or creates the GPU buffers for a draw and refills them when their contents are out of
// date. The returned pointer refers to a map entry, which Render may erase at the end of the
// frame.
GlRenderer::GpuMesh* GlRenderer::Upload(const MeshDraw& draw) {
    const Mesh& mesh = *draw.mesh;
    // A skinned renderer draws deformed vertices of its own, not the mesh's.
    const bool deformed = draw.vertices.data() != mesh.Vertices().data();
    // Deformed vertices are keyed by renderer, because two renderers can share one mesh in
    // different poses; plain meshes share one entry between their renderers.
    GpuMesh& gpu = deformed ? skinned_[draw.renderer->InstanceId()] : meshes_[mesh.InstanceId()];
    gpu.lastUsed = frame_;
    if (!gpu.vao) {
        gpu.vao = gl::VertexArray::Create();
        gpu.vertices = gl::Buffer::Create();
        gpu.indices = gl::Buffer::Create();
        glBindVertexArray(gpu.vao.Id());
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.Id());
        // The index buffer binding is part of the vertex array's state, so it is made while that
        // array is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.Id());
        SetAttribute(0, 3, sizeof(Vertex), offsetof(Vertex, position));
        SetAttribute(1, 3, sizeof(Vertex), offsetof(Vertex, normal));
        SetAttribute(2, 4, sizeof(Vertex), offsetof(Vertex, color));
        glBindVertexArray(0);
        gpu.version = 0;
    }
    // Deformed vertices can change without the mesh's version changing, so they are uploaded at
    // every draw, once per camera that sees them.
    if (deformed || gpu.version != mesh.Version()) {
        Fill(gpu, draw);
        gpu.version = mesh.Version();
    }
    return &gpu;
}

// Interleaves positions, normals and colours into one vertex buffer and uploads it with the
// indices. The normals, given or computed, must match the vertices in number before the copy loop.
void GlRenderer::Fill(GpuMesh& gpu, const MeshDraw& draw) {
    const Mesh& mesh = *draw.mesh;
    const std::span<const Vector3> vertices = draw.vertices;
    const std::vector<int>& triangles = mesh.Triangles();
    std::span<const Vector3> normals = draw.normals;
    if (normals.size() != vertices.size()) {
        // No normals given: area-weighted face normals, averaged per vertex (Cross(b - a, c - a) is outward).
        normalScratch_.assign(vertices.size(), Vector3());
        // Stops at the last complete triple, so one or two leftover indices add no face.
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            const auto a = static_cast<std::size_t>(triangles[i]);
            const auto b = static_cast<std::size_t>(triangles[i + 1]);
            const auto c = static_cast<std::size_t>(triangles[i + 2]);
            // Left unnormalised on purpose: its length is twice the triangle's area, so large
            // faces weigh more. Right-angled legs of 1 give a length of 1, legs of 2 give 4.
            const Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            normalScratch_[a] += face;
            normalScratch_[b] += face;
            normalScratch_[c] += face;
        }
        for (Vector3& normal : normalScratch_) {
            normal = normal.Normalized();
        }
        // The span now views normalScratch_, which must not be resized until the copy below is
        // done.
        normals = normalScratch_;
    }
    const std::vector<Color>& colors = mesh.Colors();
    // Colours count only when there is one per vertex; otherwise white leaves the draw's own
    // colour unchanged.
    const bool hasColors = colors.size() == vertices.size();
    vertexScratch_.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        Vertex& v = vertexScratch_[i];
        v.position[0] = vertices[i].x;
        v.position[1] = vertices[i].y;
        v.position[2] = vertices[i].z;
        v.normal[0] = normals[i].x;
        v.normal[1] = normals[i].y;
        v.normal[2] = normals[i].z;
        const Color color = hasColors ? colors[i] : Color::White();
        v.color[0] = color.r;
        v.color[1] = color.g;
        v.color[2] = color.b;
        v.color[3] = color.a;
    }
    // Must be bound before the index upload: GL_ELEMENT_ARRAY_BUFFER then means this mesh's index
    // buffer.
    glBindVertexArray(gpu.vao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.Id());
    // glBufferData replaces the storage, so the vertex count may differ from the last upload.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexScratch_.size() * sizeof(Vertex)),
                 vertexScratch_.data(), GL_STATIC_DRAW);
    // RenderList checked the indices against the vertices (Mesh::Validate).
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(int)),
                 triangles.data(), GL_STATIC_DRAW);
    // Counts indices, not triangles; zero makes DrawMesh skip the draw.
    gpu.indexCount = static_cast<GLsizei>(triangles.size());
    glBindVertexArray(0);
}

// Gathers the batches this camera sees into one instance buffer and draws them with a single call,
// blended in list order without a depth sort.
void GlRenderer::DrawParticles(const RenderList& list, const CameraView& view, FrameStats& stats) {
    particleScratch_.clear();
    for (const ParticleBatch& batch : list.particleBatches) {
        if (!view.Sees(batch.layer)) {
            continue;
        }
        for (std::size_t i = batch.first; i < batch.first + batch.count; ++i) {
            const ParticleVertex& p = list.particles[i];
            particleScratch_.insert(particleScratch_.end(), {p.position.x, p.position.y, p.position.z, p.size,
                                                             p.color.r, p.color.g, p.color.b, p.color.a});
        }
    }
    // Eight floats make a particle, so 24 floats are 3 instances.
    const auto count = static_cast<GLsizei>(particleScratch_.size() / 8);
    if (count == 0) {
        return;
    }
    stats.particles += static_cast<std::size_t>(count);
    const Matrix4x4 viewProjection = view.projection * view.view;
    // The first two columns of the camera-to-world matrix are the camera's right and up axes in
    // world space; spanning the squares along them turns them to face the camera.
    const Matrix4x4 cameraToWorld = view.view.Inverse();
    const Vector4 right = cameraToWorld.GetColumn(0);
    const Vector4 up = cameraToWorld.GetColumn(1);

    particleProgram_.Use();
    glUniformMatrix4fv(particleViewProjection_, 1, GL_FALSE, viewProjection.Data());
    glUniform3f(particleRight_, right.x, right.y, right.z);
    glUniform3f(particleUp_, up.x, up.y, up.z);
    glBindVertexArray(particleVao_.Id());
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleScratch_.size() * sizeof(float)),
                 particleScratch_.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    // The squares should show whichever way their strip winds.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Four strip vertices make one square, repeated per instance.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Lays out the visible texts afresh for each camera, since their rotation can depend on the view,
// and draws their glyphs as one list of world-space triangles.
void GlRenderer::DrawTexts(const RenderList& list, const CameraView& view, FrameStats& stats) {
    textScratch_.clear();
    for (const TextDraw& text : list.texts) {
        if (!view.Sees(text.layer)) {
            continue;
        }
        // Laid out at the atlas's own size around the anchor (box of zero size), then scaled so that one
        // line is `size` world units high.
        TextBox box;
        box.width = 0.0f;
        // With a zero-sized box the anchor places the text around the origin, which the transform
        // then moves to text.position.
        box.height = 0.0f;
        box.alignment = text.anchor;
        box.wrap = false;
        TextRunStyle style;
        style.size = static_cast<std::int32_t>(FontSet::kBakedSize);
        layout_->Layout(text.content, style, text.color, box, block_);
        // Texts that yield no glyphs are left out of the count as well.
        if (block_.glyphs.empty()) {
            continue;
        }
        ++stats.worldTexts;
        // World units per layout pixel. A line is kBakedSize * kLineHeight pixels high, so for a
        // size of 2 the factor brings that height to exactly 2 units.
        const float unit = text.size / (FontSet::kBakedSize * Text::kLineHeight);
        // The negative y scale turns the layout's downward y into the world's upward one. Scaling
        // to units comes first, then the text's own scale, rotation and position.
        const Matrix4x4 toWorld = Matrix4x4::TRS(text.position, text.RotationFor(view), text.scale) *
                                  Matrix4x4::Scale({unit, -unit, 1.0f});
        for (const GlyphQuad& glyph : block_.glyphs) {
            const Vector3 corners[4] = {toWorld.MultiplyPoint3x4({glyph.min.x, glyph.min.y, 0.0f}),
                                        toWorld.MultiplyPoint3x4({glyph.max.x, glyph.min.y, 0.0f}),
                                        toWorld.MultiplyPoint3x4({glyph.max.x, glyph.max.y, 0.0f}),
                                        toWorld.MultiplyPoint3x4({glyph.min.x, glyph.max.y, 0.0f})};
            // Listed in the same order as the corners above, so one index selects a matching
            // position and texture coordinate.
            const Vector2 uvs[4] = {
                glyph.uvMin, {glyph.uvMax.x, glyph.uvMin.y}, glyph.uvMax, {glyph.uvMin.x, glyph.uvMax.y}};
            // Two triangles share the diagonal from corner 0 to corner 2, six vertices per glyph.
            for (const int corner : {0, 1, 2, 0, 2, 3}) {
                const auto c = static_cast<std::size_t>(corner);
                textScratch_.push_back({{corners[c].x, corners[c].y, corners[c].z},
                                        {uvs[c].x, uvs[c].y},
                                        {glyph.color.r, glyph.color.g, glyph.color.b, glyph.color.a}});
            }
        }
    }
    if (textScratch_.empty()) {
        return;
    }
    const Matrix4x4 viewProjection = view.projection * view.view;
    textProgram_.Use();
    glUniformMatrix4fv(textViewProjection_, 1, GL_FALSE, viewProjection.Data());
    glUniform1i(textAtlas_, 0);
    glActiveTexture(GL_TEXTURE0);
    // The texture id holds the GL texture name, so it is converted back to a number. The atlas
    // must have been uploaded by now.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(fonts_->Texture())));
    glBindVertexArray(textVao_.Id());
    glBindBuffer(GL_ARRAY_BUFFER, textBuffer_.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(textScratch_.size() * sizeof(TextVertex)),
                 textScratch_.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    // Lets glyphs at exactly the stored depth pass, where GL_LESS would reject them.
    glDepthFunc(GL_LEQUAL);
    // Texts stay visible from behind, and the flipped y does not matter to the winding.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(textScratch_.size()));
    glDepthMask(GL_TRUE);
    // Put back because DrawParticles relies on the depth function without setting it.
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace engine
