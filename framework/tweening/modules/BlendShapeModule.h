// BlendShapeModule: drives one blend-shape weight of a skinned mesh from its value at activation to a
// target weight in [0, 100]; the progress is clamped, so overshooting eases do not overshoot the weight.
#pragma once

#include "framework/tweening/modules/TweenModule.h"

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <cstdint>

namespace quorvel::Tweening::Runtime {

class BlendShapeModule final : public TweenModule<BlendShapeModule> {
    QV_REFLECT();

public:
    BlendShapeModule() = default;

    // The target value is clamped to [0, 100].
    static ModulePtr<BlendShapeModule> Get(engine::SkinnedMeshRenderer* target, std::int32_t shapeIndex,
                                           float targetValue);

    bool RelativeValues() const override { return false; }
    void OnUpdate(float tweenProgress) override;
    void CopyValuesTo(BlendShapeModule& to) const override;

    std::int32_t ShapeIndex() const { return _shapeIndex; }
    float TargetValue() const { return _targetValue; }
    engine::SkinnedMeshRenderer* Target() const { return _target.Get(); }

protected:
    void OnActivate() override;

private:
    // Settings.
    std::int32_t _shapeIndex = 0;
    float _targetValue = 0.0f;
    // Bound from the blackboard.
    engine::Ref<engine::SkinnedMeshRenderer> _target;
    // State.
    float _startValue = 0.0f;
};

} // namespace quorvel::Tweening::Runtime
