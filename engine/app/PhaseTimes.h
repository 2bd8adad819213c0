// Time spent in named phases of a run ("content loading", "save loading", ...), added up for reports such
// as the start-up figures of BootReport. Nothing decides anything by these numbers. A scope inside another
// scope of the same phase counts once (an asset that loads the assets it refers to); scopes of different
// phases may overlap and are reported each on its own. Main thread only, like the rest of the engine.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PhaseTime {
    std::string name;
    double seconds = 0.0;
    std::size_t scopes = 0; // outermost scopes closed
};

class PhaseTimes {
public:
    PhaseTimes() = delete;

    // Times its lifetime into the phase.
    class Scope {
    public:
        explicit Scope(std::string_view phase);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::size_t index_;
        std::size_t generation_;
    };

    // Seconds added to the phase so far (0 for a phase never timed).
    static double Seconds(std::string_view phase);
    // Every phase timed so far, in the order of first use.
    static std::vector<PhaseTime> All();
    // Forgets every figure (a fresh start).
    static void Reset();

    static constexpr const char* kContentLoading = "content loading";
    static constexpr const char* kSaveLoading = "save loading";
};

} // namespace engine
