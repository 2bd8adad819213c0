// PositionModule: start values, the interpolated position and its write to a transform or rigid body.
#include "framework/tweening/modules/PositionModule.h"

#include "framework/tweening/modules/BindBlackboardFieldAttribute.h"
#include "framework/tweening/modules/ModuleTarget.h"

#include <utility>

// Moves a transform or rigid body from its position at activation towards a target position as the
// tween progresses. The registration exposes the settings and the blackboard bindings, the two
// target bindings each tied to a named condition. A Get factory or the bound fields configure the
// instance, OnActivate then captures the start position and settles the aggregator, and OnUpdate
// interpolates from that start and writes the result. OnActivate has to run before OnUpdate, which
// relies on the start position and parent matrix stored there.
QV_TYPE(quorvel::Tweening::Runtime::PositionModule, "quorvel.Tweening.Runtime.PositionModule")
    .Interface<quorvel::Tweening::Runtime::ITweenModule>()
    .Attribute(quorvel::Tweening::Runtime::TweenModuleConditions{{
        {"transfrom_validator",
         [](const void* m) { return static_cast<const Self*>(m)->transfrom_validator(); }},
        {"rigidbody_validator",
         [](const void* m) { return static_cast<const Self*>(m)->rigidbody_validator(); }},
    }})
    .Field("_relativeValues", &Self::_relativeValues)
    .Field("_targetType", &Self::_targetType)
    .Field("_axisConstraints", &Self::_axisConstraints)
    .Field("_spaceMode", &Self::_spaceMode)
    .Field("_vector", &Self::_vector)
    .Field("_useSlerp", &Self::_useSlerp)
    .Field("_positionSource", &Self::_positionSource)
    .Attribute(quorvel::Tweening::Runtime::BindBlackboardFieldAttribute{"positionSource"})
    .Field("_transfromTarget", &Self::_transfromTarget)
    .Attribute(quorvel::Tweening::Runtime::BindBlackboardFieldAttribute{"transformTarget",
                                                                        "transfrom_validator"})
    .Field("_rigidbodyTarget", &Self::_rigidbodyTarget)
    .Attribute(quorvel::Tweening::Runtime::BindBlackboardFieldAttribute{"rigidbodyTarget",
                                                                        "rigidbody_validator"});

