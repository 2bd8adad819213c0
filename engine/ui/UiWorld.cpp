// The per-engine interface state, kept as a service of the running Host.
#include "engine/ui/UiWorld.h"

#include "engine/time/Host.h"

namespace engine::detail {

UiWorld* UiWorld::TryCurrent() {
    Host* host = Host::TryCurrent();
    return host != nullptr ? &host->Service<UiWorld>() : nullptr;
}

} // namespace engine::detail
