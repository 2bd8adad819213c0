// PositionModule: moves a transform (or a rigid body, by physics moves) from where it was at activation to
// a target position: a fixed vector, an offset from the start (relative), or a live source transform.
// Axes flagged in the constraints keep their current values (transform targets only).
#pragma once

#include "framework/tweening/TweenEnums.h"
#include "framework/tweening/modules/Aggregators.h"
#include "framework/tweening/modules/Space.h"
#include "framework/tweening/modules/TweenModule.h"

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"

namespace quorvel::Tweening::Runtime {

// Holds the settings, bound targets and run-time state of a position tween. The target type picks
// between a transform write and a physics move, and the space mode decides whether start, target
// and result are local or world positions. Settings are read at activation and during updates,
// while the state fields belong to one activation and are refilled by the next.
class PositionModule final : public TweenModule<PositionModule> {
    QV_REFLECT();

public:
    // These defaults serve both the factories' arguments and the field initialisers, so a module
    // configured through its fields starts out like one made with default arguments.
    static constexpr bool USE_SLERP = false;
    static constexpr bool RELATIVE_VALUES = false;
    static constexpr Space SPACE = Space::World;
    static constexpr Axis CONSTRAINTS = Axis::None;

    PositionModule() = default;

    static ModulePtr<PositionModule> Get(engine::Transform* target, PositionAggregator aggregator,
                                         Space spaceMode = SPACE, bool useSlerp = USE_SLERP,
                                         bool relativeValues = RELATIVE_VALUES,
                                         Axis constraints = CONSTRAINTS);
    // Takes no axis constraints, since they apply to transform targets only.
    static ModulePtr<PositionModule> Get(engine::Rigidbody* target, PositionAggregator aggregator,
                                         Space spaceMode = SPACE, bool useSlerp = USE_SLERP,
                                         bool relativeValues = RELATIVE_VALUES);

    bool RelativeValues() const override { return _relativeValues; }
    void OnUpdate(float tweenProgress) override;
    void Dispose() override;
    void CopyValuesTo(PositionModule& to) const override;

    TranslationTarget TargetType() const { return _targetType; }
    Axis AxisConstraints() const { return _axisConstraints; }
    Space SpaceMode() const { return _spaceMode; }
    engine::Vector3 Vector() const { return _vector; }
    bool UseSlerp() const { return _useSlerp; }
    engine::Transform* PositionSource() const { return _positionSource.Get(); }
    engine::Transform* TransformTarget() const { return _transfromTarget.Get(); }
    engine::Rigidbody* RigidbodyTarget() const { return _rigidbodyTarget.Get(); }
    // Meaningful only after activation; local or world according to SpaceMode().
    engine::Vector3 From() const { return _from; }

protected:
    void OnActivate() override;

private:
    // Registered under this exact name in QV_TYPE as the condition for binding _transfromTarget,
    // so a rename has to change the strings there too.
    bool transfrom_validator() const { return _targetType == TranslationTarget::Node; }
    bool rigidbody_validator() const { return _targetType == TranslationTarget::Body; }

    // Settings.
    bool _relativeValues = RELATIVE_VALUES;
    TranslationTarget _targetType = TranslationTarget::Node;
    Axis _axisConstraints = CONSTRAINTS;
    Space _spaceMode = SPACE;
    // Used when neither a factory aggregator nor _positionSource is present; an offset from the
    // start if _relativeValues is set.
    engine::Vector3 _vector;
    bool _useSlerp = USE_SLERP;
    // Bound from the blackboard.
    engine::Ref<engine::Transform> _positionSource;
    // Needed for body targets too, because OnActivate reads the start position and parent from it.
    engine::Ref<engine::Transform> _transfromTarget;
    engine::Ref<engine::Rigidbody> _rigidbodyTarget;
    // State.
    engine::Vector3 _from;
    PositionAggregator _positionAggregator;
    // True only when a factory supplied the aggregator; OnActivate then must not replace it.
    bool _positionAggregatorDefined = false;
    // Parent's matrix at activation, used only for a body in Self space; identity otherwise.
    engine::Matrix4x4 _localToWorld = engine::Matrix4x4::Identity();
};

} // namespace quorvel::Tweening::Runtime
