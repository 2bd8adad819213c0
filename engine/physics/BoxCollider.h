// BoxCollider: a box of a given size around the collider's centre, in the object's local axes.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    // Full size along the local axes (default 1 × 1 × 1); negative components count as positive.
    Vector3 Size() const { return size_; }
    void SetSize(Vector3 size);

protected:
    void DescribeShape(ColliderShape& shape) const override;

private:
    QV_REFLECT();
    Vector3 size_ = Vector3::One();
};

} // namespace engine
