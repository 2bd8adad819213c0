// CapsuleCollider: radius, height, axis and its declaration.
#include "engine/physics/CapsuleCollider.h"

#include "engine/app/Log.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"

#include <string>

// Registers the capsule's dimensions as fields and copies them into the shape description. The
// setters store a value and then call ShapeChanged, so a collider held by the physics world is
// rebuilt at once.
QV_TYPE(engine::CapsuleCollider, "engine.CapsuleCollider")
    .Base<engine::Collider>()
    .Module("engine")
    .Field("radius", &Self::radius_)
    .Field("height", &Self::height_)
    .Field("direction", &Self::direction_);

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    // Checked before the store, so a rejected value leaves the old axis and shape in place.
    if (direction < 0 || direction > 2) {
        throw ArgumentOutOfRangeException(
            "capsule direction must be 0 (x), 1 (y) or 2 (z), not " + std::to_string(direction), "direction");
    }
    direction_ = direction;
    ShapeChanged();
}

// A loaded field does not pass through SetDirection, so the range is checked again here. The value
// is reported but kept; BuildShape replaces it with y.
void CapsuleCollider::OnWake() {
    if (direction_ < 0 || direction_ > 2) {
        Log::Error("CapsuleCollider on '" + GetGameObject()->Name() + "': direction " +
                   std::to_string(direction_) + " is not 0 (x), 1 (y) or 2 (z); the capsule stands along y");
    }
}

void CapsuleCollider::DescribeShape(ColliderShape& shape) const {
    shape.kind = ColliderShape::Kind::Capsule;
    shape.radius = radius_;
    shape.height = height_;
    shape.direction = direction_;
}

} // namespace engine
