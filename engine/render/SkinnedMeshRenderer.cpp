// SkinnedMeshRenderer: blend-shape weights and the deformed geometry drawn from them.
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Errors.h"

// Keeps the deformed vertices and normals as a cache that is rebuilt on demand. The setters raise
// weightsVersion_, and the next call to DeformedVertices or DeformedNormals runs UpdateDeformed,
// which applies the blend shapes again only if the mesh, its version or the weights version
// differs from the last build.
QV_TYPE(engine::SkinnedMeshRenderer, "engine.SkinnedMeshRenderer")
    .Base<engine::Renderer>()
    .Module("engine")
    .Field("mesh", &Self::mesh_)
    .Field("blendShapeWeights", &Self::blendShapeWeights_);

namespace engine {

SkinnedMeshRenderer::SkinnedMeshRenderer() = default;

SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

void SkinnedMeshRenderer::SetSharedMesh(Mesh* mesh) {
    // The weights are kept when the mesh changes, so they apply by index to the new mesh's shapes.
    mesh_ = Ref<Mesh>(mesh);
    ++weightsVersion_;
}

int SkinnedMeshRenderer::BlendShapeCount() const {
    const Mesh* mesh = mesh_.Get();
    return mesh != nullptr ? mesh->BlendShapeCount() : 0;
}

void SkinnedMeshRenderer::CheckIndex(int index) const {
    if (index < 0 || index >= BlendShapeCount()) {
        const Mesh* mesh = mesh_.Get();
        throw IndexOutOfRangeException("blend shape index " + std::to_string(index) +
                                       " is out of range: renderer '" + Name() + "' has " +
                                       (mesh != nullptr
                                            ? "mesh '" + mesh->Name() + "' with " +
                                                  std::to_string(mesh->BlendShapeCount()) + " blend shapes"
                                            : std::string("no mesh")));
    }
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    CheckIndex(index);
    const auto i = static_cast<std::size_t>(index);
    return i < blendShapeWeights_.size() ? blendShapeWeights_[i] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    CheckIndex(index);
    const auto i = static_cast<std::size_t>(index);
    // The list grows only as far as needed: setting index 3 on an empty list stores 0, 0, 0 and
    // the weight.
    if (blendShapeWeights_.size() <= i) {
        blendShapeWeights_.resize(i + 1, 0.0f);
    }
    blendShapeWeights_[i] = weight;
    ++weightsVersion_;
}

void SkinnedMeshRenderer::UpdateDeformed() const {
    const Mesh* mesh = mesh_.Get();
    if (mesh == nullptr) {
        deformedVertices_.clear();
        deformedNormals_.clear();
        // Forgets which mesh the lists came from, so the emptied lists are not taken for its
        // current result.
        cachedMesh_ = 0;
        return;
    }
    // weightsVersion_ starts at 1 and cachedWeights_ at 0, so the first call with a mesh does not
    // match and builds the lists.
    if (cachedMesh_ == mesh->InstanceId() && cachedMeshVersion_ == mesh->Version() &&
        cachedWeights_ == weightsVersion_) {
        return;
    }
    mesh->ApplyBlendShapes(blendShapeWeights_, deformedVertices_, deformedNormals_);
    cachedMesh_ = mesh->InstanceId();
    cachedMeshVersion_ = mesh->Version();
    cachedWeights_ = weightsVersion_;
}

// The reference is to the cache itself, so a later rebuild changes what the caller sees through
// it.
const std::vector<Vector3>& SkinnedMeshRenderer::DeformedVertices() const {
    UpdateDeformed();
    return deformedVertices_;
}

const std::vector<Vector3>& SkinnedMeshRenderer::DeformedNormals() const {
    UpdateDeformed();
    return deformedNormals_;
}

} // namespace engine
