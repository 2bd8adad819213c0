// RotationModule: turns a transform (or a rigid body, by physics moves) from its rotation at activation
// to target Euler angles, a live source's angles, or (relative) its start angles plus an offset.
#pragma once

#include "framework/tweening/TweenEnums.h"
#include "framework/tweening/modules/Aggregators.h"
#include "framework/tweening/modules/Space.h"
#include "framework/tweening/modules/TweenModule.h"

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"

namespace quorvel::Tweening::Runtime {

// Holds the settings, target references and start state of a rotation tween that can drive either
// a Transform or a Rigidbody, with _targetType recording which of the two applies. The base
// class's Activate binds the tween and calls OnActivate, after which progress arrives through
// OnUpdate.
class RotationModule final : public TweenModule<RotationModule> {
    QV_REFLECT();

public:
    // These constants serve both as the factories' default arguments and as the field
    // initializers, so a default-built module and one from Get with omitted arguments start from
    // the same values.
    static constexpr bool USE_SLERP = true;
    static constexpr bool RELATIVE_VALUES = false;
    static constexpr Space SPACE = Space::World;

    RotationModule() = default;

    static ModulePtr<RotationModule> Get(engine::Transform* target, RotationAggregator aggregator,
                                         Space spaceMode = SPACE, bool useSlerp = USE_SLERP,
                                         bool relativeValues = RELATIVE_VALUES);
    // The overloads differ only in the pointer type of the first argument, so a bare nullptr is
    // ambiguous and needs a typed pointer.
    static ModulePtr<RotationModule> Get(engine::Rigidbody* target, RotationAggregator aggregator,
                                         Space spaceMode = SPACE, bool useSlerp = USE_SLERP,
                                         bool relativeValues = RELATIVE_VALUES);

    bool RelativeValues() const override { return _relativeValues; }
    void OnUpdate(float tweenProgress) override;
    // The base Dispose hands a pooled instance back to its pool, so any work on this object's own
    // members belongs before that call.
    void Dispose() override;
    // Also runs when an instance returns to the pool, with the pool's default as the source, so a
    // new setting has to be copied here or it would leak into the next use.
    void CopyValuesTo(RotationModule& to) const override;

    TranslationTarget TargetType() const { return _targetType; }
    Space SpaceMode() const { return _spaceMode; }
    engine::Vector3 EulerAngles() const { return _eulerAngles; }
    bool UseSlerp() const { return _useSlerp; }
    engine::Transform* RotationSource() const { return _rotationSource.Get(); }
    engine::Transform* TransformTarget() const { return _transfromTarget.Get(); }
    engine::Rigidbody* RigidbodyTarget() const { return _rigidbodyTarget.Get(); }

protected:
    void OnActivate() override;

private:
    bool transfrom_validator() const { return _targetType == TranslationTarget::Node; }
    bool rigidbody_validator() const { return _targetType == TranslationTarget::Body; }

    // Settings.
    bool _relativeValues = RELATIVE_VALUES;
    TranslationTarget _targetType = TranslationTarget::Node;
    Space _spaceMode = SPACE;
    engine::Vector3 _eulerAngles;
    bool _useSlerp = USE_SLERP;
    // Bound from the blackboard.
    engine::Ref<engine::Transform> _rotationSource;
    engine::Ref<engine::Transform> _transfromTarget;
    engine::Ref<engine::Rigidbody> _rigidbodyTarget;
    // State.
    engine::Vector3 _fromEuler;
    engine::Quaternion _fromQuaternion;
    RotationAggregator _rotationAggregator;
    bool _rotationAggregatorDefined = false;
    engine::Quaternion _localToWorld;
};

} // namespace quorvel::Tweening::Runtime
