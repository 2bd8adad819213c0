// BlendShapeModule: the start weight and the clamped interpolation.
#include "framework/tweening/modules/BlendShapeModule.h"

#include "framework/tweening/modules/BindBlackboardFieldAttribute.h"
#include "framework/tweening/modules/ModuleTarget.h"

#include "engine/math/Mathf.h"

// Registers and runs a module that moves one blend-shape weight in a straight line. Get or the
// registered fields supply the settings, OnActivate records the starting weight, and OnUpdate
// computes each weight from that start, so activation has to come before the first update.
QV_TYPE(quorvel::Tweening::Runtime::BlendShapeModule, "quorvel.Tweening.Runtime.BlendShapeModule")
    .Interface<quorvel::Tweening::Runtime::ITweenModule>()
    .Field("_shapeIndex", &Self::_shapeIndex)
    .Field("_targetValue", &Self::_targetValue)
    .Field("_target", &Self::_target)
    .Attribute(quorvel::Tweening::Runtime::BindBlackboardFieldAttribute{
        "rendererTarget", "", "", "", &engine::TypeRegistry::Of<engine::SkinnedMeshRenderer>()});

namespace quorvel::Tweening::Runtime {

ModulePtr<BlendShapeModule> BlendShapeModule::Get(engine::SkinnedMeshRenderer* target,
                                                  std::int32_t shapeIndex, float targetValue) {
    ModulePtr<BlendShapeModule> module = GetInstance();
    module->_target = target;
    module->_shapeIndex = shapeIndex;
    // A requested weight of 150 is stored as 100, and -5 as 0.
    module->_targetValue = engine::Mathf::Clamp(targetValue, 0.0f, 100.0f);
    return module;
}

void BlendShapeModule::OnActivate() {
    _startValue = RequireTarget(_target, "BlendShapeModule", "_target").GetBlendShapeWeight(_shapeIndex);
}

// From 20 to 80, a progress of 0.5 writes 50; a progress of 1.1 is cut to 1 and writes 80. Working
// from the stored start and not from the current weight keeps rounding errors from adding up.
void BlendShapeModule::OnUpdate(float p) {
    const float weight = _startValue + engine::Mathf::Clamp01(p) * (_targetValue - _startValue);
    RequireTarget(_target, "BlendShapeModule", "_target").SetBlendShapeWeight(_shapeIndex, weight);
}

// _startValue is left out because OnActivate reads it afresh from the target.
void BlendShapeModule::CopyValuesTo(BlendShapeModule& to) const {
    to._target = _target;
    to._shapeIndex = _shapeIndex;
    to._targetValue = _targetValue;
}

} // namespace quorvel::Tweening::Runtime
