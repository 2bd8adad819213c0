// The phase figures: a short list searched by name (a run has a handful of phases).
#include "engine/app/PhaseTimes.h"

namespace engine {

namespace {

struct Phase {
    PhaseTime figures;
    int depth = 0;
    std::chrono::steady_clock::time_point start;
};

std::vector<Phase>& Phases() {
    static std::vector<Phase> phases;
    return phases;
}

// Bumped by Reset, so that a scope open across a reset adds nothing to the fresh figures.
std::size_t& Generation() {
    static std::size_t generation = 0;
    return generation;
}

std::size_t IndexOf(std::string_view name) {
    std::vector<Phase>& phases = Phases();
    for (std::size_t i = 0; i < phases.size(); ++i) {
        if (phases[i].figures.name == name) {
            return i;
        }
    }
    phases.push_back(Phase{PhaseTime{std::string(name)}, 0, {}});
    return phases.size() - 1;
}

} // namespace

PhaseTimes::Scope::Scope(std::string_view phase) : index_(IndexOf(phase)), generation_(Generation()) {
    Phase& entry = Phases()[index_];
    if (entry.depth++ == 0) {
        entry.start = std::chrono::steady_clock::now();
    }
}

PhaseTimes::Scope::~Scope() {
    if (generation_ != Generation()) {
        return;
    }
    Phase& entry = Phases()[index_];
    if (--entry.depth == 0) {
        entry.figures.seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - entry.start).count();
        ++entry.figures.scopes;
    }
}

double PhaseTimes::Seconds(std::string_view phase) {
    for (const Phase& entry : Phases()) {
        if (entry.figures.name == phase) {
            return entry.figures.seconds;
        }
    }
    return 0.0;
}

std::vector<PhaseTime> PhaseTimes::All() {
    std::vector<PhaseTime> out;
    for (const Phase& entry : Phases()) {
        out.push_back(entry.figures);
    }
    return out;
}

void PhaseTimes::Reset() {
    Phases().clear();
    ++Generation();
}

} // namespace engine
