// TweeningExtentions: building a runner's tween into a handle variable the caller keeps, replacing the
// tween the variable held before: completed (its end state and Completed callbacks) when completePrevious,
// else stopped without callbacks. The new tween is left unpushed, pushed with Update, or pushed and
// completed at once (so its end state shows immediately).
#pragma once

#include "framework/tweening/ITweenHandle.h"
#include "framework/tweening/TweenHandle.h"
#include "framework/tweening/TweenSequenceHandle.h"
#include "framework/tweening/runners/TweenRunner.h"
#include "framework/tweening/runners/TweenRunnerBase.h"
#include "framework/tweening/runners/TweenSequenceRunner.h"

#include <memory>

namespace quorvel::Tweening::Runtime {

class TweeningExtentions {
public:
    TweeningExtentions() = delete;

    static void ConstructTween(TweenRunnerBase& runner, std::unique_ptr<ITweenHandle>& handle,
                               bool completePrevious = true);
    static void ConstructTweenAndPush(TweenRunnerBase& runner, std::unique_ptr<ITweenHandle>& handle,
                                      bool completePrevious = true);
    static void ConstructTweenAndComplete(TweenRunnerBase& runner, std::unique_ptr<ITweenHandle>& handle,
                                          bool completePrevious = true);

    // The same with typed handle variables (an empty handle holds no tween).
    static void ConstructTween(TweenRunner& runner, TweenHandle& handle, bool completePrevious = true);
    static void ConstructTweenAndPush(TweenRunner& runner, TweenHandle& handle, bool completePrevious = true);
    static void ConstructTweenAndComplete(TweenRunner& runner, TweenHandle& handle,
                                          bool completePrevious = true);
    static void ConstructTween(TweenSequenceRunner& runner, TweenSequenceHandle& handle,
                               bool completePrevious = true);
    static void ConstructTweenAndPush(TweenSequenceRunner& runner, TweenSequenceHandle& handle,
                                      bool completePrevious = true);
    static void ConstructTweenAndComplete(TweenSequenceRunner& runner, TweenSequenceHandle& handle,
                                          bool completePrevious = true);
};

} // namespace quorvel::Tweening::Runtime
