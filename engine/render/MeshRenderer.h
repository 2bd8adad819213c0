// MeshRenderer: draws the mesh of the MeshFilter on its object with its materials.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshFilter;

class MeshRenderer : public Renderer {
public:
    MeshRenderer();
    ~MeshRenderer() override;

    // The MeshFilter's mesh; null without a MeshFilter.
    const Mesh* RenderedMesh() const override;

private:
    QV_REFLECT();

    // The filter found last: renderers are drawn every frame, and a component stays on its object.
    mutable Ref<const MeshFilter> filter_;
};

} // namespace engine
