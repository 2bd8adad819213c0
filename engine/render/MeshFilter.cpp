// MeshFilter: the mesh a MeshRenderer draws.
#include "engine/render/MeshFilter.h"

// Supplies the mesh to draw: an assigned mesh wins over the primitive type, and the fallback goes
// through Primitives::Shared, which returns null for None.
QV_TYPE(engine::MeshFilter, "engine.MeshFilter")
    .Base<engine::Component>()
    .Module("engine")
    .Field("mesh", &Self::mesh_)
    .Field("primitive", &Self::primitive_);

namespace engine {

MeshFilter::MeshFilter() = default;

MeshFilter::~MeshFilter() = default;

Mesh* MeshFilter::SharedMesh() const {
    if (Mesh* mesh = mesh_.Get()) {
        return mesh;
    }
    return Primitives::Shared(primitive_);
}

} // namespace engine
