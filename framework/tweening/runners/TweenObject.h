// TweenObject and TweenSequenceObject: reusable tween descriptions as data assets, one tween or a whole
// sequence (its mode and entries). Authored forms:
//
//     {"$type": "quorvel.Tweening.Runtime.TweenObject", "$guid": "...",
//      "_inlineTween": {"_baseData": {"duration": 0.5}, "_tweenModules": [...]}}
//     {"$type": "quorvel.Tweening.Runtime.TweenSequenceObject", "$guid": "...",
//      "_sequenceMode": "Parallel", "_inlineTweens": [{...}, {...}]}
#pragma once

#include "framework/tweening/TweenEnums.h"
#include "framework/tweening/runners/InlineTween.h"

#include "engine/assets/DataAsset.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace quorvel::Tweening::Runtime {

class TweenObject : public engine::DataAsset {
    QV_REFLECT();

public:
    TweenObject() = default;

    const InlineTween& GetInlineTween() const { return _inlineTween; }
    InlineTween& GetInlineTween() { return _inlineTween; }

private:
    InlineTween _inlineTween = InlineTween::Default();
};

class TweenSequenceObject : public engine::DataAsset {
    QV_REFLECT();

public:
    TweenSequenceObject() = default;

    SequenceMode GetSequenceMode() const { return _sequenceMode; }
    void SetSequenceMode(SequenceMode mode) { _sequenceMode = mode; }
    const std::vector<InlineTween>& InlineTweens() const { return _inlineTweens; }
    std::vector<InlineTween>& InlineTweens() { return _inlineTweens; }

private:
    SequenceMode _sequenceMode = SequenceMode::Sequential;
    std::vector<InlineTween> _inlineTweens = InlineTween::DefaultArray();
};

} // namespace quorvel::Tweening::Runtime
