// SkinnedMeshRenderer: draws its own mesh deformed by blend-shape weights (one weight per blend shape of
// the mesh, usually 0 … 100). The deformed vertices are worked out when asked for and kept until a weight
// or the mesh changes.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace engine {

class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer();
    ~SkinnedMeshRenderer() override;

    Mesh* SharedMesh() const { return mesh_.Get(); }
    void SetSharedMesh(Mesh* mesh);
    const Mesh* RenderedMesh() const override { return mesh_.Get(); }
    bool IsSkinned() const override { return true; }

    // The mesh's blend-shape count (0 without a mesh).
    int BlendShapeCount() const;
    // Throw IndexOutOfRangeException for an index outside the mesh's blend shapes. Weights not set read 0.
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);

    // The mesh's vertices and normals with the weights applied (empty without a mesh).
    const std::vector<Vector3>& DeformedVertices() const;
    const std::vector<Vector3>& DeformedNormals() const;

private:
    QV_REFLECT();

    void CheckIndex(int index) const;
    void UpdateDeformed() const;

    Ref<Mesh> mesh_;
    std::vector<float> blendShapeWeights_;

    std::uint64_t weightsVersion_ = 1;
    mutable std::vector<Vector3> deformedVertices_;
    mutable std::vector<Vector3> deformedNormals_;
    // What the deformed lists were made from: mesh instance id, mesh version, weights version.
    mutable std::int32_t cachedMesh_ = 0;
    mutable std::uint64_t cachedMeshVersion_ = 0;
    mutable std::uint64_t cachedWeights_ = 0;
};

} // namespace engine
