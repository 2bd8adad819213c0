// Animator: parameter values, state time, transitions and the pose written from the current clip, plus
// the per-host pass that updates every enabled animator after the frame hooks.
#include "engine/fx/Animator.h"

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"
#include "engine/render/ComponentRegistry.h"
#include "engine/time/Host.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <tuple>
#include <utility>

// Runs a controller's states on an object and writes the sampled curves into its transforms.
// OnEnable registers the animator with a per-host pass and binds it; the pass then calls Update,
// which advances state time, tries a transition and poses. Bind builds the tables the rest index
// into: values_ follows the controller's parameters, curves_ its states, and each row of curves_
// follows channels_. Setters, Play and Update therefore call EnsureBound first, while the const
// getters fall back to defaults. OnDisable leaves the pass and puts the resting values back.
QV_TYPE(engine::Animator, "engine.Animator")
    .Base<engine::Component>()
    .Module("engine")
    .Field("controller", &Self::controller_)
    .Field("speed", &Self::speed_)
    .Field("useUnscaledTime", &Self::useUnscaledTime_)
    .Method("SetTrigger", static_cast<void (engine::Animator::*)(std::string_view)>(&Self::SetTrigger))
    .Method("ResetTrigger", static_cast<void (engine::Animator::*)(std::string_view)>(&Self::ResetTrigger));

namespace engine {

namespace {

// The animators of one host, with a walk buffer kept between frames so that its storage can be
// reused.
struct Animators {
    ComponentRegistry<Animator> animators;
    std::vector<Ref<Animator>> walk;

