// The current World.
#include "engine/core/World.h"

#include "engine/core/Errors.h"

namespace engine {

// Holds the host and serves the current world, which the constructor leaves unset and the
// destructor clears only for itself.
World::World(Host* host) : host_(host) {}

World::~World() {
    if (current_ == this) {
        current_ = nullptr;
    }
}

World& World::Current() {
    if (current_ == nullptr) {
        throw InvalidOperationException("No engine is running: create an engine::Host first.");
    }
    return *current_;
}

} // namespace engine
