// The start-up step registry.
#include "engine/app/Startup.h"

#include <algorithm>
#include <exception>

#include "engine/app/Log.h"

namespace engine {

// Keeps named functions grouped by start-up moment and runs those of one moment in name order,
// once each until the runs are reset. Registration rejects empty functions and repeated names, and
// Run relies on the pair of moment and name to find a step again. The mutex guards the step list
// but is released while a step's function runs. A step that throws is logged and the exception
// goes on to the caller.
std::string_view StartupMomentName(StartupMoment moment) noexcept {
    switch (moment) {
    case StartupMoment::AfterModulesLoaded:
        return "AfterModulesLoaded";
    case StartupMoment::BeforeFirstScene:
        return "BeforeFirstScene";
    case StartupMoment::AfterFirstScene:
        return "AfterFirstScene";
    }
    return "AfterModulesLoaded";
}

StartupRegistry& StartupRegistry::Global() {
    static StartupRegistry registry;
    return registry;
}

bool StartupRegistry::Register(StartupMoment moment, std::string name, std::function<void()> function) {
    // Calling an empty std::function would throw during Run, so it is refused here, where the step
    // can be named.
    if (!function) {
        Log::Error("Start-up step '" + name + "' (" + std::string(StartupMomentName(moment)) +
                   ") has no function and is ignored");
        return false;
    }
    std::lock_guard lock(mutex_);
    // Names are unique within a moment only; the same name may be used again for another one.
    const bool duplicate = std::any_of(steps_.begin(), steps_.end(), [&](const Step& step) {
        return step.info.moment == moment && step.info.name == name;
    });
    if (duplicate) {
        Log::Error("Start-up step '" + name + "' is registered twice for " +
                   std::string(StartupMomentName(moment)) + "; the second registration is ignored");
        return false;
    }
    steps_.push_back(Step{StartupStepInfo{std::move(name), moment, false}, std::move(function)});
    return true;
}

std::size_t StartupRegistry::Run(StartupMoment moment) {
    // Picked under the lock, called outside it: a step may register or inspect steps itself.
    std::vector<std::pair<std::string, std::function<void()>>> due;
    {
        std::lock_guard lock(mutex_);
        // These pointers are valid only under the lock, since a later registration can move the
        // vector's elements. Names and functions are therefore copied into due.
        std::vector<Step*> pending;
        for (Step& step : steps_) {
            if (step.info.moment == moment && !step.info.ran) {
                pending.push_back(&step);
            }
        }
        // Name order makes the sequence independent of registration order, which for static
        // initialisers in different source files is not fixed.
        std::sort(pending.begin(), pending.end(),
                  [](const Step* a, const Step* b) { return a->info.name < b->info.name; });
        for (Step* step : pending) {
            due.emplace_back(step->info.name, step->function);
        }
    }

    std::size_t ran = 0;
    for (auto& [name, function] : due) {
        {
            std::lock_guard lock(mutex_);
            // Looked up again by moment and name, because an earlier step may have registered more
            // steps and moved the list.
            for (Step& step : steps_) {
                if (step.info.moment == moment && step.info.name == name) {
                    // Marked before the call, so a step that throws counts as run and a later Run
                    // does not pick it again.
                    step.info.ran = true;
                }
            }
        }
        ++ran;
        try {
            function();
        } catch (const std::exception& error) {
            Log::Write(LogType::Exception, "Start-up step '" + name + "' (" +
                                               std::string(StartupMomentName(moment)) +
                                               ") failed: " + error.what());
            // Ends the run. If B of A, B and C throws, A and B are marked and C stays pending for
            // the next Run of this moment.
            throw;
        } catch (...) {
            Log::Write(LogType::Exception, "Start-up step '" + name + "' (" +
                                               std::string(StartupMomentName(moment)) +
                                               ") failed with an unknown error");
            throw;
        }
    }
    return ran;
}

std::vector<StartupStepInfo> StartupRegistry::Steps(StartupMoment moment) const {
    std::lock_guard lock(mutex_);
    std::vector<StartupStepInfo> result;
    for (const Step& step : steps_) {
        if (step.info.moment == moment) {
            result.push_back(step.info);
        }
    }
    // The same order in which Run calls them.
    std::sort(result.begin(), result.end(),
              [](const StartupStepInfo& a, const StartupStepInfo& b) { return a.name < b.name; });
    return result;
}

std::size_t StartupRegistry::RanCount() const {
    std::lock_guard lock(mutex_);
    // Counts over all moments, including steps that threw.
    return static_cast<std::size_t>(
        std::count_if(steps_.begin(), steps_.end(), [](const Step& step) { return step.info.ran; }));
}

void StartupRegistry::ResetRuns() {
    std::lock_guard lock(mutex_);
    for (Step& step : steps_) {
        // The steps stay registered, so the next Run of a moment calls them again.
        step.info.ran = false;
    }
}

std::size_t RunStartupSteps(StartupMoment moment) {
    return StartupRegistry::Global().Run(moment);
}

} // namespace engine
