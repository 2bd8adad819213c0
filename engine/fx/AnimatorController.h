// AnimatorController: what an Animator plays — named parameters (float, int, bool, trigger), states that
// each play a clip at a speed (optionally times a float parameter), the default state, and transitions
// between states that fire on conditions over the parameters and/or when the state's clip reaches an exit
// time. A data asset, with its clips usually as sub-assets of the same file.
//
// File form:
//   {"$type": "engine.AnimatorController", "$guid": "...",
//    "parameters": [{"name": "Overtake", "type": "Trigger"}, {"name": "Run", "type": "Float", "defaultFloat":
//    1}], "defaultState": "Idle", "states": [{"name": "Idle", "clip": {"sub": "Idle"}, "speedParameter":
//    "Run"},
//               {"name": "Overtake", "clip": {"sub": "Cheer"}}],
//    "transitions": [{"from": "Idle", "to": "Overtake", "conditions": [{"parameter": "Overtake", "mode":
//    "If"}]},
//                    {"from": "Overtake", "to": "Idle", "hasExitTime": true, "exitTime": 1}],
//    "$subAssets": [{"$type": "engine.AnimationClip", "$name": "Idle", ...}, ...]}
// A transition with "anyState": true leaves from whichever state plays (and is checked before the state's
// own transitions). Loading checks every name and condition (see Validate).
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/AnimationClip.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorControllerParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

// Trigger and bool: If (set / true), IfNot. Float: Greater, Less. Int: Greater, Less, Equals, NotEqual.
enum class AnimatorConditionMode { If = 0, IfNot = 1, Greater = 2, Less = 3, Equals = 4, NotEqual = 5 };

struct AnimatorControllerParameter {
    QV_REFLECT();

    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    QV_REFLECT();

    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorState {
    QV_REFLECT();

    std::string name;
    // None: the state holds the pose it finds.
    Ref<AnimationClip> clip;
    float speed = 1.0f;
    // A float parameter the speed is multiplied by (empty for none).
    std::string speedParameter;
};

struct AnimatorTransition {
    QV_REFLECT();

    std::string from;
    bool anyState = false;
    std::string to;
    // Fire only once the state's normalised time (time over clip length) reaches exitTime.
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // All must hold; triggers among them are used up when the transition fires.
    std::vector<AnimatorCondition> conditions;
};

class AnimatorController : public DataAsset {
public:
    // The controller resolved to indices, for Animators.
    struct CompiledCondition {
        int parameter;
        AnimatorConditionMode mode;
        float threshold;
    };
    struct CompiledTransition {
        int from; // -1: any state
        int to;
        bool hasExitTime;
        float exitTime;
        std::vector<CompiledCondition> conditions;
    };
    struct Compiled {
        std::map<std::string, int, std::less<>> parameters;
        std::map<std::string, int, std::less<>> states;
        std::vector<CompiledTransition> transitions; // any-state transitions first, then in file order
        std::vector<int> speedParameters;            // per state, -1 for none
        int defaultState = 0;
    };

    AnimatorController();
    ~AnimatorController() override;

    const std::vector<AnimatorControllerParameter>& Parameters() const { return parameters_; }
    const std::vector<AnimatorState>& States() const { return states_; }
    const std::vector<AnimatorTransition>& Transitions() const { return transitions_; }
    // Empty: the first state.
    const std::string& DefaultState() const { return defaultState_; }

    // Building in code (checked when an Animator first uses the controller).
    void AddParameter(std::string name, AnimatorControllerParameterType type);
    void AddParameter(AnimatorControllerParameter parameter);
    void AddState(std::string name, AnimationClip* clip, float speed = 1.0f);
    void AddState(AnimatorState state);
    void AddTransition(AnimatorTransition transition);
    void SetDefaultState(std::string name);

    // Throws ArgumentException naming the first problem: a duplicate or empty name, no states, an unknown
    // default state, transition state or parameter, a condition mode that does not fit its parameter's
    // type, a transition with neither an exit time nor conditions, or a speed parameter that is not a float.
    void Validate() const;
    // Validates and resolves (once per change).
    const Compiled& Compile() const;
    // Changes with every edit.
    std::uint64_t Version() const { return version_; }

protected:
    void OnAfterLoad() override { Compile(); }

private:
    QV_REFLECT();

    std::vector<AnimatorControllerParameter> parameters_;
    std::string defaultState_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;

    std::uint64_t version_ = 1;
    mutable std::uint64_t compiledVersion_ = 0;
    mutable Compiled compiled_;
};

std::string_view ParameterTypeName(AnimatorControllerParameterType type);

} // namespace engine
