// TweenModulesCache: the module templates of one tween description together with the blackboard bindings
// of each template's type, found once (when a runner initialises) so that every run only copies and binds.
// CreateTween builds a new, unpushed tween: each template is copied into a pooled module, its bound fields
// take the blackboard's current values, and the module is added (which reads its start values then).
#pragma once

#include "framework/tweening/BaseTweenData.h"
#include "framework/tweening/ITweenModule.h"
#include "framework/tweening/TweenHandle.h"
#include "framework/tweening/runners/Blackboard.h"
#include "framework/tweening/runners/InlineTween.h"
#include "framework/tweening/runners/TweenObject.h"

#include "engine/core/Ref.h"

#include <span>
#include <vector>

namespace quorvel::Tweening::Runtime {

class TweenModulesCache {
public:
    struct ModuleUsage {
        const ITweenModule* module = nullptr;
        std::vector<BlackboardUsage> blackboardUsages;
    };

    TweenModulesCache() = default;
    // Empty without an asset.
    explicit TweenModulesCache(const TweenObject* tweenObject);
    explicit TweenModulesCache(const InlineTween& inlineTween);

    // One cache per entry, in order (an empty one for a missing asset).
    static std::vector<TweenModulesCache>
    FromSequence(std::span<const engine::Ref<TweenObject>> tweenObjects);
    static std::vector<TweenModulesCache> FromSequence(std::span<const InlineTween> inlineTweens);

    TweenHandle CreateTween(const BaseTweenData& data, const Blackboard& blackboard) const;

    const std::vector<ModuleUsage>& Usages() const { return _usages; }

private:
    std::vector<ModuleUsage> _usages;
};

} // namespace quorvel::Tweening::Runtime
