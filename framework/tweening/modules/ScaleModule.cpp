// ScaleModule: start and end scales and the constrained write.
#include "framework/tweening/modules/ScaleModule.h"

#include "framework/tweening/modules/BindBlackboardFieldAttribute.h"
#include "framework/tweening/modules/ModuleTarget.h"

// Interpolates a transform's local scale between two end points that are fixed at activation. The
// Get overloads fill a pooled instance with settings, OnActivate turns these into _from and _to,
// and OnUpdate only reads that pair, so activation has to come before the first update.
QV_TYPE(quorvel::Tweening::Runtime::ScaleModule, "quorvel.Tweening.Runtime.ScaleModule")
    .Interface<quorvel::Tweening::Runtime::ITweenModule>()
    .Field("_relativeValues", &Self::_relativeValues)
    .Field("_axisConstraints", &Self::_axisConstraints)
    .Field("_scale", &Self::_scale)
    .Field("_target", &Self::_target)
    .Attribute(quorvel::Tweening::Runtime::BindBlackboardFieldAttribute{"transformTarget"});

namespace quorvel::Tweening::Runtime {

using engine::Vector3;

ModulePtr<ScaleModule> ScaleModule::Get(engine::Transform* target, ScaleAggregator scale, bool relativeValues,
                                        Axis constraints) {
    ModulePtr<ScaleModule> module = GetInstance();
    module->_target = target;
    module->_scale = scale.Value();
    module->_relativeValues = relativeValues;
    module->_axisConstraints = constraints;
    return module;
}

ModulePtr<ScaleModule> ScaleModule::Get(engine::GameObject* target, ScaleAggregator scale,
                                        bool relativeValues, Axis constraints) {
    // A null game object is passed on as a null transform instead of being dereferenced, so the
    // module is still built.
    return Get(target != nullptr ? target->GetTransform() : nullptr, scale, relativeValues, constraints);
}

void ScaleModule::OnActivate() {
    _from = RequireTarget(_target, "ScaleModule", "_target").LocalScale();
    // With a start of 1 and _scale 2 on an axis, relative mode ends at 3 and absolute mode at 2.
    // Activating again reads the scale reached by then, so the next relative run goes from 3 to 5.
    _to = _relativeValues ? _from + _scale : _scale;
}

void ScaleModule::OnUpdate(float p) {
    engine::Transform& target = RequireTarget(_target, "ScaleModule", "_target");
    // The progress is not clamped: going from 1 to 3, a value of 1.1 gives 3.2.
    Vector3 scale = _from + (_to - _from) * p;
    if (_axisConstraints != Axis::None) {
        // Flagged axes are read again on every update, so a change other code makes to them is
        // kept.
        const Vector3 current = target.LocalScale();
        if (HasAxis(_axisConstraints, Axis::X)) {
            scale.x = current.x;
        }
        if (HasAxis(_axisConstraints, Axis::Y)) {
            scale.y = current.y;
        }
        if (HasAxis(_axisConstraints, Axis::Z)) {
            scale.z = current.z;
        }
    }
    target.SetLocalScale(scale);
}

// _from and _to are left out because the next activation computes both.
void ScaleModule::CopyValuesTo(ScaleModule& to) const {
    to._target = _target;
    to._scale = _scale;
    to._relativeValues = _relativeValues;
    to._axisConstraints = _axisConstraints;
}

} // namespace quorvel::Tweening::Runtime
