// TweenEngines: the engine map, the start-up of the run-time engines and the fixed-slot engines' work.
#include "framework/tweening/TweenEngines.h"

#include "engine/app/Log.h"
#include "engine/app/Startup.h"
#include "engine/core/Errors.h"
#include "engine/core/Format.h"
#include "engine/core/Object.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "framework/tweening/SegmentedEngine.h"
#include "framework/tweening/Tween.h"
#include "framework/tweening/TweeningProjectSettings.h"
#include "framework/tweening/TweeningUtil.h"

#include <algorithm>
#include <exception>
#include <string>

namespace quorvel::Tweening::Runtime {

// ---- The map.

std::vector<TweenEngines::Entry>& TweenEngines::Map() {
    // Being local to the function, the map is built on the first call, so it exists for whichever
    // code asks first. It is a plain vector searched linearly: entry order is kept, and
    // EnumerateEngines and StopAllTweens follow it.
    static std::vector<Entry> map;
    return map;
}

ITweenEngine* TweenEngines::FindEngine(UpdateType updateType) {
    for (const Entry& entry : Map()) {
        if (entry.type == updateType) {
            return entry.engine;
        }
    }
    return nullptr;
}

ITweenEngine& TweenEngines::GetEngine(UpdateType updateType) {
    if (ITweenEngine* found = FindEngine(updateType)) {
        return *found;
    }
    throw engine::KeyNotFoundException("The given key '" + UpdateTypeName(updateType) +
                                       "' was not present in the dictionary.");
}

// Returns a copy, so the map may gain or lose entries while a caller walks the result. The
// pointers do not own their engines.
std::vector<ITweenEngine*> TweenEngines::EnumerateEngines() {
    std::vector<ITweenEngine*> engines;
    engines.reserve(Map().size());
    for (const Entry& entry : Map()) {
        engines.push_back(entry.engine);
    }
    return engines;
}

void TweenEngines::Enter(ITweenEngine& made, engine::Component* component) {
    // Read up front because the duplicate path still needs the type for its message after the
    // component has been destroyed.
    const UpdateType type = made.GetUpdateType();
    if (FindEngine(type) != nullptr) {
        engine::DestroyImmediate(component);
        throw engine::DuplicateKeyException("An item with the same key has already been added. Key: " +
                                            UpdateTypeName(type));
    }
    Map().push_back({type, &made});
}

void TweenEngines::Leave(const ITweenEngine& gone) noexcept {
    // Matches by address, not by type: the destructor of a rejected duplicate also ends up here
    // and must not take out the engine registered under the same type. An engine that was never
    // entered removes nothing.
    std::erase_if(Map(), [&](const Entry& entry) { return entry.engine == &gone; });
}

void TweenEngines::StopAllTweens(bool invokeCallbacks) {
    for (ITweenEngine* running : EnumerateEngines()) {
        running->StopAll(invokeCallbacks);
    }
}

void TweenEngines::InitRuntimeEngines() {
    // Each engine leaves the map in its destructor, so this passes again once all of them are
    // gone.
    if (!Map().empty()) {
        TweeningUtil::Log("The tween engines are already running; they are made once per run.",
                          engine::LogType::Error);
        return;
    }
    engine::GameObject* object = engine::GameObject::Create(std::string(ENGINE_OBJECT_NAME));
    engine::KeepAcrossScenes(object);

    std::int32_t update = TweeningProjectSettings::DEFAULT_UPDATE_CAPACITY;
    std::int32_t fixed = TweeningProjectSettings::DEFAULT_FIXED_CAPACITY;
    std::int32_t late = TweeningProjectSettings::DEFAULT_LATE_CAPACITY;
    std::int32_t segmented = TweeningProjectSettings::DEFAULT_SEGMENTED_CAPACITY;
    if (const TweeningProjectSettings* settings = TweeningProjectSettings::Get()) {
        update = settings->UpdateCapacity();
        fixed = settings->FixedCapacity();
        late = settings->LateCapacity();
        segmented = settings->SegmentedCapacity();
    } else {
        TweeningUtil::Log(
            "No TweeningProjectSettings asset is loaded; the engines use the default capacities.",
            engine::LogType::Warning);
    }
    // The order of these four calls becomes the map order, and so the order in which StopAllTweens
    // reaches the engines.
    CreateEngine<UpdateEngine>(object, update);
    CreateEngine<FixedStepEngine>(object, fixed);
    CreateEngine<AfterUpdateEngine>(object, late);
    CreateEngine<SegmentedEngine>(object, segmented);
}

// ---- The fixed-slot engines.

namespace {
// Tweens are requested further ahead than modules because finding a module means reading the tween
// first. At i = 99 the walk requests tween 67 and the modules of tween 83; the modules of tween 67
// follow at i = 83, sixteen steps after the tween itself.
constexpr std::size_t TweenLookAhead = 32;
constexpr std::size_t ModuleLookAhead = 16;
} // namespace

TweenEngines::EngineBase::~EngineBase() {
    TweenEngines::Leave(*this);
}

void TweenEngines::EngineBase::Init(std::int32_t capacity) {
    // Checked before anything changes, since a negative value cast to std::size_t would become an
    // enormous size.
    if (capacity < 0) {
        throw engine::ArgumentOutOfRangeException(
            "A tween engine's capacity cannot be negative (" + std::to_string(capacity) + ").", "capacity");
    }
    _capacity = capacity;
    _tweens.assign(static_cast<std::size_t>(capacity), nullptr);
    _freeIndexes.clear();
    _freeIndexes.reserve(static_cast<std::size_t>(capacity));
    // Filled from the highest slot down so that the lowest is on top of the stack: a capacity of 3
    // stores 2, 1, 0, and the first pushes take slots 0, 1 and 2.
    for (std::int32_t index = capacity; index-- > 0;) {
        _freeIndexes.push_back(index);
    }
    _usedIndexes.clear();
    _usedIndexes.reserve(static_cast<std::size_t>(capacity));
}

void TweenEngines::EngineBase::Push(std::shared_ptr<ITween> tween) {
    if (tween == nullptr) {
        throw engine::ArgumentNullException("Cannot push a null tween.", "tween");
    }
    // A full engine does not grow or throw: it logs the error and gives up its share of the tween,
    // which never enters the tables.
    if (_freeIndexes.empty()) {
        TweeningUtil::Log(
            engine::Format("Tweening engine \"{0}\" exceeded its capacity!", UpdateTypeName(GetUpdateType())),
            engine::LogType::Error);
        return;
    }
    const std::int32_t slot = _freeIndexes.back();
    _freeIndexes.pop_back();
    ITween* pushed = tween.get();
    _usedIndexes.push_back({pushed, slot});
    _tweens[static_cast<std::size_t>(slot)] = std::move(tween);
    // Applies a zero-length step at once instead of waiting for the next tick. It comes last so
    // that the tables already agree if the tween's code calls back into this engine. Completion is
    // not checked here; a tween that finishes now is removed by a later tick.
    pushed->Update(0.0f, 0.0f);
}

// Empties the entry instead of erasing it, because UpdateTweens is still walking by index; the
// emptied entries are erased after the walk.
void TweenEngines::EngineBase::Remove(UsedEntry& entry) noexcept {
    ITween* tween = entry.tween;
    entry.tween = nullptr;
    // The function is noexcept, so an exception from Dispose is logged here, and the slot is still
    // given back.
    try {
        tween->Dispose();
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
    }
    std::shared_ptr<ITween> released = std::move(_tweens[static_cast<std::size_t>(entry.slot)]);
    _freeIndexes.push_back(entry.slot);
    // The last owner may be this slot: the tween goes away here, after its slot is free again.
    released.reset();
}

void TweenEngines::EngineBase::UpdateTweens(float scaledDelta, float unscaledDelta) {
    // Fixed before the walk: tweens pushed by callbacks land at this index or beyond and are not
    // visited.
    const std::size_t count = _usedIndexes.size();
    bool removed = false;
    for (std::size_t i = count; i-- > 0;) {
        // Tweens and modules live wherever their blocks were free when they were made, which after a
        // while is no longer the walk's order: ask for them a few steps ahead, the tween first and its
        // module once the tween has arrived.
        if (i >= TweenLookAhead) {
            if (const ITween* ahead = _usedIndexes[i - TweenLookAhead].tween) {
                __builtin_prefetch(ahead);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
            }
        }
        if (i >= ModuleLookAhead) {
            // The plain-tween test must come before the cast, since other ITween kinds are not
            // Tween objects and have no PrefetchModules.
            if (const ITween* ahead = _usedIndexes[i - ModuleLookAhead].tween;
                ahead && ahead->IsPlainTween()) {
                static_cast<const Tween*>(ahead)->PrefetchModules();
            }
        }
        // Read anew each time: callbacks may push (which appends behind the walk, within the reserve).
        ITween* tween = _usedIndexes[i].tween;
        if (tween == nullptr) {
            continue;
        }
        // Tested before the pause check, so a tween that is both paused and stopped still gives
        // its slot back.
        if (tween->Stopped() || !tween->Pushed()) {
            Remove(_usedIndexes[i]);
            removed = true;
            continue;
        }
        if (tween->Paused()) {
            continue;
        }
        bool completed = false;
        try {
            if (tween->IsPlainTween()) {
                auto* plain = static_cast<Tween*>(tween);
                plain->Update(scaledDelta, unscaledDelta);
                completed = plain->IsCompleted();
            } else {
                tween->Update(scaledDelta, unscaledDelta);
                completed = tween->IsCompleted();
            }
        } catch (const std::exception& error) {
            engine::Log::Exception(error);
            // A tween that throws stays in the table without a completion check and is advanced
            // again on the next tick.
            continue;
        }
        if (completed) {
            Remove(_usedIndexes[i]);
            removed = true;
        }
    }
    if (removed) {
        // Done once after the walk, since erasing inside it would shift the indexes. The remaining
        // entries keep their push order.
        std::erase_if(_usedIndexes, [](const UsedEntry& entry) { return entry.tween == nullptr; });
    }
}

void TweenEngines::EngineBase::StopAll(bool invokeCallbacks) {
    // Tweens pushed by these callbacks are not part of this call.
    const std::size_t count = _usedIndexes.size();
    // The size is tested again on each step because a callback may run code that shortens the
    // list.
    for (std::size_t i = 0; i < count && i < _usedIndexes.size(); ++i) {
        if (ITween* tween = _usedIndexes[i].tween) {
            // Only tells the tween to stop. Its entry and slot stay occupied until a later tick
            // finds it stopped and removes it.
            tween->Stop(invokeCallbacks);
        }
    }
}

std::vector<std::int32_t> TweenEngines::EngineBase::UsedIndexes() const {
    std::vector<std::int32_t> used;
    used.reserve(_usedIndexes.size());
    for (const UsedEntry& entry : _usedIndexes) {
        // Skips entries emptied during a running walk, so the result can be shorter than
        // RunningCount, which still counts them.
        if (entry.tween != nullptr) {
            used.push_back(entry.slot);
        }
    }
    return used;
}

void UpdateEngine::OnUpdate() {
    UpdateTweens(engine::Time::DeltaTime(), engine::Time::UnscaledDeltaTime());
}

void FixedStepEngine::OnFixedUpdate() {
    UpdateTweens(engine::Time::FixedDeltaTime(), engine::Time::FixedUnscaledDeltaTime());
}

void AfterUpdateEngine::OnLateUpdate() {
    // Takes the same deltas as UpdateEngine; only the moment within the frame differs.
    UpdateTweens(engine::Time::DeltaTime(), engine::Time::UnscaledDeltaTime());
}

} // namespace quorvel::Tweening::Runtime

// Runs before the first scene so that code in that scene can already find its engines.
QV_STARTUP_STEP(engine::StartupMoment::BeforeFirstScene, "Tweening.InitRuntimeEngines",
                &quorvel::Tweening::Runtime::TweenEngines::InitRuntimeEngines);
