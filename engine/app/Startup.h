// Start-up steps: functions that code registers next to itself and that the boot sequence runs at one
// of three moments of application start. Within a moment no step relies on another; they run in the
// order of their names, so a run does not depend on link order.
//
// Failure: a step that throws stops start-up. The error is logged with the step's name and rethrown
// unchanged (its type and message are what the caller sees, e.g. the subsystem start-up's "SubSystem at
// index 2 is null! ..."); the later steps of that moment do not run, and the boot sequence ends the
// program with the message. Every step runs at most once, even if its moment is run again.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class StartupMoment {
    AfterModulesLoaded, // the code is loaded; nothing else is (tables, caches, static bindings)
    BeforeFirstScene,   // settings assets are loaded; no scene yet (services, saves)
    AfterFirstScene,    // the first scene has loaded and its objects have woken
};

std::string_view StartupMomentName(StartupMoment moment) noexcept;

struct StartupStepInfo {
    std::string name;
    StartupMoment moment = StartupMoment::AfterModulesLoaded;
    bool ran = false;
};

class StartupRegistry {
public:
    StartupRegistry() = default;
    StartupRegistry(const StartupRegistry&) = delete;
    StartupRegistry& operator=(const StartupRegistry&) = delete;

    // The registry QV_STARTUP_STEP fills and the boot sequence runs.
    static StartupRegistry& Global();

    // False (and an error in the log) for an empty function or a name already registered for the moment.
    bool Register(StartupMoment moment, std::string name, std::function<void()> function);

    // Runs the moment's steps that have not run yet; returns how many ran. See the failure rule above.
    std::size_t Run(StartupMoment moment);

    std::vector<StartupStepInfo> Steps(StartupMoment moment) const;
    // Steps run so far, over all moments.
    std::size_t RanCount() const;
    // Marks every step as not run (a fresh start in tests).
    void ResetRuns();

private:
    struct Step {
        StartupStepInfo info;
        std::function<void()> function;
    };

    mutable std::mutex mutex_;
    std::vector<Step> steps_;
};

// Runs the moment's steps of the global registry.
std::size_t RunStartupSteps(StartupMoment moment);

} // namespace engine

#define QV_STARTUP_CONCAT_INNER(a, b) a##b
#define QV_STARTUP_CONCAT(a, b) QV_STARTUP_CONCAT_INNER(a, b)

// At namespace scope, next to the code:
//   QV_STARTUP_STEP(engine::StartupMoment::BeforeFirstScene, "Pools.Init", &InitPools);
// The function may be a lambda (commas inside it are fine). The project links its libraries as whole
// archives, so such a registration is never dropped.
#define QV_STARTUP_STEP(moment, name, ...)                                                                   \
    [[maybe_unused]] static const bool QV_STARTUP_CONCAT(qvStartupStep_, __COUNTER__) =                      \
        ::engine::StartupRegistry::Global().Register((moment), (name), (__VA_ARGS__))
