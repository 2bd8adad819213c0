// SaveableBase: registration with the save system.
#include "framework/saving/SaveableBase.h"

#include "framework/saving/SaveSystem.h"

namespace quorvel::Saving::Runtime {

// The reference is set before AddSavedItem runs, so it stays set even when that call returns false
// and the registration is refused.
bool SaveableBase::Register(Runtime::SaveSystem& saveSystem) {
    saveSystem_ = engine::Ref<Runtime::SaveSystem>(&saveSystem);
    return saveSystem.AddSavedItem(*this);
}

Runtime::SaveSystem* SaveableBase::SaveSystem() const {
    return saveSystem_.Get();
}

} // namespace quorvel::Saving::Runtime
