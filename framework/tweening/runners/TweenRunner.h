// TweenRunner: runs one tween described inline on the component or by a TweenObject asset (optionally
// with the component's own base data instead of the asset's). Authored form (a component in a scene):
//
//     {"$type": "quorvel.Tweening.Runtime.TweenRunner", "_tweenSource": "InlineTween",
//      "_enableBehaviour": "Stop|Play", "_blackboard": {"transformTarget": {"id": "cube"}},
//      "_inlineTween": {"_baseData": {"duration": 1}, "_tweenModules": [...]},
//      "_tweenCompleted": [{"target": {"id": "screen"}, "method": "Show"}]}
#pragma once

#include "framework/tweening/BaseTweenData.h"
#include "framework/tweening/TweenHandle.h"
#include "framework/tweening/runners/InlineTween.h"
#include "framework/tweening/runners/TweenModulesCache.h"
#include "framework/tweening/runners/TweenObject.h"
#include "framework/tweening/runners/TweenRunnerBase.h"

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>
#include <memory>

namespace quorvel::Tweening::Runtime {

class TweenRunner final : public TweenRunnerBase {
    QV_REFLECT();

public:
    enum class TweenSourceType : std::int32_t {
        TweenObject = 0,
        InlineTween = 1,
    };

    TweenRunner() = default;

    // A new tween from the description and the blackboard, not pushed. ArgumentOutOfRangeException for a
    // source type outside the enumeration; NullReferenceException for an asset source without an asset.
    TweenHandle ConstructTweenHandle();
    std::unique_ptr<ITweenHandle> ConstructTween() override;
    TweenHandle& GetHandle() override { return _tweenHandle; }

    TweenSourceType SourceType() const { return _tweenSource; }
    void SetSourceType(TweenSourceType source) { _tweenSource = source; }
    TweenObject* GetTweenObject() const { return _tweenObject.Get(); }
    void SetTweenObject(TweenObject* tweenObject) { _tweenObject = tweenObject; }
    const InlineTween& GetInlineTween() const { return _inlineTween; }
    InlineTween& GetInlineTween() { return _inlineTween; }
    const BaseTweenData& InlineBaseData() const { return _inlineTween.BaseData(); }
    void SetInlineBaseData(const BaseTweenData& data) { _inlineTween.SetBaseData(data); }
    bool OverrideBaseData() const { return _overrideBaseData; }
    void SetOverrideBaseData(bool overrideBaseData) { _overrideBaseData = overrideBaseData; }
    const BaseTweenData& OverridedBaseData() const { return _baseData; }
    void SetOverridedBaseData(const BaseTweenData& data) { _baseData = data; }
    TweenCallback& TweenNewLoopStarted() { return _newLoopCallback; }
    const TweenModulesCache& ModulesCache() const { return _tweenModulesCache; }

protected:
    void Init() override;
    void Run_Internal() override;

private:
    TweenSourceType _tweenSource = TweenSourceType::InlineTween;
    engine::Ref<TweenObject> _tweenObject;
    InlineTween _inlineTween = InlineTween::Default();
    bool _overrideBaseData = false;
    BaseTweenData _baseData = BaseTweenData::Default();
    TweenCallback _newLoopCallback;
    TweenHandle _tweenHandle;
    TweenModulesCache _tweenModulesCache;
};

} // namespace quorvel::Tweening::Runtime
