// The per-engine tween service, its frame system and the table behind handles.
#include "platform/anim/TweenRunner.h"

#include "engine/app/Log.h"
#include "engine/core/Errors.h"
#include "engine/time/Host.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace platform::anim {

namespace detail {
namespace {

struct HandleSlot {
    TweenState* state = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t nextFree = 0;
};

// Slot 0 is never handed out, so a default handle resolves to nothing. Main thread only, like the engine.
std::vector<HandleSlot>& Slots() {
    static std::vector<HandleSlot> slots(1);
    return slots;
}
std::uint32_t firstFree = 0;

} // namespace

HandleId AcquireHandle(TweenState* state) {
    std::vector<HandleSlot>& slots = Slots();
    std::uint32_t index = firstFree;
    if (index != 0) {
        firstFree = slots[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].state = state;
    return {index, slots[index].generation};
}

void ReleaseHandle(std::uint32_t slot) {
    std::vector<HandleSlot>& slots = Slots();
    HandleSlot& entry = slots[slot];
    entry.state = nullptr;
    entry.generation = entry.generation == UINT32_MAX ? 1 : entry.generation + 1;
    entry.nextFree = firstFree;
    firstFree = slot;
}

TweenState* Resolve(HandleId id) {
    if (id.generation == 0) {
        return nullptr;
    }
    const std::vector<HandleSlot>& slots = Slots();
    if (id.slot >= slots.size()) {
        return nullptr;
    }
    const HandleSlot& entry = slots[id.slot];
    return entry.generation == id.generation ? entry.state : nullptr;
}

} // namespace detail

namespace {

// Every Host gets a runner, advanced after the frame hooks so that tweens started by them this frame
// move in the same frame.
const std::uint64_t registration = engine::Host::AddSetup([](engine::Host& host) {
    TweenRunner& runner = host.Service<TweenRunner>();
    host.Systems().Add(engine::FramePhase::AfterUpdate, [&runner, &host] {
        const engine::TimeState& clock = host.GetWorld().Clock();
        runner.Update(clock.deltaTime, clock.unscaledDeltaTime);
    });
});

} // namespace

TweenRunner::~TweenRunner() {
    // The engine's objects are gone by now: nothing may call back into them.
    for (auto& tween : tweens_) {
        if (tween) {
            tween->DieQuietly();
        }
    }
}

TweenRunner& TweenRunner::Current() {
    (void)registration;
    return engine::Host::Current().Service<TweenRunner>();
}

detail::HandleId TweenRunner::Add(std::unique_ptr<detail::TweenState> tween) {
    const detail::HandleId id = detail::AcquireHandle(tween.get());
    tween->slot = id.slot;
    tween->runner = this;
    tweens_.push_back(std::move(tween));
    return id;
}

std::unique_ptr<detail::TweenState> TweenRunner::Detach(detail::TweenState* tween) {
    // New tweens sit at the back, and a tween joins a sequence right after it was made.
    for (auto it = tweens_.rbegin(); it != tweens_.rend(); ++it) {
        if (it->get() == tween) {
            // The slot is emptied rather than erased: Update may be walking the list by index.
            std::unique_ptr<detail::TweenState> taken = std::move(*it);
            ++deaths_;
            return taken;
        }
    }
    return nullptr;
}

void TweenRunner::Update(double deltaTime, double unscaledDeltaTime) {
    // Tweens made during this pass (by callbacks) wait for the next frame.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::TweenState* tween = tweens_[i].get();
        if (tween == nullptr || tween->IsDead()) {
            continue;
        }
        tween->elapsed += tween->ignoreTimeScale ? unscaledDeltaTime : deltaTime;
        try {
            tween->GotoElapsed(tween->elapsed);
        } catch (const std::exception& error) {
            // A failing callback ends its own tween only; the others still run this frame.
            engine::Log::Exception(error);
            tween->DieQuietly();
        }
    }
    if (deaths_ > 0) {
        Compact();
    }
}

// Only ever between passes: a tween being killed may still be on the call stack (its own callbacks).
void TweenRunner::Compact() {
    std::erase_if(tweens_, [](const std::unique_ptr<detail::TweenState>& tween) {
        return tween == nullptr || tween->IsDead();
    });
    deaths_ = 0;
}

std::size_t TweenRunner::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& tween) {
        return tween != nullptr && !tween->IsDead();
    }));
}

std::size_t TweenRunner::KillTweensOf(const engine::Object* object, bool complete) {
    if (object == nullptr) {
        return 0;
    }
    std::size_t killed = 0;
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count && i < tweens_.size(); ++i) {
        detail::TweenState* tween = tweens_[i].get();
        if (tween == nullptr || tween->IsDead()) {
            continue;
        }
        if (tween->target.Get() == object || tween->link.Get() == object) {
            tween->Kill(complete);
            ++killed;
        }
    }
    return killed;
}

std::size_t TweenRunner::KillAll(bool complete) {
    std::size_t killed = 0;
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count && i < tweens_.size(); ++i) {
        detail::TweenState* tween = tweens_[i].get();
        if (tween != nullptr && !tween->IsDead()) {
            tween->Kill(complete);
            ++killed;
        }
    }
    return killed;
}

} // namespace platform::anim
