// InlineTween: a tween described as data, authored inline on a runner or inside a tween asset: basic
// settings plus a list of module templates, each stored with its concrete module type. Runs never touch
// the templates; they work on pooled copies.
//
// Authored form:
//
//     {"_enabledInSequence": true,
//      "_baseData": {"duration": 1, "loopType": "Repeat", "maxLoopsCount": 3},
//      "_tweenModules": [{"$type": "quorvel.Tweening.Runtime.PositionModule", "_relativeValues": true,
//                         "_vector": [1, 0, 0]}]}
#pragma once

#include "framework/tweening/BaseTweenData.h"
#include "framework/tweening/ITweenModule.h"

#include "engine/core/TypeRegistry.h"

#include <memory>
#include <span>
#include <vector>

namespace quorvel::Tweening::Runtime {

class InlineTween {
    QV_REFLECT();

public:
    // The Default entry: default base data, no modules, enabled.
    InlineTween() = default;
    // No modules, and not enabled in a sequence.
    explicit InlineTween(const BaseTweenData& baseData) : _enabledInSequence(false), _baseData(baseData) {}
    // Copies the base data and plain copies of the module templates; the copy is enabled.
    InlineTween(const InlineTween& other);
    InlineTween& operator=(const InlineTween& other);
    InlineTween(InlineTween&&) noexcept = default;
    InlineTween& operator=(InlineTween&&) noexcept = default;
    ~InlineTween() = default;

    static InlineTween Default() { return InlineTween(); }
    // One Default entry.
    static std::vector<InlineTween> DefaultArray();
    // The entries enabled in a sequence, in order.
    static std::vector<const InlineTween*> GetEnabled(std::span<const InlineTween> entries);

    const BaseTweenData& BaseData() const { return _baseData; }
    void SetBaseData(const BaseTweenData& baseData) { _baseData = baseData; }
    const std::vector<std::unique_ptr<ITweenModule>>& Modules() const { return _tweenModules; }
    // Appends a template (code-built descriptions).
    void AddModule(std::unique_ptr<ITweenModule> module) { _tweenModules.push_back(std::move(module)); }
    bool EnabledInSequence() const { return _enabledInSequence; }
    void SetEnabledInSequence(bool enabled) { _enabledInSequence = enabled; }

private:
    bool _enabledInSequence = true;
    BaseTweenData _baseData = BaseTweenData::Default();
    std::vector<std::unique_ptr<ITweenModule>> _tweenModules;
};

} // namespace quorvel::Tweening::Runtime
