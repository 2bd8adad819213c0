// SphereCollider: its radius and its declaration.
#include "engine/physics/SphereCollider.h"

// Keeps a ball's radius, calls ShapeChanged whenever it is set, and copies it, sign included, into
// the description the collider base works from.
QV_TYPE(engine::SphereCollider, "engine.SphereCollider")
    .Base<engine::Collider>()
    .Module("engine")
    .Field("radius", &Self::radius_);

namespace engine {

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void SphereCollider::DescribeShape(ColliderShape& shape) const {
    shape.kind = ColliderShape::Kind::Sphere;
    shape.radius = radius_;
}

} // namespace engine
