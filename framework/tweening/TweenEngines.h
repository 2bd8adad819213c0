// TweenEngines: the registry of the run-time update engines (one per update type) and the engines
// themselves, components of the persistent "tween_engine" object made before the first scene loads.
//
// EngineBase keeps its tweens in a fixed slot table sized once from the settings: `_tweens` (the slots,
// co-owning their tweens), `_freeIndexes` (a stack: the most recently freed slot comes back first) and
// `_usedIndexes` (the occupied slots in push order, each with the tween it holds, so a tick walks one
// contiguous array). A tick walks `_usedIndexes` from the most recently pushed tween to the first:
// stopped or unpushed tweens are removed, paused ones skipped, the others advanced and removed once
// completed (removal disposes the tween and frees its slot). Tweens pushed during the walk run from the
// next tick. The walk allocates nothing.
//
// UpdateEngine advances every frame, FixedStepEngine every fixed step, AfterUpdateEngine after all
// per-frame updates (the engine's late-update pass). The segmented engine is in SegmentedEngine.h.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "framework/tweening/ITween.h"
#include "framework/tweening/ITweenEngine.h"
#include "framework/tweening/TweenEnums.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::Tweening::Runtime {

class TweenEngines {
public:
    TweenEngines() = delete;

    class EngineBase;

    static constexpr std::string_view ENGINE_OBJECT_NAME = "tween_engine";

    // The engine of that type; throws engine::KeyNotFoundException when there is none (before
    // InitRuntimeEngines, or after the engine object was destroyed).
    static ITweenEngine& GetEngine(UpdateType updateType);
    static ITweenEngine* FindEngine(UpdateType updateType);
    // The engines in the order they were entered (Update, FixedStep, AfterUpdate, Segmented).
    static std::vector<ITweenEngine*> EnumerateEngines();

    // Run once before the first scene loads (a start-up step): makes the persistent "tween_engine"
    // object with the four engines, sized by TweeningProjectSettings (its defaults, with a warning, when
    // no settings asset is loaded). Logs an error and does nothing while engines are already running.
    static void InitRuntimeEngines();

    // Adds an engine component to `parent`, sizes it and enters it under its update type. A second engine
    // of the same type throws engine::DuplicateKeyException (and the component is removed again).
    template <class T> static T* CreateEngine(engine::GameObject* parent, std::int32_t maxCapacity) {
        T* made = parent->AddComponent<T>();
        made->Init(maxCapacity);
        Enter(*made, made);
        return made;
    }

    // StopAll on every engine, in map order.
    static void StopAllTweens(bool invokeCallbacks);

private:
    friend class EngineBase;
    friend class SegmentedEngine;

    struct Entry {
        UpdateType type;
        ITweenEngine* engine;
    };
    static std::vector<Entry>& Map();
    static void Enter(ITweenEngine& engine, engine::Component* component);
    static void Leave(const ITweenEngine& engine) noexcept;
};

class TweenEngines::EngineBase : public engine::Component, public ITweenEngine {
public:
    ~EngineBase() override;

    std::int32_t RunningCount() const override { return static_cast<std::int32_t>(_usedIndexes.size()); }
    std::int32_t MaxCount() const override { return _capacity; }
    // Throws engine::ArgumentOutOfRangeException for a negative capacity.
    void Init(std::int32_t capacity) override;
    void Push(std::shared_ptr<ITween> tween) override;
    void StopAll(bool invokeCallbacks) override;

    // One tick with these deltas (the engine's own moment of the frame calls it). A tween that throws is
    // reported in the log and the walk goes on with the next one.
    void UpdateTweens(float scaledDelta, float unscaledDelta);

    // Slot indexes in use, in push order (for tests and tools).
    std::vector<std::int32_t> UsedIndexes() const;

protected:
    EngineBase() = default;

private:
    struct UsedEntry {
        ITween* tween; // null once removed during a walk
        std::int32_t slot;
    };

    void Remove(UsedEntry& entry) noexcept;

    std::int32_t _capacity = 0;
    std::vector<std::shared_ptr<ITween>> _tweens;
    std::vector<std::int32_t> _freeIndexes;
    std::vector<UsedEntry> _usedIndexes;
};

class UpdateEngine final : public TweenEngines::EngineBase {
public:
    UpdateType GetUpdateType() const override { return UpdateType::Update; }
    void OnUpdate() override;
};

class FixedStepEngine final : public TweenEngines::EngineBase {
public:
    UpdateType GetUpdateType() const override { return UpdateType::FixedStep; }
    void OnFixedUpdate() override;
};

class AfterUpdateEngine final : public TweenEngines::EngineBase {
public:
    UpdateType GetUpdateType() const override { return UpdateType::AfterUpdate; }
    void OnLateUpdate() override;
};

} // namespace quorvel::Tweening::Runtime
