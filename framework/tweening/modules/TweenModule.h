// TweenModule<ModuleType>: the base of every module type (ModuleType is the derived class itself). It keeps
// one process-wide pool per module type, binds the module to its tween on activation, and makes plain and
// pooled copies of the module's settings.
//
// Pools reset by copying: when an instance returns to its pool, the pool's default instance copies its
// settings over it (CopyValuesTo), so a reused instance never carries another tween's settings. The
// default instance never leaves the pool. Instances made outside the pool (authored templates, plain
// copies) are owned normally; disposing one only unbinds it.
#pragma once

#include "framework/tweening/ITweenModule.h"
#include "framework/tweening/ObjectPool.h"

#include <cstddef>
#include <memory>

namespace quorvel::Tweening::Runtime {

class Tween;

// A module of a known type taken from its pool; converts to TweenModulePtr for TweenHandle::AddModule.
template <class ModuleType> using ModulePtr = std::unique_ptr<ModuleType, TweenModuleRelease>;

class ITweenModulePool {
public:
    virtual ~ITweenModulePool() = default;
    virtual std::size_t CountAll() const = 0;
    virtual std::size_t CountActive() const = 0;
    virtual std::size_t CountInactive() const = 0;
};

template <class ModuleType> class TweenModule : public ITweenModule {
public:
    class ModulePool final : public ITweenModulePool {
    public:
        ModulePool() : _innerPool(MakeSettings(_default)) {}

        ModuleType* Get() { return _innerPool.Get(); }
        // InvalidOperationException for an instance that is already idle or not from this pool.
        void Release(ModuleType* module) { _innerPool.Release(module); }
        bool IsIdle(const ModuleType* module) const { return _innerPool.IsIdle(module); }
        const ModuleType& Default() const { return _default; }

        std::size_t CountAll() const override { return _innerPool.CountAll(); }
        std::size_t CountActive() const override { return _innerPool.CountActive(); }
        std::size_t CountInactive() const override { return _innerPool.CountInactive(); }

    private:
        static typename ObjectPool<ModuleType>::Settings MakeSettings(const ModuleType& defaults) {
            typename ObjectPool<ModuleType>::Settings settings;
            settings.onRelease = [&defaults](ModuleType& released) { defaults.CopyValuesTo(released); };
            settings.collectionCheck = true;
            settings.defaultCapacity = 10;
            settings.maxSize = 10000;
            return settings;
        }

        ModuleType _default;
        ObjectPool<ModuleType> _innerPool;
    };

    // The type's pool, made on first use and never destroyed (modules may be released during shut-down).
    static ModulePool& Pool() {
        static ModulePool* const pool = new ModulePool(); // NOLINT(cppcoreguidelines-owning-memory)
        return *pool;
    }
    // An instance from the pool, for the factories.
    static ModulePtr<ModuleType> GetInstance() {
        ModuleType* module = Pool().Get();
        module->_pooled = true;
        return ModulePtr<ModuleType>(module);
    }
    static void ReleaseInstance(ModuleType* module) { Pool().Release(module); }

    void Activate(Tween& tween) final {
        _tween = &tween;
        OnActivate();
    }
    void OnLoopCompleted() override {}
    std::unique_ptr<ITweenModule> Copy() const override {
        return std::make_unique<ModuleType>(static_cast<const ModuleType&>(*this));
    }
    TweenModulePtr CopyPooled() const override {
        ModulePtr<ModuleType> copy = GetInstance();
        CopyValuesTo(*copy);
        return copy;
    }
    // Unbinds the module and gives a pooled instance back to its pool.
    void Dispose() override {
        _tween = nullptr;
        if (_pooled) {
            ReleaseInstance(static_cast<ModuleType*>(this));
        }
    }

    // Copies the settings (and for some types the default targets) into another instance; run-time state
    // such as start values is not copied.
    virtual void CopyValuesTo(ModuleType& to) const = 0;

    // The tween the module is bound to (null before activation and after disposal).
    Tween* GetTween() const { return _tween; }
    bool IsPooled() const { return _pooled; }

protected:
    TweenModule() = default;
    // A copy is a new, unbound instance outside the pool; assigning settings keeps the binding and the
    // pool membership of the instance assigned to.
    TweenModule(const TweenModule&) : ITweenModule() {}
    TweenModule& operator=(const TweenModule& other) {
        if (this != &other) {
            ITweenModule::operator=(other);
        }
        return *this;
    }

    // Reads the start values: when the module is added to a tween, and at every new Repeat loop when
    // RelativeValues.
    virtual void OnActivate() = 0;

private:
    Tween* _tween = nullptr;
    bool _pooled = false;
};

} // namespace quorvel::Tweening::Runtime
