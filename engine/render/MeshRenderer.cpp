// MeshRenderer: a renderer of its object's MeshFilter.
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

// Finds the MeshFilter on its own object and hands on whatever mesh that filter resolves to at
// each call.
QV_TYPE(engine::MeshRenderer, "engine.MeshRenderer").Base<engine::Renderer>().Module("engine");

namespace engine {

MeshRenderer::MeshRenderer() = default;

MeshRenderer::~MeshRenderer() = default;

const Mesh* MeshRenderer::RenderedMesh() const {
    const MeshFilter* filter = filter_.Get();
    // A failed search is not final: the next call searches again, so a filter added later is
    // found.
    if (filter == nullptr) {
        filter = GetGameObject()->GetComponent<MeshFilter>();
        filter_ = filter;
    }
    return filter != nullptr ? filter->SharedMesh() : nullptr;
}

} // namespace engine