namespace quorvel::Tweening::Runtime {

using engine::Vector3;

// Fills a module from GetInstance for a transform target. The aggregator is moved in and flagged
// as defined, so OnActivate leaves it alone and does not consult _vector or _positionSource.
ModulePtr<PositionModule> PositionModule::Get(engine::Transform* target, PositionAggregator aggregator,
                                              Space spaceMode, bool useSlerp, bool relativeValues,
                                              Axis constraints) {
    ModulePtr<PositionModule> module = GetInstance();
    module->_targetType = TranslationTarget::Node;
    module->_positionAggregator = std::move(aggregator);
    module->_positionAggregatorDefined = true;
    module->_spaceMode = spaceMode;
    module->_useSlerp = useSlerp;
    module->_relativeValues = relativeValues;
    module->_axisConstraints = constraints;
    module->_transfromTarget = target;
    // Cleared so that the module does not hold on to a body while it drives a transform.
    module->_rigidbodyTarget = nullptr;
    return module;
}

ModulePtr<PositionModule> PositionModule::Get(engine::Rigidbody* target, PositionAggregator aggregator,
                                              Space spaceMode, bool useSlerp, bool relativeValues) {
    ModulePtr<PositionModule> module = GetInstance();
    module->_targetType = TranslationTarget::Body;
    // Constraints have no effect on a body, because OnUpdate returns before it reaches them.
    module->_axisConstraints = Axis::None;
    module->_positionAggregator = std::move(aggregator);
    module->_positionAggregatorDefined = true;
    module->_spaceMode = spaceMode;
    module->_useSlerp = useSlerp;
    module->_relativeValues = relativeValues;
    // OnActivate reads the start position and the parent through the transform, so the body's own
    // transform is stored beside it. A null body gives a null transform, which makes OnActivate
    // throw through RequireTarget.
    module->_transfromTarget = target != nullptr ? target->GetTransform() : nullptr;
    module->_rigidbodyTarget = target;
    return module;
}

void PositionModule::OnActivate() {
    engine::Transform& target = RequireTarget(_transfromTarget, "PositionModule", "_transfromTarget");
    // Reset on each activation, so a body without a parent uses identity and not a matrix left
    // from an earlier run.
    _localToWorld = engine::Matrix4x4::Identity();
    _from = _spaceMode == Space::Self ? target.LocalPosition() : target.Position();
    // MovePosition is given world positions, so a body tweened in Self space needs its parent's
    // matrix. It is captured once here, and a parent that moves during the tween is not followed.
    if (_targetType == TranslationTarget::Body && target.Parent() != nullptr) {
        _localToWorld = target.Parent()->LocalToWorldMatrix();
    }
    // Without a factory aggregator the target comes from the settings: a bound source wins over
    // _vector. The flag stays false, so the next activation builds the aggregator again from the
    // settings of that time.
    if (!_positionAggregatorDefined) {
        _positionAggregator = _vector;
        if (engine::Transform* source = _positionSource.Get()) {
            _positionAggregator = _spaceMode == Space::Self ? PositionAggregator::FromTransformLocal(source)
                                                            : PositionAggregator::FromTransform(source);
        }
    }
}

void PositionModule::OnUpdate(float p) {
    // Asked for on each update and not stored at activation, so a target that changes during the
    // tween is followed.
    Vector3 to = _positionAggregator.Value();
    // A relative value is an offset from the start: with _from (1,0,0), value (0,2,0) and p 0.5,
    // the end is (1,2,0) and the straight-line result (1,1,0).
    if (_relativeValues) {
        to += _from;
    }
    // Progress is not clamped in either branch, so easing may overshoot: from x 0 to x 10, p 1.2
    // gives 12 on the straight line.
    const Vector3 v = _useSlerp ? Vector3::SlerpUnclamped(_from, to, p) : _from + (to - _from) * p;
    if (_targetType == TranslationTarget::Body) {
        engine::Rigidbody& body = RequireTarget(_rigidbodyTarget, "PositionModule", "_rigidbodyTarget");
        // In Self space v is relative to the parent: with an unrotated, unscaled parent at
        // (10,0,0), (1,2,0) becomes (11,2,0).
        body.MovePosition(_spaceMode == Space::Self ? _localToWorld.MultiplyPoint3x4(v) : v);
        return;
    }
    engine::Transform& target = RequireTarget(_transfromTarget, "PositionModule", "_transfromTarget");
    const bool local = _spaceMode == Space::Self;
    Vector3 written = v;
    // Flagged axes take the transform's present value, not the one at activation, so other code
    // can move them meanwhile. With Y flagged, current (0,5,0) and v (3,1,2), the position written
    // is (3,5,2). The axes are the parent's in Self space and the world's otherwise.
    if (_axisConstraints != Axis::None) {
        const Vector3 current = local ? target.LocalPosition() : target.Position();
        if (HasAxis(_axisConstraints, Axis::X)) {
            written.x = current.x;
        }
        if (HasAxis(_axisConstraints, Axis::Y)) {
            written.y = current.y;
        }
        if (HasAxis(_axisConstraints, Axis::Z)) {
            written.z = current.z;
        }
    }
    if (local) {
        target.SetLocalPosition(written);
    } else {
        target.SetPosition(written);
    }
}

void PositionModule::Dispose() {
    // A factory's aggregator is run-time state: the next user of this instance starts without one.
    _positionAggregator = PositionAggregator();
    _positionAggregatorDefined = false;
    // The base call comes last, after this class has dropped its own run-time state.
    TweenModule::Dispose();
}

// Copies the settings and targets. The start position and matrix are left out because OnActivate
// computes them for the receiving module.
void PositionModule::CopyValuesTo(PositionModule& to) const {
    to._targetType = _targetType;
    to._spaceMode = _spaceMode;
    to._vector = _vector;
    to._positionSource = _positionSource;
    to._useSlerp = _useSlerp;
    to._relativeValues = _relativeValues;
    to._axisConstraints = _axisConstraints;
    to._transfromTarget = _transfromTarget;
    to._rigidbodyTarget = _rigidbodyTarget;
}

} // namespace quorvel::Tweening::Runtime
