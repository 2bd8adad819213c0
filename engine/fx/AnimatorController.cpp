// AnimatorController: parameters, states and transitions, their checks and their resolution to indices.
#include "engine/fx/AnimatorController.h"

#include "engine/core/Errors.h"

// Holds the editable form of an animation state graph, where parameters, states and transitions
// refer to each other by name, and turns it into a form that uses list positions. The edit methods
// append or set without checking and raise version_. Compile then runs Validate, which throws at
// the first problem, and builds the index tables from the checked names. The result is cached
// under the version it was built from, so repeated calls are cheap until the next edit. The
// registrations below expose the same data to the type registry under the names used in asset
// files.
QV_ENUM(engine::AnimatorControllerParameterType, "engine.AnimatorControllerParameterType")
    .Module("engine")
    .Value("Float", Self::Float)
    .Value("Int", Self::Int)
    .Value("Bool", Self::Bool)
    .Value("Trigger", Self::Trigger);

QV_ENUM(engine::AnimatorConditionMode, "engine.AnimatorConditionMode")
    .Module("engine")
    .Value("If", Self::If)
    .Value("IfNot", Self::IfNot)
    .Value("Greater", Self::Greater)
    .Value("Less", Self::Less)
    .Value("Equals", Self::Equals)
    .Value("NotEqual", Self::NotEqual);

QV_TYPE(engine::AnimatorControllerParameter, "engine.AnimatorControllerParameter")
    .Module("engine")
    .Field("name", &Self::name)
    .Field("type", &Self::type)
    .Field("defaultFloat", &Self::defaultFloat)
    .Field("defaultInt", &Self::defaultInt)
    .Field("defaultBool", &Self::defaultBool);

QV_TYPE(engine::AnimatorCondition, "engine.AnimatorCondition")
    .Module("engine")
    .Field("parameter", &Self::parameter)
    .Field("mode", &Self::mode)
    .Field("threshold", &Self::threshold);

QV_TYPE(engine::AnimatorState, "engine.AnimatorState")
    .Module("engine")
    .Field("name", &Self::name)
    .Field("clip", &Self::clip)
    .Field("speed", &Self::speed)
    .Field("speedParameter", &Self::speedParameter);

QV_TYPE(engine::AnimatorTransition, "engine.AnimatorTransition")
    .Module("engine")
    .Field("from", &Self::from)
    .Field("anyState", &Self::anyState)
    .Field("to", &Self::to)
    .Field("hasExitTime", &Self::hasExitTime)
    .Field("exitTime", &Self::exitTime)
    .Field("conditions", &Self::conditions);

// The version counters and the compiled tables are left out of the registered fields, because they
// are derived from these four and rebuilt by Compile.
QV_TYPE(engine::AnimatorController, "engine.AnimatorController")
    .Base<engine::DataAsset>()
    .Module("engine")
    .Field("parameters", &Self::parameters_)
    .Field("defaultState", &Self::defaultState_)
    .Field("states", &Self::states_)
    .Field("transitions", &Self::transitions_);

