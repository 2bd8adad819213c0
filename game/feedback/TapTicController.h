// TapTicController: the game's vibration feedback and its on/off switch. The single instance (reached
// through Instance()) plays a haptic per TapTicType while the TapTicOn member is true; the switch in the
// settings drawer calls Toggle(), which flips TapTicOn, shows the matching picture and always vibrates
// once so that the player feels the switch even when turning vibration off.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/time/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "framework/core/MonoSingleton.h"
#include "framework/mvvm/Property.h"

namespace Game::Scripts {

class TapTicController : public quorvel::Core::Runtime::MonoSingleton<TapTicController> {
    QV_REFLECT();

public:
    enum class TapTicType {
        None = 0,
        Heavy = 1,
        Light = 2,
        Medium = 3,
        Success = 4,
        Failure = 5,
        Warning = 6
    };

    // Plays the type's haptic when vibration is on; None plays nothing. Without a TapTicOn member
    // (unwired) vibration counts as off.
    void TapTic(TapTicType type);
    // Plays the type once (when vibration is on) and then waits recallTime seconds of scaled time. While
    // such a routine runs, further calls are ignored, so calls closer than recallTime play only once.
    void TapTic(TapTicType type, float recallTime);
    // Flips TapTicOn, shows the matching picture and plays a light impact regardless of the switch.
    void Toggle();

    // Whether a TapTic(type, recallTime) routine is running.
    bool RecallRunning() const { return _tapTicCor.Running(); }

    void OnEnable() override;

private:
    engine::Routine TapTicRoutine(TapTicType type, float recallTime);
    void Play(TapTicType type);
    void ShowState();

    quorvel::MVVM::Runtime::Property<bool> _tapTic;
    engine::Ref<engine::Image> _tapTicImage;
    engine::Ref<engine::Sprite> _on;
    engine::Ref<engine::Sprite> _off;
    engine::RoutineHandle _tapTicCor;
};

using TapTicType = TapTicController::TapTicType;

} // namespace Game::Scripts
