// ITweenModule: what turns a tween's eased progress into an effect (a position, a colour, a value). A
// tween owns its modules from AddModule on and disposes them when it releases its resources; Dispose
// hands a module back to its type's pool. Module types live in modules/ and are built on this contract.
#pragma once

#include <memory>

namespace quorvel::Tweening::Runtime {

class Tween;
class ITweenModule;

// Gives a pooled module back (ITweenModule::Dispose) instead of deleting it.
struct TweenModuleRelease {
    void operator()(ITweenModule* module) const;
};

// A module taken from its pool (by a factory or CopyPooled): its owner disposes it.
using TweenModulePtr = std::unique_ptr<ITweenModule, TweenModuleRelease>;

class ITweenModule {
public:
    virtual ~ITweenModule() = default;

    // The targets are relative to the start values: the tween activates the module again at every new
    // Repeat loop, so each loop continues from where the previous one ended.
    virtual bool RelativeValues() const = 0;
    // Binds the module to the tween and reads the start values (when added, and again as above).
    virtual void Activate(Tween& tween) = 0;
    // The eased progress: normally in [0, 1], beyond for overshooting eases, clamped at loop ends.
    virtual void OnUpdate(float tweenProgress) = 0;
    virtual void OnLoopCompleted() = 0;
    // A plain copy of the settings (a template copy, not from the pool).
    virtual std::unique_ptr<ITweenModule> Copy() const = 0;
    // A copy of the settings in an instance from the pool.
    virtual TweenModulePtr CopyPooled() const = 0;
    // Unbinds the module and returns it to its pool.
    virtual void Dispose() = 0;

protected:
    ITweenModule() = default;
    ITweenModule(const ITweenModule&) = default;
    ITweenModule& operator=(const ITweenModule&) = default;
};

inline void TweenModuleRelease::operator()(ITweenModule* module) const {
    if (module != nullptr) {
        module->Dispose();
    }
}

} // namespace quorvel::Tweening::Runtime
