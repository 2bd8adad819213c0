// TweenRunnerBase: the base of the runner components, which turn a tween description into a live tween
// whenever they run: module templates are copied into pooled modules, bound to the runner's blackboard,
// and the tween is pushed; its callbacks reach the runner's authored event lists.
//
// Automatic behaviours: waking initialises the runner (builds its module caches from the source settings
// of that moment); enabling runs EnableBehaviour (None by default), disabling DisableBehaviour (Stop and
// Reset), and Run() OnRunBehaviour (Play). Each runs, for its set flags, Stop, then Reset, then Play. The
// runner keeps the handle of its last run only; Stop, SetPause and ResetValues act on that run's tween
// while it lives.
//
// Runner types run their per-frame and enable/disable reactions before components of the default
// execution order (their order is -100).
#pragma once

#include "framework/tweening/ITween.h"
#include "framework/tweening/ITweenHandle.h"
#include "framework/tweening/TweenEnums.h"
#include "framework/tweening/runners/AutoBehaviour.h"
#include "framework/tweening/runners/Blackboard.h"

#include "engine/core/AuthoredEvent.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace quorvel::Tweening::Runtime {

class TweenRunnerBase : public engine::Component {
    QV_REFLECT();

public:
    static constexpr std::int32_t EXECUTION_ORDER = -100;

    // Authored handlers taking the tween; code adds listeners.
    using TweenCallback = engine::AuthoredEvent<ITween&>;

    ~TweenRunnerBase() override;

    // Runs OnRunBehaviour (Play by default: a new tween, even while the last one still runs).
    void Run();
    // The last run's tween, when it is alive: stopped without callbacks / paused or resumed / its modules
    // back at their start values.
    void Stop();
    void SetPause(bool isPaused);
    void ResetValues();
    void StopAndReset();

    // A new tween (or sequence) from the description, not pushed; initialises the runner first if needed.
    virtual std::unique_ptr<ITweenHandle> ConstructTween() = 0;
    // The handle of the last run (empty before the first).
    virtual ITweenHandle& GetHandle() = 0;

    AutoBehaviour EnableBehaviour() const { return _enableBehaviour; }
    void SetEnableBehaviour(AutoBehaviour behaviour) { _enableBehaviour = behaviour; }
    AutoBehaviour DisableBehaviour() const { return _disableBehaviour; }
    void SetDisableBehaviour(AutoBehaviour behaviour) { _disableBehaviour = behaviour; }
    AutoBehaviour OnRunBehaviour() const { return _onRunBehaviour; }
    void SetOnRunBehaviour(AutoBehaviour behaviour) { _onRunBehaviour = behaviour; }
    UpdateType GetUpdateType() const { return _updateType; }
    void SetUpdateType(UpdateType updateType) { _updateType = updateType; }
    Blackboard& GetBlackboard() { return _blackboard; }
    const Blackboard& GetBlackboard() const { return _blackboard; }
    bool IsInitialized() const { return _isInitialized; }

    TweenCallback& TweenPlayed() { return _tweenPlayed; }
    TweenCallback& TweenStarted() { return _tweenStarted; }
    TweenCallback& TweenCompleted() { return _tweenCompleted; }
    TweenCallback& TweenPauseChanged() { return _tweenPauseChanged; }
    TweenCallback& TweenUpdated() { return _tweenUpdated; }

    // For editor tools: the last run's tween when it is alive; the handle; running and initialising
    // directly, without the behaviours.
    static bool TryGetAliveTween(TweenRunnerBase& runner, std::shared_ptr<ITween>& tween);
    static ITweenHandle& GetHandle(TweenRunnerBase& runner) { return runner.GetHandle(); }
    static void ForceRun(TweenRunnerBase& runner) { runner.Run_Internal(); }
    static void ForceInit(TweenRunnerBase& runner) { runner.Init(); }

    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    TweenRunnerBase() = default;

    // Marks the runner initialised; runners build their module caches here.
    virtual void Init();
    // Builds, wires and pushes a new tween.
    virtual void Run_Internal() = 0;

    void ExecuteAutoBehaviour(AutoBehaviour behaviour);
    // Forwards the tween's callbacks common to tweens and sequences to the event lists. The runner is
    // reached through a safe reference, so a tween that outlives its runner forwards nothing.
    void SubscribeCommon(ITween& tween);
    // Pushes with the update type and reports TweenPlayed.
    void PushAndReport(ITweenHandle& handle, const std::shared_ptr<ITween>& tween);

private:
    UpdateType _updateType = UpdateType::Update;
    Blackboard _blackboard;
    AutoBehaviour _enableBehaviour = AutoBehaviour::None;
    AutoBehaviour _disableBehaviour = AutoBehaviour::Stop | AutoBehaviour::Reset;
    AutoBehaviour _onRunBehaviour = AutoBehaviour::Play;
    TweenCallback _tweenPlayed;
    TweenCallback _tweenStarted;
    TweenCallback _tweenCompleted;
    TweenCallback _tweenPauseChanged;
    TweenCallback _tweenUpdated;

protected:
    // Run before TweenCompleted; nothing in the framework sets it.
    std::function<void()> _onCompleteInternal;

private:
    bool _isInitialized = false;
};

} // namespace quorvel::Tweening::Runtime
