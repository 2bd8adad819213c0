// ITweenHandle: the controls every tween handle offers (TweenHandle, TweenSequenceHandle), each doing
// nothing when the handle no longer reaches a live target; ITweenHandleOf<T> implements them over a
// Handle<T>. Push hands the target to its engine and then drops the handle's ownership.
#pragma once

#include "engine/core/Errors.h"
#include "framework/tweening/Handle.h"
#include "framework/tweening/ITween.h"
#include "framework/tweening/TweenDelegates.h"
#include "framework/tweening/TweenEnums.h"

#include <memory>
#include <string>
#include <utility>

namespace quorvel::Tweening::Runtime {

class ITweenHandle {
public:
    virtual ~ITweenHandle() = default;

    virtual void StopIfAlive(bool invokeCallbacks = false) = 0;
    virtual void SetPauseIfAlive(bool isPaused) = 0;
    virtual void ResetValuesIfAlive() = 0;
    virtual void CompleteIfAlive() = 0;
    virtual void Push(UpdateType updateType = UpdateType::Update) = 0;
    virtual void AddOnStartIfAlive(engine::Callback<TweenDelegates::StartCallback> callback) = 0;
    virtual void AddOnCompleteIfAlive(engine::Callback<TweenDelegates::CompleteCallback> callback) = 0;
    virtual void AddOnUpdateIfAlive(engine::Callback<TweenDelegates::UpdateCallback> callback) = 0;
    // The target as an ITween (null when it is gone).
    virtual std::shared_ptr<ITween> Value() const = 0;
    virtual bool IsAlive() const = 0;
};

template <class T> class ITweenHandleOf : public Handle<T>, public ITweenHandle {
public:
    ITweenHandleOf() = default;
    explicit ITweenHandleOf(std::shared_ptr<T> target) : Handle<T>(std::move(target)) {}

    void StopIfAlive(bool invokeCallbacks = false) override {
        if (std::shared_ptr<T> target; this->TryGetValue(target)) {
            target->Stop(invokeCallbacks);
        }
    }
    void SetPauseIfAlive(bool isPaused) override {
        if (std::shared_ptr<T> target; this->TryGetValue(target)) {
            target->SetPause(isPaused);
        }
    }
    void ResetValuesIfAlive() override {
        if (std::shared_ptr<T> target; this->TryGetValue(target)) {
            target->ResetValues();
        }
    }
    void CompleteIfAlive() override {
        if (std::shared_ptr<T> target; this->TryGetValue(target)) {
            target->Complete();
        }
    }
    // Throws NullReferenceException when the handle reaches no target.
    void Push(UpdateType updateType = UpdateType::Update) override {
        Target()->Push(updateType);
        this->DisposeStrongReference();
    }
    void AddOnStartIfAlive(engine::Callback<TweenDelegates::StartCallback> callback) override {
        if (std::shared_ptr<T> target; this->TryGetValue(target)) {
            target->Started().Add(callback);
        }
    }
    void AddOnCompleteIfAlive(engine::Callback<TweenDelegates::CompleteCallback> callback) override {
        if (std::shared_ptr<T> target; this->TryGetValue(target)) {
            target->Completed().Add(callback);
        }
    }
    void AddOnUpdateIfAlive(engine::Callback<TweenDelegates::UpdateCallback> callback) override {
        if (std::shared_ptr<T> target; this->TryGetValue(target)) {
            target->Updated().Add(callback);
        }
    }
    std::shared_ptr<ITween> Value() const override { return this->GetValue(); }
    bool IsAlive() const override { return Handle<T>::IsAlive(); }

protected:
    // The live target, for operations that need one (configuration, Push): throws NullReferenceException
    // naming the handle kind when the handle is empty or its target is gone.
    std::shared_ptr<T> Target() const {
        std::shared_ptr<T> target = this->GetValue();
        if (target == nullptr) {
            throw engine::NullReferenceException(
                "The handle reaches no tween (it was made without one, or its tween is gone); use the "
                "...IfAlive operations or test IsAlive first.");
        }
        return target;
    }
};

} // namespace quorvel::Tweening::Runtime
