// RenderRegistry: the per-host service behind the render components' lists.
#include "engine/render/RenderRegistry.h"

#include "engine/core/Errors.h"
#include "engine/time/Host.h"

namespace engine {

// Gets the registry from the Host's service lookup; Current and TryCurrent both end here and
// differ only when no Host is running, where the first throws and the second returns null.
RenderRegistry& RenderRegistry::Of(Host& host) {
    return host.Service<RenderRegistry>();
}

RenderRegistry& RenderRegistry::Current() {
    Host* host = Host::TryCurrent();
    if (host == nullptr) {
        throw InvalidOperationException("rendering needs a running engine Host");
    }
    return Of(*host);
}

RenderRegistry* RenderRegistry::TryCurrent() {
    Host* host = Host::TryCurrent();
    return host == nullptr ? nullptr : &Of(*host);
}

} // namespace engine
