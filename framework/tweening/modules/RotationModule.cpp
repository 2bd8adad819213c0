// RotationModule: start rotations, the interpolated rotation and its write to a transform or rigid body.
#include "framework/tweening/modules/RotationModule.h"

#include "framework/tweening/modules/BindBlackboardFieldAttribute.h"
#include "framework/tweening/modules/ModuleTarget.h"

#include <utility>

// Turns a transform or rigid body from its rotation at activation towards a target rotation.
// OnActivate stores the start either as Euler angles, for relative tweens, or as a quaternion, for
// absolute ones, and OnUpdate interpolates in that same form. The target comes from the factory's
// aggregator or, failing that, from the bound source or the Euler angle setting. OnActivate must
// run before OnUpdate, and _relativeValues must not change between them, since only the matching
// start value is refreshed.
QV_TYPE(quorvel::Tweening::Runtime::RotationModule, "quorvel.Tweening.Runtime.RotationModule")
    .Interface<quorvel::Tweening::Runtime::ITweenModule>()
    .Attribute(quorvel::Tweening::Runtime::TweenModuleConditions{{
        {"transfrom_validator",
         [](const void* m) { return static_cast<const Self*>(m)->transfrom_validator(); }},
        {"rigidbody_validator",
         [](const void* m) { return static_cast<const Self*>(m)->rigidbody_validator(); }},
    }})
    .Field("_relativeValues", &Self::_relativeValues)
    .Field("_targetType", &Self::_targetType)
    .Field("_spaceMode", &Self::_spaceMode)
    .Field("_eulerAngles", &Self::_eulerAngles)
    .Field("_useSlerp", &Self::_useSlerp)
    .Field("_rotationSource", &Self::_rotationSource)
    .Attribute(quorvel::Tweening::Runtime::BindBlackboardFieldAttribute{"rotationSource"})
    .Field("_transfromTarget", &Self::_transfromTarget)
    .Attribute(quorvel::Tweening::Runtime::BindBlackboardFieldAttribute{"transformTarget",
                                                                        "transfrom_validator"})
    .Field("_rigidbodyTarget", &Self::_rigidbodyTarget)
    .Attribute(quorvel::Tweening::Runtime::BindBlackboardFieldAttribute{"rigidbodyTarget",
                                                                        "rigidbody_validator"});

