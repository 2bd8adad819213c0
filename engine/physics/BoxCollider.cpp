// BoxCollider: its size and its declaration.
#include "engine/physics/BoxCollider.h"

// Registers the size as a field and copies it into the shape the physics world builds; SetSize
// stores it and asks for a rebuild.
QV_TYPE(engine::BoxCollider, "engine.BoxCollider")
    .Base<engine::Collider>()
    .Module("engine")
    .Field("size", &Self::size_);

namespace engine {

void BoxCollider::SetSize(Vector3 size) {
    size_ = size;
    ShapeChanged();
}

void BoxCollider::DescribeShape(ColliderShape& shape) const {
    shape.kind = ColliderShape::Kind::Box;
    shape.size = size_;
}

} // namespace engine
