// MeshRenderer: draws the mesh of the MeshFilter on its object with its materials.
#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    MeshRenderer();
    ~MeshRenderer() override;

    // The MeshFilter's mesh; null without a MeshFilter.
    const Mesh* RenderedMesh() const override;

private:
    QV_REFLECT();
};

} // namespace engine
