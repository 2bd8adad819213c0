// ScaleModule: scales a transform from its local scale at activation to a target scale (or, relative, by
// an added amount); axes flagged in the constraints keep their current values.
#pragma once

#include "framework/tweening/TweenEnums.h"
#include "framework/tweening/modules/Aggregators.h"
#include "framework/tweening/modules/TweenModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector3.h"

namespace quorvel::Tweening::Runtime {

class ScaleModule final : public TweenModule<ScaleModule> {
    QV_REFLECT();

public:
    static constexpr bool RELATIVE_VALUES = false;
    static constexpr Axis CONSTRAINTS = Axis::None;

    ScaleModule() = default;

    static ModulePtr<ScaleModule> Get(engine::Transform* target, ScaleAggregator scale,
                                      bool relativeValues = RELATIVE_VALUES, Axis constraints = CONSTRAINTS);
    static ModulePtr<ScaleModule> Get(engine::GameObject* target, ScaleAggregator scale,
                                      bool relativeValues = RELATIVE_VALUES, Axis constraints = CONSTRAINTS);

    bool RelativeValues() const override { return _relativeValues; }
    void OnUpdate(float tweenProgress) override;
    void CopyValuesTo(ScaleModule& to) const override;

    Axis AxisConstraints() const { return _axisConstraints; }
    engine::Vector3 Scale() const { return _scale; }
    engine::Transform* Target() const { return _target.Get(); }

protected:
    void OnActivate() override;

private:
    // Settings.
    bool _relativeValues = RELATIVE_VALUES;
    Axis _axisConstraints = CONSTRAINTS;
    engine::Vector3 _scale;
    // Bound from the blackboard.
    engine::Ref<engine::Transform> _target;
    // State.
    engine::Vector3 _from;
    engine::Vector3 _to;
};

} // namespace quorvel::Tweening::Runtime
