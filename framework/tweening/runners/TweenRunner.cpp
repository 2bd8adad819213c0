// TweenRunner: building its cache and tweens from the chosen source, and one run.
#include "framework/tweening/runners/TweenRunner.h"

#include "framework/tweening/Tween.h"

#include "engine/core/Errors.h"

#include <string>

using TweenRunnerType = quorvel::Tweening::Runtime::TweenRunner;

// Runs a single tween from an inline description or an asset. Init caches the modules of the
// chosen source, ConstructTweenHandle combines that cache with base data and the blackboard's
// current values, and Run_Internal wires the callbacks and pushes the result. Modules are
// therefore fixed at Init, while base data and blackboard values are read again for each tween.
QV_ENUM(TweenRunnerType::TweenSourceType, "quorvel.Tweening.Runtime.TweenRunner.TweenSourceType")
    .Value("TweenObject", Self::TweenObject)
    .Value("InlineTween", Self::InlineTween);

QV_TYPE(TweenRunnerType, "quorvel.Tweening.Runtime.TweenRunner")
    .Base<quorvel::Tweening::Runtime::TweenRunnerBase>()
    .ExecutionOrder(quorvel::Tweening::Runtime::TweenRunnerBase::EXECUTION_ORDER)
    .Field("_tweenSource", &Self::_tweenSource)
    .Field("_tweenObject", &Self::_tweenObject)
    .Field("_inlineTween", &Self::_inlineTween)
    .Field("_overrideBaseData", &Self::_overrideBaseData)
    .Field("_baseData", &Self::_baseData)
    .Field("_newLoopCallback", &Self::_newLoopCallback);

namespace quorvel::Tweening::Runtime {

void TweenRunner::Init() {
    TweenRunnerBase::Init();
    // An unset asset gives an empty cache here without an error; ConstructTweenHandle is where it
    // can raise.
    _tweenModulesCache = _tweenSource == TweenSourceType::InlineTween ? TweenModulesCache(_inlineTween)
                                                                      : TweenModulesCache(_tweenObject.Get());
}

TweenHandle TweenRunner::ConstructTweenHandle() {
    // ConstructTween and ForceRun can be called before the runner wakes, so the cache may not have
    // been built yet.
    if (!IsInitialized()) {
        Init();
    }
    switch (_tweenSource) {
    case TweenSourceType::InlineTween:
        return _tweenModulesCache.CreateTween(_inlineTween.BaseData(), GetBlackboard());
    case TweenSourceType::TweenObject: {
        // With the override on, the asset is not looked at here; its modules already came in
        // through the cache.
        if (_overrideBaseData) {
            return _tweenModulesCache.CreateTween(_baseData, GetBlackboard());
        }
        const TweenObject* asset = _tweenObject.Get();
        if (asset == nullptr) {
            throw engine::NullReferenceException("TweenRunner \"" + Name() +
                                                 "\": the tween object is not set.");
        }
        return _tweenModulesCache.CreateTween(asset->GetInlineTween().BaseData(), GetBlackboard());
    }
    }
    throw engine::ArgumentOutOfRangeException(
        "Source type " + std::to_string(static_cast<std::int32_t>(_tweenSource)) + " is not a tween source.",
        "_tweenSource");
}

std::unique_ptr<ITweenHandle> TweenRunner::ConstructTween() {
    return std::make_unique<TweenHandle>(ConstructTweenHandle());
}

void TweenRunner::Run_Internal() {
    // Replaces the handle without stopping the previous tween, which the controls can no longer
    // reach through this runner.
    _tweenHandle = ConstructTweenHandle();
    const std::shared_ptr<Tween> tween = _tweenHandle.GetValue();
    // Listeners are added before the push so that they are in place when the tween starts.
    SubscribeCommon(*tween);
    const engine::Ref<TweenRunner> self(this);
    // Subscribed here and not in SubscribeCommon, which handles only the callbacks shared with
    // sequences.
    tween->NewLoopStarted().Add(this, [self](ITween& t) {
        if (TweenRunner* runner = self.Get()) {
            runner->_newLoopCallback.Invoke(t);
        }
    });
    PushAndReport(_tweenHandle, tween);
}

} // namespace quorvel::Tweening::Runtime