namespace engine {

namespace {

// Decides whether a condition's mode makes sense for its parameter's type. A condition's mode
// defaults to If, so one that leaves the mode out passes for a Bool or Trigger but is rejected for
// a Float or Int.
bool ModeFits(AnimatorControllerParameterType type, AnimatorConditionMode mode) {
    using M = AnimatorConditionMode;
    switch (type) {
    case AnimatorControllerParameterType::Trigger:
    case AnimatorControllerParameterType::Bool:
        return mode == M::If || mode == M::IfNot;
    case AnimatorControllerParameterType::Float:
        return mode == M::Greater || mode == M::Less;
    case AnimatorControllerParameterType::Int:
        return mode == M::Greater || mode == M::Less || mode == M::Equals || mode == M::NotEqual;
    }
    // Reached when type holds a number outside the enum; such a parameter fits no mode, so
    // Validate refuses conditions on it.
    return false;
}

std::string_view ModeName(AnimatorConditionMode mode) {
    switch (mode) {
    case AnimatorConditionMode::If:
        return "If";
    case AnimatorConditionMode::IfNot:
        return "IfNot";
    case AnimatorConditionMode::Greater:
        return "Greater";
    case AnimatorConditionMode::Less:
        return "Less";
    case AnimatorConditionMode::Equals:
        return "Equals";
    case AnimatorConditionMode::NotEqual:
        return "NotEqual";
    }
    return "?";
}

} // namespace

std::string_view ParameterTypeName(AnimatorControllerParameterType type) {
    switch (type) {
    case AnimatorControllerParameterType::Float:
        return "Float";
    case AnimatorControllerParameterType::Int:
        return "Int";
    case AnimatorControllerParameterType::Bool:
        return "Bool";
    case AnimatorControllerParameterType::Trigger:
        return "Trigger";
    }
    return "?";
}

AnimatorController::AnimatorController() = default;

AnimatorController::~AnimatorController() = default;

// Leaves the default values at 0 and false. The version is raised once, by the overload this hands
// over to.
void AnimatorController::AddParameter(std::string name, AnimatorControllerParameterType type) {
    AnimatorControllerParameter parameter;
    parameter.name = std::move(name);
    parameter.type = type;
    AddParameter(std::move(parameter));
}

void AnimatorController::AddParameter(AnimatorControllerParameter parameter) {
    parameters_.push_back(std::move(parameter));
    ++version_;
}

void AnimatorController::AddState(std::string name, AnimationClip* clip, float speed) {
    AnimatorState state;
    state.name = std::move(name);
    state.clip = Ref<AnimationClip>(clip);
    state.speed = speed;
    AddState(std::move(state));
}

void AnimatorController::AddState(AnimatorState state) {
    states_.push_back(std::move(state));
    ++version_;
}

// Names are not looked up here, so a transition may be added before the states and parameters it
// mentions. They have to exist by the time Validate or Compile runs.
void AnimatorController::AddTransition(AnimatorTransition transition) {
    transitions_.push_back(std::move(transition));
    ++version_;
}

void AnimatorController::SetDefaultState(std::string name) {
    defaultState_ = std::move(name);
    ++version_;
}

// Checks parameters first, then states, then transitions, since each step looks names up in the
// maps built by the earlier ones.
void AnimatorController::Validate() const {
    const std::string where = "animator controller '" + Name() + "': ";
    // Throws on each call, so the code after a failed check can rely on that check having passed,
    // for example when it dereferences a map iterator.
    auto fail = [&](const std::string& what) { throw ArgumentException(where + what); };
    // The pointers refer to elements of parameters_, which stays unchanged while this const method
    // runs.
    std::map<std::string, const AnimatorControllerParameter*, std::less<>> parameters;
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        const auto& p = parameters_[i];
        if (p.name.empty()) {
            fail("parameters[" + std::to_string(i) + "] has no name");
        }
        // emplace leaves an existing key alone and reports false, which is how a repeated name is
        // noticed.
        if (!parameters.emplace(p.name, &p).second) {
            fail("two parameters are named '" + p.name + "'");
        }
    }
    if (states_.empty()) {
        fail("it has no states");
    }
    std::map<std::string, int, std::less<>> states;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        const auto& s = states_[i];
        if (s.name.empty()) {
            fail("states[" + std::to_string(i) + "] has no name");
        }
        if (!states.emplace(s.name, static_cast<int>(i)).second) {
            fail("two states are named '" + s.name + "'");
        }
        if (!s.speedParameter.empty()) {
            auto it = parameters.find(s.speedParameter);
            // The end test must come first, because the type can be read only from a found entry.
            if (it == parameters.end() || it->second->type != AnimatorControllerParameterType::Float) {
                fail("state '" + s.name + "': speed parameter '" + s.speedParameter +
                     "' is not a Float parameter");
            }
        }
    }
    // An empty default is allowed and stands for the first state, which exists because an empty
    // state list was refused above.
    if (!defaultState_.empty() && !states.contains(defaultState_)) {
        fail("default state '" + defaultState_ + "' is not one of its states");
    }
    for (std::size_t i = 0; i < transitions_.size(); ++i) {
        const auto& t = transitions_[i];
        // Built before the checks so that each message can point at the transition, as in
        // "transitions[0] (Idle -> Overtake): ". An any-state transition shows "any state" in
        // place of from.
        const std::string label = "transitions[" + std::to_string(i) + "] (" +
                                  (t.anyState ? "any state" : t.from) + " -> " + t.to + "): ";
        // For an any-state transition from is ignored, so whatever it holds is accepted.
        if (!t.anyState && !states.contains(t.from)) {
            fail(label + "no state '" + t.from + "' to leave from");
        }
        if (!states.contains(t.to)) {
            fail(label + "no state '" + t.to + "' to go to");
        }
        // With neither, nothing would hold the transition back. An exit time alone is enough, and
        // so are conditions alone.
        if (!t.hasExitTime && t.conditions.empty()) {
            fail(label + "it needs an exit time or conditions");
        }
        for (const AnimatorCondition& c : t.conditions) {
            auto it = parameters.find(c.parameter);
            if (it == parameters.end()) {
                fail(label + "no parameter '" + c.parameter + "'");
            }
            if (!ModeFits(it->second->type, c.mode)) {
                fail(label + "condition " + std::string(ModeName(c.mode)) + " does not fit " +
                     std::string(ParameterTypeName(it->second->type)) + " parameter '" + c.parameter + "'");
            }
        }
    }
}

