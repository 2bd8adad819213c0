// CapsuleCollider: a cylinder with round caps along one local axis, around the collider's centre. The
// height runs end to end (caps included) and is never less than the diameter; under a non-uniform scale
// the axis's scale sets the height and the larger of the two others the radius.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    // Default 0.5.
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    // Default 2.
    float Height() const { return height_; }
    void SetHeight(float height);
    // The axis: 0 x, 1 y (default), 2 z. Throws ArgumentOutOfRangeException for other values.
    int Direction() const { return direction_; }
    void SetDirection(int direction);

    // Reports a loaded axis out of range (the capsule then stands along y).
    void OnWake() override;

protected:
    void DescribeShape(ColliderShape& shape) const override;

private:
    QV_REFLECT();
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace engine
