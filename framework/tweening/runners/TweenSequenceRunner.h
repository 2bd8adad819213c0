// TweenSequenceRunner: runs a sequence of tweens described inline on the component, by a list of
// TweenObject assets, or by a TweenSequenceObject asset (which brings its own mode). Only entries enabled
// in the sequence become tweens; each uses the module cache of its own entry. A sequence reports Started
// on every update, so TweenStarted fires on every tick. Authored form (a component in a scene):
//
//     {"$type": "quorvel.Tweening.Runtime.TweenSequenceRunner", "_tweenSourceType": "InlineTween",
//      "_sequenceMode": "Sequential", "_inlineTweens": [{...}, {"_enabledInSequence": false, ...}]}
#pragma once

#include "framework/tweening/TweenEnums.h"
#include "framework/tweening/TweenSequenceHandle.h"
#include "framework/tweening/runners/InlineTween.h"
#include "framework/tweening/runners/TweenModulesCache.h"
#include "framework/tweening/runners/TweenObject.h"
#include "framework/tweening/runners/TweenRunnerBase.h"

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel::Tweening::Runtime {

class TweenSequenceRunner final : public TweenRunnerBase {
    QV_REFLECT();

public:
    enum class TweenSourceType : std::int32_t {
        TweenObjects = 0,
        SequenceObject = 1,
        InlineTween = 2,
    };

    TweenSequenceRunner() = default;

    // A new sequence from the description and the blackboard, not pushed. ArgumentOutOfRangeException for
    // a source type outside the enumeration; NullReferenceException for a sequence-asset source without
    // an asset. A missing TweenObject entry is logged and left out.
    TweenSequenceHandle ConstructSequenceHandle();
    std::unique_ptr<ITweenHandle> ConstructTween() override;
    TweenSequenceHandle& GetHandle() override { return _tweenSequenceHandle; }

    TweenSourceType SourceType() const { return _tweenSourceType; }
    void SetSourceType(TweenSourceType source) { _tweenSourceType = source; }
    SequenceMode GetSequenceMode() const { return _sequenceMode; }
    void SetSequenceMode(SequenceMode mode) { _sequenceMode = mode; }
    TweenSequenceObject* GetTweenSequenceObject() const { return _tweenSequenceObject.Get(); }
    void SetTweenSequenceObject(TweenSequenceObject* asset) { _tweenSequenceObject = asset; }
    std::vector<engine::Ref<TweenObject>>& TweenObjects() { return _tweenObjects; }
    std::vector<InlineTween>& InlineTweens() { return _inlineTweens; }
    const std::vector<TweenModulesCache>& ModulesCaches() const { return _tweenModuelsCache; }

protected:
    void Init() override;
    void Run_Internal() override;

private:
    TweenSourceType _tweenSourceType = TweenSourceType::InlineTween;
    engine::Ref<TweenSequenceObject> _tweenSequenceObject;
    std::vector<engine::Ref<TweenObject>> _tweenObjects;
    std::vector<InlineTween> _inlineTweens = InlineTween::DefaultArray();
    SequenceMode _sequenceMode = SequenceMode::Parallel;
    TweenSequenceHandle _tweenSequenceHandle;
    // One per source entry, disabled entries included, so the indexes match.
    std::vector<TweenModulesCache> _tweenModuelsCache;
};

} // namespace quorvel::Tweening::Runtime