// Returns a reference to the cached member, so a later call after an edit replaces the contents
// behind it. Indices taken from an earlier result should not be mixed with the new tables.
const AnimatorController::Compiled& AnimatorController::Compile() const {
    // version_ starts at 1 and compiledVersion_ at 0, so the first call does the work.
    if (compiledVersion_ == version_) {
        return compiled_;
    }
    // Must run before the tables are built: the at() lookups below rely on each name being known,
    // and the emplace calls on names being unique.
    Validate();
    Compiled c;
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        c.parameters.emplace(parameters_[i].name, static_cast<int>(i));
    }
    for (std::size_t i = 0; i < states_.size(); ++i) {
        c.states.emplace(states_[i].name, static_cast<int>(i));
        const std::string& speed = states_[i].speedParameter;
        // One entry is pushed per state, so this list runs parallel to states_. With parameters
        // Speed and Run, a state using Run gets 1 and a state without a speed parameter gets -1.
        c.speedParameters.push_back(speed.empty() ? -1 : c.parameters.at(speed));
    }
    c.defaultState = defaultState_.empty() ? 0 : c.states.at(defaultState_);
    // Pass 0 takes the any-state transitions and pass 1 the rest, each in list order. For example
    // A to B, any to C, B to A comes out as any to C, A to B, B to A, which lets an any-state
    // transition be considered first.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : transitions_) {
            if (t.anyState != (pass == 0)) {
                continue;
            }
            CompiledTransition ct{
                t.anyState ? -1 : c.states.at(t.from), c.states.at(t.to), t.hasExitTime, t.exitTime, {}};
            for (const AnimatorCondition& cond : t.conditions) {
                ct.conditions.push_back({c.parameters.at(cond.parameter), cond.mode, cond.threshold});
            }
            c.transitions.push_back(std::move(ct));
        }
    }
    // Stored only once complete. If Validate throws, the previous tables and compiledVersion_ stay
    // as they were, and the next call tries again.
    compiled_ = std::move(c);
    compiledVersion_ = version_;
    return compiled_;
}

} // namespace engine