    void UpdateAll() {
        // The pass walks references rather than the registry itself, so every entry is tested
        // again for null and for being enabled just before its update.
        animators.SnapshotRefs(walk);
        const float scaled = Time::DeltaTime();
        const float unscaled = Time::UnscaledDeltaTime();
        for (const Ref<Animator>& ref : walk) {
            Animator* animator = ref.Get();
            if (animator != nullptr && animator->IsActiveAndEnabled()) {
                InvokeHook(animator,
                           [&] { animator->Update(animator->UseUnscaledTime() ? unscaled : scaled); });
            }
        }
    }
};

// Finds the host's pass or creates it on first use. The frame system is added only on creation, so
// a host updates its animators once per frame however many are enabled.
Animators& AnimatorsOf(Host& host) {
    if (Animators* existing = host.FindService<Animators>()) {
        return *existing;
    }
    Animators& made = host.Service<Animators>();
    Animators* animators = &made;
    // The lambda keeps a raw pointer, so the service must stay at its address for as long as this
    // system can run.
    host.Systems().Add(FramePhase::AfterUpdate, [animators] { animators->UpdateAll(); });
    return made;
}

// Kind selects the vector and axis its component: kind 1, axis 2 reads the Euler Z angle.
// RestorePose and Pose write with the same numbering, so all three must change together.
float Read(const Transform& t, int kind, int axis) {
    const Vector3 v = kind == 0 ? t.LocalPosition() : (kind == 1 ? t.LocalEulerAngles() : t.LocalScale());
    return v[static_cast<std::size_t>(axis)];
}

} // namespace

Animator::Animator() = default;

Animator::~Animator() = default;

// The pose is restored first, while channels_ still describes what the old controller animated;
// Bind then reads rest values free of the old clip. On an inactive animator, clearing bound_
// leaves the binding to OnEnable or the next EnsureBound.
void Animator::SetController(AnimatorController* controller) {
    RestorePose();
    controller_ = Ref<AnimatorController>(controller);
    bound_ = false;
    if (IsActiveAndEnabled()) {
        Bind();
    }
}

void Animator::SetSpeed(float speed) {
    // A negative speed becomes 0, which freezes state time; transitions are still tested.
    speed_ = std::max(speed, 0.0f);
}

void Animator::Warn(const std::string& what) const {
    Log::Warning("Animator '" + Name() + "': " + what);
}

// Turns a compile error into a warning and null, so callers handle a broken controller the same
// way as a missing one.
const AnimatorController::Compiled* Animator::Compiled() const {
    const AnimatorController* controller = controller_.Get();
    if (controller == nullptr) {
        return nullptr;
    }
    try {
        return &controller->Compile();
    } catch (const std::exception& error) {
        Warn(error.what());
        return nullptr;
    }
}

void Animator::EnsureBound() {
    const AnimatorController* controller = controller_.Get();
    // A changed version means the tables may no longer match the controller's parameters and
    // states, so they are rebuilt before anything indexes them.
    if (!bound_ || (controller != nullptr && controller->Version() != boundVersion_)) {
        Bind();
    }
}

// Looks the name up in the compiled map and checks its type. Each failure warns and returns null
// with index untouched, so callers must test the result before using index.
const AnimatorControllerParameter*
Animator::FindParameter(std::string_view name, AnimatorControllerParameterType type, int& index) const {
    const AnimatorController* controller = controller_.Get();
    const AnimatorController::Compiled* compiled = Compiled();
    if (compiled == nullptr) {
        Warn("no controller to hold parameter '" + std::string(name) + "'");
        return nullptr;
    }
    auto it = compiled->parameters.find(name);
    if (it == compiled->parameters.end()) {
        Warn("parameter '" + std::string(name) + "' does not exist in controller '" + controller->Name() +
             "'");
        return nullptr;
    }
    const AnimatorControllerParameter& parameter =
        controller->Parameters()[static_cast<std::size_t>(it->second)];
    if (parameter.type != type) {
        Warn("parameter '" + std::string(name) + "' is a " + std::string(ParameterTypeName(parameter.type)) +
             ", not a " + std::string(ParameterTypeName(type)));
        return nullptr;
    }
    index = it->second;
    return &parameter;
}

void Animator::SetTrigger(std::string_view name) {
    // Binding has to come first: Bind refills values_ with defaults and would wipe a value stored
    // before it. The other setters follow the same order.
    EnsureBound();
    int index = 0;
    if (FindParameter(name, AnimatorControllerParameterType::Trigger, index) != nullptr) {
        values_[static_cast<std::size_t>(index)].b = true;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    EnsureBound();
    int index = 0;
    if (FindParameter(name, AnimatorControllerParameterType::Trigger, index) != nullptr) {
        // Clearing a trigger that is not set changes nothing.
        values_[static_cast<std::size_t>(index)].b = false;
    }
}

void Animator::SetBool(std::string_view name, bool value) {
    EnsureBound();
    int index = 0;
    if (FindParameter(name, AnimatorControllerParameterType::Bool, index) != nullptr) {
        values_[static_cast<std::size_t>(index)].b = value;
    }
}

bool Animator::GetBool(std::string_view name) const {
    int index = 0;
    const auto* parameter = FindParameter(name, AnimatorControllerParameterType::Bool, index);
    if (parameter == nullptr) {
        return false;
    }
    // A const getter cannot bind, so values_ may still be empty; the controller's default then
    // answers.
    return static_cast<std::size_t>(index) < values_.size() ? values_[static_cast<std::size_t>(index)].b
                                                            : parameter->defaultBool;
}

void Animator::SetFloat(std::string_view name, float value) {
    EnsureBound();
    int index = 0;
    if (FindParameter(name, AnimatorControllerParameterType::Float, index) != nullptr) {
        values_[static_cast<std::size_t>(index)].f = value;
    }
}

float Animator::GetFloat(std::string_view name) const {
    int index = 0;
    const auto* parameter = FindParameter(name, AnimatorControllerParameterType::Float, index);
    if (parameter == nullptr) {
        return 0.0f;
    }
    // Same fallback as GetBool: before the first binding the declared default is returned.
    return static_cast<std::size_t>(index) < values_.size() ? values_[static_cast<std::size_t>(index)].f
                                                            : parameter->defaultFloat;
}

void Animator::SetInteger(std::string_view name, int value) {
    EnsureBound();
    int index = 0;
    if (FindParameter(name, AnimatorControllerParameterType::Int, index) != nullptr) {
        values_[static_cast<std::size_t>(index)].i = value;
    }
}

int Animator::GetInteger(std::string_view name) const {
    int index = 0;
    const auto* parameter = FindParameter(name, AnimatorControllerParameterType::Int, index);
    if (parameter == nullptr) {
        return 0;
    }
    return static_cast<std::size_t>(index) < values_.size() ? values_[static_cast<std::size_t>(index)].i
                                                            : parameter->defaultInt;
}

// Accepts a parameter of any type, and an absent name gives false without a warning of its own.
bool Animator::HasParameter(std::string_view name) const {
    const AnimatorController::Compiled* compiled = Compiled();
    return compiled != nullptr && compiled->parameters.contains(name);
}

// Works in two passes: collect one channel for each animated property over all states, then, once
// the channels are sorted, map each state's curves onto them. Rest values are whatever the
// transforms hold now, so a caller that wants the unposed values runs RestorePose first.
void Animator::Bind() {
    // Binding runs on every enable (pooled objects are switched off and on): the lists are refilled in
    // place, keeping their storage and the channels' path strings, so a rebind to the same controller
    // does no heap work.
    bound_ = true;
    // Counts the channels filled in this binding; entries from here on are leftovers from the
    // previous one, so searches must stop at this point.
    std::size_t used = 0;
    values_.clear();
    state_ = -1;
    stateTime_ = 0.0f;
    const AnimatorController* controller = controller_.Get();
    const AnimatorController::Compiled* compiled = Compiled();
    if (compiled == nullptr) {
        channels_.clear();
        curves_.clear();
        return;
    }
    boundVersion_ = controller->Version();
    for (const AnimatorControllerParameter& p : controller->Parameters()) {
        // Only a Bool takes its default flag; a Trigger starts unset whatever defaultBool says.
        values_.push_back(
            {p.defaultFloat, p.defaultInt, p.type == AnimatorControllerParameterType::Bool && p.defaultBool});
    }

    // Every property any state animates gets a channel, so leaving a state writes its rest value back.
    const auto& states = controller->States();
    Transform* root = GetTransform();
    std::vector<std::string> missing;
    for (const AnimatorState& state : states) {
        const AnimationClip* clip = state.clip.Get();
        if (clip == nullptr) {
            continue;
        }
        for (const AnimationClipCurve& curve : clip->Curves()) {
            const int property = static_cast<int>(curve.property);
            // Two states that both animate LocalPositionY of "Body" share one channel, so its rest
            // value is read once.
            const bool known =
                std::any_of(channels_.begin(), channels_.begin() + static_cast<std::ptrdiff_t>(used),
                            [&](const Channel& c) { return c.path == curve.path && c.property == property; });
            if (known) {
                continue;
            }
            Transform* target = curve.path.empty() ? root : root->Find(curve.path);
            if (target == nullptr) {
                // A missing child is reported once per binding, even when several curves or clips
                // name it.
                if (std::find(missing.begin(), missing.end(), curve.path) == missing.end()) {
                    missing.push_back(curve.path);
                    Warn("clip '" + clip->Name() + "' animates '" + curve.path +
                         "', which is not a child of '" + Name() + "'");
                }
                continue;
            }
            if (used == channels_.size()) {
                channels_.emplace_back();
            }
            Channel& channel = channels_[used++];
            channel.target = Ref<Transform>(target);
            // Relies on AnimatedProperty listing X, Y, Z for each kind in turn: LocalEulerY is 4,
            // giving kind 1 and axis 1.
            channel.kind = property / 3;
            channel.axis = property % 3;
            channel.rest = Read(*target, channel.kind, channel.axis);
            channel.path = curve.path;
            channel.property = property;
        }
    }
    // Drops the leftovers before sorting, or channels of the previous binding would mix with the
    // new ones.
    channels_.resize(used);
    // Stable, by target and kind; an insertion sort, since the library's stable sort takes a buffer from
    // the heap and a rig has few channels.
    for (std::size_t i = 1; i < channels_.size(); ++i) {
        // Pose needs the axes of one vector side by side: an order of Body position X, Body scale
        // X, Body position Y becomes position X, position Y, scale X.
        for (std::size_t j = i; j > 0 && std::tie(channels_[j].path, channels_[j].kind) <
                                             std::tie(channels_[j - 1].path, channels_[j - 1].kind);
             --j) {
            std::swap(channels_[j], channels_[j - 1]);
        }
    }
    curves_.resize(states.size());
    for (std::vector<int>& row : curves_) {
        // Every entry starts as "rest value", and only the properties a state's clip animates are
        // overwritten below.
        row.assign(channels_.size(), -1);
    }
    // Must follow the sort, because the columns are channel positions. If a clip holds two curves
    // for one target, the later one wins.
    for (std::size_t s = 0; s < states.size(); ++s) {
        const AnimationClip* clip = states[s].clip.Get();
        if (clip == nullptr) {
            continue;
        }
        const auto& clipCurves = clip->Curves();
        for (std::size_t k = 0; k < clipCurves.size(); ++k) {
            for (std::size_t c = 0; c < channels_.size(); ++c) {
                if (channels_[c].path == clipCurves[k].path &&
                    channels_[c].property == static_cast<int>(clipCurves[k].property)) {
                    curves_[s][c] = static_cast<int>(k);
                }
            }
        }
    }
    // Sets the state without posing; the transforms first change at the next Update or Play.
    Enter(compiled->defaultState, 0.0f);
}

void Animator::Rebind() {
    // Without this, Bind would record the last animated pose as the rest values.
    RestorePose();
    Bind();
}

// Undoes the animation axis by axis: the other components of each vector keep their present
// values, and targets that no longer exist are skipped.
void Animator::RestorePose() {
    for (const Channel& channel : channels_) {
        Transform* target = channel.target.Get();
        if (target == nullptr) {
            continue;
        }
        Vector3 v = channel.kind == 0
                        ? target->LocalPosition()
                        : (channel.kind == 1 ? target->LocalEulerAngles() : target->LocalScale());
        v[static_cast<std::size_t>(channel.axis)] = channel.rest;
        if (channel.kind == 0) {
            target->SetLocalPosition(v);
        } else if (channel.kind == 1) {
            target->SetLocalEulerAngles(v);
        } else {
            target->SetLocalScale(v);
        }
    }
}

// Changes only the state and its time; the caller is responsible for posing afterwards.
void Animator::Enter(int state, float time) {
    state_ = state;
    stateTime_ = time;
}

// Gives 0 for a state index out of range as well as for a state without a clip, so callers must
// guard before dividing by it.
float Animator::StateLength(int state) const {
    const AnimatorController* controller = controller_.Get();
    if (controller == nullptr || state < 0 ||
        static_cast<std::size_t>(state) >= controller->States().size()) {
        return 0.0f;
    }
    const AnimationClip* clip = controller->States()[static_cast<std::size_t>(state)].clip.Get();
    return clip != nullptr ? clip->Length() : 0.0f;
}

// Clip seconds per second of frame time: animator speed 2, state speed 0.5 and a speed parameter
// at 3 give 3. The state must be a valid index, as it is not checked here.
float Animator::StateRate(int state) const {
    const AnimatorController* controller = controller_.Get();
    const AnimatorController::Compiled* compiled = Compiled();
    if (compiled == nullptr) {
        return 0.0f;
    }
    const auto s = static_cast<std::size_t>(state);
    float rate = speed_ * controller->States()[s].speed;
    const int parameter = compiled->speedParameters[s];
    if (parameter >= 0 && static_cast<std::size_t>(parameter) < values_.size()) {
        // The parameter is not clamped, so a negative value runs the state's time backwards.
        rate *= values_[static_cast<std::size_t>(parameter)].f;
    }
    return rate;
}

float Animator::CurrentStateNormalizedTime() const {
    const float length = StateLength(state_);
    if (length > 0.0f) {
        return stateTime_ / length;
    }
    // A state without a clip (or an empty one) is over as soon as any time has passed in it.
    return stateTime_ > 0.0f ? 1.0f : 0.0f;
}

const std::string& Animator::CurrentStateName() const {
    // Static because the function returns a reference, which needs a string that outlives the
    // call.
    static const std::string none;
    const AnimatorController* controller = controller_.Get();
    if (controller == nullptr || state_ < 0 ||
        static_cast<std::size_t>(state_) >= controller->States().size()) {
        return none;
    }
    return controller->States()[static_cast<std::size_t>(state_)].name;
}

bool Animator::IsInState(std::string_view stateName) const {
    // The index test keeps an empty name from matching the empty string returned when no state is
    // current.
    return state_ >= 0 && CurrentStateName() == stateName;
}

// Enters the state directly, without testing transitions or using up triggers.
void Animator::Play(std::string_view stateName, float normalizedTime) {
    EnsureBound();
    const AnimatorController::Compiled* compiled = Compiled();
    if (compiled == nullptr) {
        Warn("no controller to play state '" + std::string(stateName) + "'");
        return;
    }
    auto it = compiled->states.find(stateName);
    if (it == compiled->states.end()) {
        Warn("state '" + std::string(stateName) + "' does not exist in controller '" + controller_->Name() +
             "'");
        return;
    }
    // With a 2 second clip, 0.5 starts at 1 second; a state without a clip starts at 0 whatever is
    // asked.
    Enter(it->second, normalizedTime * StateLength(it->second));
    // Shows the new pose at once instead of waiting for the next Update.
    Pose();
}

// Takes the first transition in compiled order that passes every test, so that order decides when
// several could fire.
bool Animator::TryTransition() {
    const AnimatorController::Compiled* compiled = Compiled();
    if (compiled == nullptr) {
        return false;
    }
    const float normalized = CurrentStateNormalizedTime();
    for (const AnimatorController::CompiledTransition& t : compiled->transitions) {
        // A from of -1 matches whichever state is current.
        if (t.from != -1 && t.from != state_) {
            continue;
        }
        // The time is not wrapped for looping clips: at 1.3 an exit time of 0.9 still counts as
        // reached, in the second round too.
        if (t.hasExitTime && normalized < t.exitTime) {
            continue;
        }
        // An empty condition list holds, so a transition with only an exit time fires on time
        // alone.
        const bool holds = std::all_of(t.conditions.begin(), t.conditions.end(), [&](const auto& c) {
            const Value& v = values_[static_cast<std::size_t>(c.parameter)];
            switch (c.mode) {
            case AnimatorConditionMode::If:
                return v.b;
            case AnimatorConditionMode::IfNot:
                return !v.b;
            case AnimatorConditionMode::Greater:
                // Value keeps integers and floats in separate slots, so the declared type decides
                // which one is compared.
                return controller_->Parameters()[static_cast<std::size_t>(c.parameter)].type ==
                               AnimatorControllerParameterType::Int
                           ? static_cast<float>(v.i) > c.threshold
                           : v.f > c.threshold;
            case AnimatorConditionMode::Less:
                return controller_->Parameters()[static_cast<std::size_t>(c.parameter)].type ==
                               AnimatorControllerParameterType::Int
                           ? static_cast<float>(v.i) < c.threshold
                           : v.f < c.threshold;
            case AnimatorConditionMode::Equals:
                // Equals and NotEqual read the integer slot, converted to float and compared
                // exactly with the threshold.
                return static_cast<float>(v.i) == c.threshold;
            case AnimatorConditionMode::NotEqual:
                return static_cast<float>(v.i) != c.threshold;
            }
            return false;
        });
        if (!holds) {
            continue;
        }
        // Triggers are cleared only now that the whole transition holds; one whose other
        // conditions fail leaves them set for a later frame.
        for (const auto& c : t.conditions) {
            if (controller_->Parameters()[static_cast<std::size_t>(c.parameter)].type ==
                AnimatorControllerParameterType::Trigger) {
                values_[static_cast<std::size_t>(c.parameter)].b = false;
            }
        }
        // Time past the exit point carries into the next state.
        const float carry =
            t.hasExitTime ? std::max(normalized - t.exitTime, 0.0f) * StateLength(state_) : 0.0f;
        Enter(t.to, carry);
        return true;
    }
    return false;
}

void Animator::Pose() {
    const AnimatorController* controller = controller_.Get();
    // The bounds test also covers tables that have no row for this state, as before the first
    // binding.
    if (controller == nullptr || state_ < 0 || static_cast<std::size_t>(state_) >= curves_.size()) {
        return;
    }
    const AnimationClip* clip = controller->States()[static_cast<std::size_t>(state_)].clip.Get();
    float time = stateTime_;
    if (clip != nullptr) {
        const float length = clip->Length();
        if (clip->IsLooping() && length > 0.0f) {
            time = std::fmod(time, length);
            // fmod keeps the sign, so backward playback needs shifting: -0.5 in a 2 second clip
            // becomes 1.5.
            if (time < 0.0f) {
                time += length;
            }
        } else {
            // Past the end the last pose is held; a given length shorter than the keys stops the
            // curves there.
            time = std::min(time, length);
        }
    }
    const std::vector<int>& curves = curves_[static_cast<std::size_t>(state_)];
    // Channels are grouped by target and kind: read each vector once, set its animated axes, write it once.
    for (std::size_t begin = 0; begin < channels_.size();) {
        std::size_t end = begin + 1;
        // Finds the end of the group: position X and Y of one target are written together, its
        // scale separately.
        while (end < channels_.size() && channels_[end].target == channels_[begin].target &&
               channels_[end].kind == channels_[begin].kind) {
            ++end;
        }
        Transform* target = channels_[begin].target.Get();
        const int kind = channels_[begin].kind;
        if (target != nullptr) {
            // Starting from the present vector keeps axes that no state animates, such as a
            // position set by other code.
            Vector3 v = kind == 0 ? target->LocalPosition()
                                  : (kind == 1 ? target->LocalEulerAngles() : target->LocalScale());
            for (std::size_t c = begin; c < end; ++c) {
                const int index = curves[c];
                // The size test covers a clip that has lost curves since binding; such a channel
                // goes back to its rest value.
                const bool animated =
                    clip != nullptr && index >= 0 && static_cast<std::size_t>(index) < clip->Curves().size();
                v[static_cast<std::size_t>(channels_[c].axis)] =
                    animated ? clip->Curves()[static_cast<std::size_t>(index)].curve.Evaluate(time)
                             : channels_[c].rest;
            }
            if (kind == 0) {
                target->SetLocalPosition(v);
            } else if (kind == 1) {
                target->SetLocalEulerAngles(v);
            } else {
                target->SetLocalScale(v);
            }
        }
        begin = end;
    }
}

void Animator::Update(float deltaTime) {
    EnsureBound();
    if (state_ < 0) {
        return;
    }
    // Time advances before the transition test, so an exit time reached in this frame counts now,
    // and posing last shows the new state in the same frame. Negative frame times count as 0.
    stateTime_ += std::max(deltaTime, 0.0f) * StateRate(state_);
    TryTransition();
    Pose();
}

void Animator::OnEnable() {
    AnimatorsOf(Host::Current()).animators.Add(*this);
    // Each enable starts from the default state and default parameters, so values set while the
    // animator was disabled do not survive it.
    Bind();
}

void Animator::OnDisable() {
    AnimatorsOf(Host::Current()).animators.Remove(*this);
    // Puts the rest values back so that the next enable reads them, not a half-played pose, as its
    // resting pose.
    RestorePose();
}

} // namespace engine
