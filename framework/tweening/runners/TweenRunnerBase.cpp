// TweenRunnerBase: the automatic behaviours, the controls of the last run and the forwarding of tween
// callbacks to the authored event lists.
#include "framework/tweening/runners/TweenRunnerBase.h"

#include "engine/core/Ref.h"

// Drives a runner's life without knowing which kind of tween it builds. Wake, enable, disable and
// Run lead to Init or ExecuteAutoBehaviour, which calls the derived class's Run_Internal to play.
// Derived runners build a handle there, pass the tween to SubscribeCommon and finish with
// PushAndReport. Stop, SetPause and ResetValues act through the virtual GetHandle, so they reach
// only the handle stored by the latest run.
QV_ENUM(quorvel::Tweening::Runtime::AutoBehaviour, "quorvel.Tweening.Runtime.AutoBehaviour")
    .Flags()
    .Value("None", Self::None)
    .Value("Stop", Self::Stop)
    .Value("Reset", Self::Reset)
    .Value("Play", Self::Play);

QV_TYPE(quorvel::Tweening::Runtime::TweenRunnerBase, "quorvel.Tweening.Runtime.TweenRunnerBase")
    .Base<engine::Component>()
    .Abstract()
    .Field("_updateType", &Self::_updateType)
    .Field("_blackboard", &Self::_blackboard)
    .Field("_enableBehaviour", &Self::_enableBehaviour)
    .Field("_disableBehaviour", &Self::_disableBehaviour)
    .Field("_onRunBehaviour", &Self::_onRunBehaviour)
    .Field("_tweenPlayed", &Self::_tweenPlayed)
    .Field("_tweenStarted", &Self::_tweenStarted)
    .Field("_tweenCompleted", &Self::_tweenCompleted)
    .Field("_tweenPauseChanged", &Self::_tweenPauseChanged)
    .Field("_tweenUpdated", &Self::_tweenUpdated)
    .Method("Run", &Self::Run)
    .Method("Stop", &Self::Stop)
    .Method("SetPause", &Self::SetPause)
    .Method("ResetValues", &Self::ResetValues)
    .Method("StopAndReset", &Self::StopAndReset);

namespace quorvel::Tweening::Runtime {

TweenRunnerBase::~TweenRunnerBase() = default;

void TweenRunnerBase::Run() {
    ExecuteAutoBehaviour(_onRunBehaviour);
}

void TweenRunnerBase::Stop() {
    GetHandle().StopIfAlive(false);
}

void TweenRunnerBase::SetPause(bool isPaused) {
    GetHandle().SetPauseIfAlive(isPaused);
}

void TweenRunnerBase::ResetValues() {
    GetHandle().ResetValuesIfAlive();
}

void TweenRunnerBase::StopAndReset() {
    Stop();
    ResetValues();
}

// The out parameter is written even when the result is false, so callers must test the result and
// not the pointer.
bool TweenRunnerBase::TryGetAliveTween(TweenRunnerBase& runner, std::shared_ptr<ITween>& tween) {
    tween = runner.GetHandle().Value();
    return runner.GetHandle().IsAlive();
}

void TweenRunnerBase::OnWake() {
    Init();
}

void TweenRunnerBase::OnEnable() {
    ExecuteAutoBehaviour(_enableBehaviour);
}

void TweenRunnerBase::OnDisable() {
    ExecuteAutoBehaviour(_disableBehaviour);
}

// Overrides call this first and then build their caches; calling Init again rebuilds those from
// the current settings.
void TweenRunnerBase::Init() {
    _isInitialized = true;
}

void TweenRunnerBase::ExecuteAutoBehaviour(AutoBehaviour behaviour) {
    // Run can be called from code before OnWake, so initialisation also happens here on demand.
    if (!_isInitialized) {
        Init();
    }
    if (HasBehaviour(behaviour, AutoBehaviour::Stop)) {
        Stop();
    }
    if (HasBehaviour(behaviour, AutoBehaviour::Reset)) {
        ResetValues();
    }
    // Play comes last because Run_Internal replaces the handle: Stop or Reset after it would hit
    // the new tween. With Stop|Play, the old tween is stopped and then a new one starts.
    if (HasBehaviour(behaviour, AutoBehaviour::Play)) {
        Run_Internal();
    }
}

void TweenRunnerBase::SubscribeCommon(ITween& tween) {
    // The lambdas capture this reference instead of the raw pointer, and look the runner up again
    // on each callback.
    const engine::Ref<TweenRunnerBase> self(this);
    tween.Started().Add(this, [self](ITween& t) {
        if (TweenRunnerBase* runner = self.Get()) {
            runner->_tweenStarted.Invoke(t);
        }
    });
    tween.Updated().Add(this, [self](ITween& t) {
        if (TweenRunnerBase* runner = self.Get()) {
            runner->_tweenUpdated.Invoke(t);
        }
    });
    // The paused flag is dropped, because the authored event passes only the tween; handlers have
    // to ask the tween for its state.
    tween.PauseChanged().Add(this, [self](ITween& t, bool) {
        if (TweenRunnerBase* runner = self.Get()) {
            runner->_tweenPauseChanged.Invoke(t);
        }
    });
    tween.Completed().Add(this, [self](ITween& t) {
        if (TweenRunnerBase* runner = self.Get()) {
            if (runner->_onCompleteInternal) {
                runner->_onCompleteInternal();
            }
            runner->_tweenCompleted.Invoke(t);
        }
    });
}

void TweenRunnerBase::PushAndReport(ITweenHandle& handle, const std::shared_ptr<ITween>& tween) {
    // Pushed before reporting, so TweenPlayed handlers receive a tween that is already pushed. The
    // tween argument must be the one the handle holds.
    handle.Push(_updateType);
    _tweenPlayed.Invoke(*tween);
}

} // namespace quorvel::Tweening::Runtime
