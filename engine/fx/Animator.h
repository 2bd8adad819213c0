// Animator: plays an AnimatorController on its object — the current state's clip poses the object and its
// children every frame (after the frame hooks, by scaled frame time times Speed), and transitions move
// between states on parameter conditions and exit times.
//
// Parameters hold their controller's defaults when the Animator is enabled. A trigger stays set until a
// transition uses it (or ResetTrigger), so one SetTrigger starts its transition once. Properties that any
// state of the controller animates are written every frame: by the current state's clip where it animates
// them, else back to the values they had when the Animator was enabled — so returning to a state without
// curves restores the resting pose. Names that the controller lacks are logged as warnings.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/AnimatorController.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Transform;

class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    AnimatorController* Controller() const { return controller_.Get(); }
    // Starts over with the new controller (default state, default parameters).
    void SetController(AnimatorController* controller);
    // Multiplies the playback rate of every state (0 or more).
    float Speed() const { return speed_; }
    void SetSpeed(float speed);
    // Advance by unscaled frame time.
    bool UseUnscaledTime() const { return useUnscaledTime_; }
    void SetUseUnscaledTime(bool unscaled) { useUnscaledTime_ = unscaled; }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Jumps to a state at a normalised time (0 its start, 1 its clip's end).
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    // Empty without a controller.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view stateName) const;
    // Seconds of clip time spent in the current state (speed applied).
    float CurrentStateTime() const { return stateTime_; }
    // Clip time over clip length (beyond 1 once a clip has played through).
    float CurrentStateNormalizedTime() const;

    // Moves playback on by `deltaTime` seconds: advance, at most one transition, then pose. The engine
    // calls it every frame with the frame time.
    void Update(float deltaTime);
    // Back to the default state with default parameters; child paths found again; the current pose
    // becomes the resting pose.
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;

private:
    QV_REFLECT();

    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    // One animated axis of one transform.
    struct Channel {
        Ref<Transform> target;
        int kind = 0; // 0 position, 1 Euler angles, 2 scale
        int axis = 0;
        float rest = 0.0f;
        std::string path;
        int property = 0;
    };

    const AnimatorController::Compiled* Compiled() const;
    const AnimatorControllerParameter* FindParameter(std::string_view name,
                                                     AnimatorControllerParameterType type, int& index) const;
    void EnsureBound();
    void Bind();
    void RestorePose();
    void Enter(int state, float time);
    float StateLength(int state) const;
    float StateRate(int state) const;
    bool TryTransition();
    void Pose();
    void Warn(const std::string& what) const;

    Ref<AnimatorController> controller_;
    float speed_ = 1.0f;
    bool useUnscaledTime_ = false;

    bool bound_ = false;
    std::uint64_t boundVersion_ = 0;
    std::vector<Value> values_;
    int state_ = -1;
    float stateTime_ = 0.0f;
    std::vector<Channel> channels_; // grouped by target and kind
    // Per state, per channel: the index of the curve in the state's clip, or -1 (the rest value).
    std::vector<std::vector<int>> curves_;
};

} // namespace engine
