// TweenModulesCache: building the caches and tweens from them; the start-up step that caches the
// blackboard's fields before any runner reads them.
#include "framework/tweening/runners/TweenModulesCache.h"

#include "framework/tweening/Tween.h"

#include "engine/app/Startup.h"
#include "engine/core/TypeRegistry.h"

#include <memory>
#include <utility>

namespace quorvel::Tweening::Runtime {

// Turns module templates into tweens in two stages. Building a cache looks up each template's
// dynamic type and blackboard bindings once; CreateTween then copies, binds and adds the modules
// on each call. A cache holds raw pointers to the templates, so the description it was built from
// must outlive it and keep those modules.
QV_STARTUP_STEP(engine::StartupMoment::AfterModulesLoaded, "Tweening.Blackboard.CacheFields",
                &Blackboard::CacheFields);

TweenModulesCache::TweenModulesCache(const TweenObject* tweenObject) {
    if (tweenObject != nullptr) {
        *this = TweenModulesCache(tweenObject->GetInlineTween());
    }
}

TweenModulesCache::TweenModulesCache(const InlineTween& inlineTween) {
    for (const std::unique_ptr<ITweenModule>& module : inlineTween.Modules()) {
        // Null slots are dropped, so a position in _usages can differ from the one in Modules().
        if (module == nullptr) {
            continue;
        }
        const engine::TypeInfo* type = engine::DynamicInstance(module.get()).first;
        // A template without a registered type is kept with no bindings and is still copied into
        // tweens.
        _usages.push_back(
            {module.get(), type != nullptr ? Blackboard::GetUsages(*type) : std::vector<BlackboardUsage>{}});
    }
}

std::vector<TweenModulesCache>
TweenModulesCache::FromSequence(std::span<const engine::Ref<TweenObject>> tweenObjects) {
    std::vector<TweenModulesCache> caches;
    caches.reserve(tweenObjects.size());
    for (const engine::Ref<TweenObject>& tweenObject : tweenObjects) {
        // A missing asset gets an empty cache instead of being skipped, so cache i still belongs
        // to entry i.
        caches.emplace_back(tweenObject.Get());
    }
    return caches;
}

std::vector<TweenModulesCache> TweenModulesCache::FromSequence(std::span<const InlineTween> inlineTweens) {
    std::vector<TweenModulesCache> caches;
    caches.reserve(inlineTweens.size());
    for (const InlineTween& inlineTween : inlineTweens) {
        caches.emplace_back(inlineTween);
    }
    return caches;
}

TweenHandle TweenModulesCache::CreateTween(const BaseTweenData& data, const Blackboard& blackboard) const {
    TweenHandle handle = Tween::Create(data);
    for (const ModuleUsage& usage : _usages) {
        TweenModulePtr copy = usage.module->CopyPooled();
        const auto [type, instance] = engine::DynamicInstance(copy.get());
        if (type != nullptr) {
            // Binding has to come before AddModule, which reads the start values; it writes to the
            // copy, so the template keeps its authored values.
            for (const BlackboardUsage& binding : usage.blackboardUsages) {
                binding.Apply(blackboard, *type, instance);
            }
        }
        handle.AddModule(std::move(copy));
    }
    return handle;
}

} // namespace quorvel::Tweening::Runtime
