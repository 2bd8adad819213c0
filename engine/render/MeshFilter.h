// MeshFilter: which mesh the MeshRenderer on the same object draws — a mesh asset, or one of the built-in
// shapes when no mesh is set.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace engine {

class MeshFilter : public Component {
public:
    MeshFilter();
    ~MeshFilter() override;

    // The mesh set, else the running Host's shared mesh of the primitive, else null.
    Mesh* SharedMesh() const;
    void SetSharedMesh(Mesh* mesh) { mesh_ = Ref<Mesh>(mesh); }

    PrimitiveType Primitive() const { return primitive_; }
    void SetPrimitive(PrimitiveType primitive) { primitive_ = primitive; }

private:
    QV_REFLECT();

    Ref<Mesh> mesh_;
    PrimitiveType primitive_ = PrimitiveType::None;
};

} // namespace engine