namespace quorvel::Tweening::Runtime {

using engine::Quaternion;
using engine::Vector3;

// Sets up a module for a transform target. Marking the aggregator as defined stops OnActivate from
// building one out of _eulerAngles or _rotationSource.
ModulePtr<RotationModule> RotationModule::Get(engine::Transform* target, RotationAggregator aggregator,
                                              Space spaceMode, bool useSlerp, bool relativeValues) {
    ModulePtr<RotationModule> module = GetInstance();
    module->_targetType = TranslationTarget::Node;
    module->_rotationAggregator = std::move(aggregator);
    module->_rotationAggregatorDefined = true;
    module->_spaceMode = spaceMode;
    module->_useSlerp = useSlerp;
    module->_relativeValues = relativeValues;
    module->_transfromTarget = target;
    module->_rigidbodyTarget = nullptr;
    return module;
}

ModulePtr<RotationModule> RotationModule::Get(engine::Rigidbody* target, RotationAggregator aggregator,
                                              Space spaceMode, bool useSlerp, bool relativeValues) {
    ModulePtr<RotationModule> module = GetInstance();
    module->_targetType = TranslationTarget::Body;
    module->_rotationAggregator = std::move(aggregator);
    module->_rotationAggregatorDefined = true;
    module->_spaceMode = spaceMode;
    module->_useSlerp = useSlerp;
    module->_relativeValues = relativeValues;
    // The start rotation and the parent are read through the transform, so it is taken from the
    // body. With a null body it is null as well, and OnActivate throws.
    module->_transfromTarget = target != nullptr ? target->GetTransform() : nullptr;
    module->_rigidbodyTarget = target;
    return module;
}

void RotationModule::OnActivate() {
    engine::Transform& target = RequireTarget(_transfromTarget, "RotationModule", "_transfromTarget");
    const bool local = _spaceMode == Space::Self;
    engine::Transform* source = _rotationSource.Get();
    // A bound source takes precedence over the angles in the settings, read in the same space as
    // the tween.
    if (source != nullptr) {
        _eulerAngles = local ? source->LocalEulerAngles() : source->EulerAngles();
    }
    // Only the start value that OnUpdate will use is captured; the other may still hold data from
    // an earlier activation.
    if (_relativeValues) {
        _fromEuler = local ? target.LocalEulerAngles() : target.EulerAngles();
    } else {
        _fromQuaternion = local ? target.LocalRotation() : target.Rotation();
    }
    // The parent's world rotation at activation, used in OnUpdate only for a body in Self space.
    // Without a parent, local and world rotation agree, so identity fits.
    _localToWorld = target.Parent() != nullptr ? target.Parent()->Rotation() : Quaternion::Identity();
    // Runs on each activation of a module configured through its fields. The plain angles are the
    // fallback, replaced by a source-backed aggregator in the tween's space if a source is bound.
    if (!_rotationAggregatorDefined) {
        _rotationAggregator = _eulerAngles;
        if (source != nullptr) {
            _rotationAggregator = local ? RotationAggregator::FromTransformLocal(source)
                                        : RotationAggregator::FromTransform(source);
        }
    }
}

void RotationModule::OnUpdate(float p) {
    Quaternion result;
    if (_relativeValues) {
        // Relative turns are added and interpolated as angles, so turns of 180 degrees and more
        // survive. From (0,30,0) with offset (0,360,0), p 0.5 gives (0,210,0) without slerp,
        // whereas as quaternions start and end would be the same orientation and nothing would
        // turn.
        const Vector3 to = _fromEuler + _rotationAggregator.VectorValue();
        const Vector3 euler = _useSlerp ? Vector3::SlerpUnclamped(_fromEuler, to, p)
                                        : Vector3::LerpUnclamped(_fromEuler, to, p);
        result = Quaternion::Euler(euler);
    } else {
        // Absolute tweens interpolate between orientations, which avoids the jumps of Euler angles
        // at their wrap-around. Both variants are unclamped, so progress beyond 0 to 1 overshoots.
        const Quaternion to = _rotationAggregator.QuaternionValue();
        result = _useSlerp ? Quaternion::SlerpUnclamped(_fromQuaternion, to, p)
                           : Quaternion::LerpUnclamped(_fromQuaternion, to, p);
    }
    const bool local = _spaceMode == Space::Self;
    if (_targetType == TranslationTarget::Body) {
        engine::Rigidbody& body = RequireTarget(_rigidbodyTarget, "RotationModule", "_rigidbodyTarget");
        // MoveRotation is given a world rotation, so a local result is put behind the parent's.
        // The order matters, as quaternion products do not commute: a parent turned 90 degrees
        // about Y and a local 30 about Y give 120 about Y.
        body.MoveRotation(local ? _localToWorld * result : result);
        return;
    }
    // Fetched on each update, so a transform destroyed during the tween raises a clear error here.
    engine::Transform& target = RequireTarget(_transfromTarget, "RotationModule", "_transfromTarget");
    if (local) {
        target.SetLocalRotation(result);
    } else {
        target.SetRotation(result);
    }
}

// Drops the factory's aggregator and its flag together. With the flag left set, the next
// activation would skip its own settings and use the emptied aggregator.
void RotationModule::Dispose() {
    _rotationAggregator = RotationAggregator();
    _rotationAggregatorDefined = false;
    TweenModule::Dispose();
}

// Hands over settings and targets only. The start rotation and parent rotation are captured by the
// receiving module's own OnActivate.
void RotationModule::CopyValuesTo(RotationModule& to) const {
    to._targetType = _targetType;
    to._spaceMode = _spaceMode;
    to._eulerAngles = _eulerAngles;
    to._useSlerp = _useSlerp;
    to._relativeValues = _relativeValues;
    to._transfromTarget = _transfromTarget;
    to._rigidbodyTarget = _rigidbodyTarget;
    to._rotationSource = _rotationSource;
}

} // namespace quorvel::Tweening::Runtime
