// SphereCollider: a ball around the collider's centre. Under a non-uniform scale the largest axis scale
// sets the radius.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    // Default 0.5; negative values count as positive.
    float Radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    void DescribeShape(ColliderShape& shape) const override;

private:
    QV_REFLECT();
    float radius_ = 0.5f;
};

} // namespace engine
