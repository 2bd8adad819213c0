// TweeningExtentions: ending the previous tween, then building, pushing and completing the new one.
#include "framework/tweening/runners/TweeningExtentions.h"

#include "framework/tweening/TweenEnums.h"

namespace quorvel::Tweening::Runtime {

namespace {

// Both calls act only on a tween that is still alive, so a finished tween or an empty typed handle
// needs no test by the caller.
void EndPrevious(ITweenHandle& previous, bool completePrevious) {
    if (completePrevious) {
        previous.CompleteIfAlive();
    } else {
        previous.StopIfAlive(false);
    }
}

// The order matters: the tween is pushed first, so completing it acts on a running tween rather
// than on one that was only built.
void PushAndComplete(ITweenHandle& handle) {
    handle.Push(UpdateType::Update);
    handle.CompleteIfAlive();
}

} // namespace

// The previous tween is ended before the new one is built, so its end state is already in place
// when the runner reads the scene. If the runner throws, the variable still holds the old, ended
// tween.
void TweeningExtentions::ConstructTween(TweenRunnerBase& runner, std::unique_ptr<ITweenHandle>& handle,
                                        bool completePrevious) {
    // The variable is null before its first use, and then there is nothing to end.
    if (handle != nullptr) {
        EndPrevious(*handle, completePrevious);
    }
    // The assignment destroys the previous handle object, so pointers taken from the variable
    // earlier become invalid.
    handle = runner.ConstructTween();
}

void TweeningExtentions::ConstructTweenAndPush(TweenRunnerBase& runner, std::unique_ptr<ITweenHandle>& handle,
                                               bool completePrevious) {
    ConstructTween(runner, handle, completePrevious);
    // The handle is dereferenced without a test, so the runner has to return a non-null tween.
    handle->Push(UpdateType::Update);
}

void TweeningExtentions::ConstructTweenAndComplete(TweenRunnerBase& runner,
                                                   std::unique_ptr<ITweenHandle>& handle,
                                                   bool completePrevious) {
    ConstructTween(runner, handle, completePrevious);
    PushAndComplete(*handle);
}

// The typed handle is a value, not a pointer, so it is ended without a null test even when it
// holds no tween.
void TweeningExtentions::ConstructTween(TweenRunner& runner, TweenHandle& handle, bool completePrevious) {
    EndPrevious(handle, completePrevious);
    handle = runner.ConstructTweenHandle();
}

void TweeningExtentions::ConstructTweenAndPush(TweenRunner& runner, TweenHandle& handle,
                                               bool completePrevious) {
    // The type of the handle variable selects the overload: a TweenHandle leads to the typed
    // version above, a unique_ptr to the one for any runner.
    ConstructTween(runner, handle, completePrevious);
    handle.Push(UpdateType::Update);
}

void TweeningExtentions::ConstructTweenAndComplete(TweenRunner& runner, TweenHandle& handle,
                                                   bool completePrevious) {
    ConstructTween(runner, handle, completePrevious);
    PushAndComplete(handle);
}

void TweeningExtentions::ConstructTween(TweenSequenceRunner& runner, TweenSequenceHandle& handle,
                                        bool completePrevious) {
    EndPrevious(handle, completePrevious);
    // This call throws for an unknown source type or a missing sequence asset. By then the
    // previous tween has been completed or stopped, and the variable still refers to it.
    handle = runner.ConstructSequenceHandle();
}

void TweeningExtentions::ConstructTweenAndPush(TweenSequenceRunner& runner, TweenSequenceHandle& handle,
                                               bool completePrevious) {
    ConstructTween(runner, handle, completePrevious);
    handle.Push(UpdateType::Update);
}

void TweeningExtentions::ConstructTweenAndComplete(TweenSequenceRunner& runner, TweenSequenceHandle& handle,
                                                   bool completePrevious) {
    ConstructTween(runner, handle, completePrevious);
    PushAndComplete(handle);
}

} // namespace quorvel::Tweening::Runtime
