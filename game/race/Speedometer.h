// Speedometer: the race screen's speed dial. On every change of PlayerSpeed the needle turns to where the
// speed sits between cruising (_minArrowAngle) and the ceiling (_maxArrowAngle), and the number counts to
// twelve times the new speed, unless the speed more than doubled at once (then the number stays).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/Property.h"
#include "platform/anim/Tween.h"

namespace Game::Scripts {

class Speedometer final : public engine::Component {
    QV_REFLECT();

public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSpeedChanged(double oldSpeed, double newSpeed);

    quorvel::MVVM::Runtime::Property<double> _playerStaticSpeed;
    quorvel::MVVM::Runtime::Property<double> _playerCurrentSpeed;
    quorvel::MVVM::Runtime::Property<double> _maxSpeedBooster;
    float _minArrowAngle = 0.0f;
    float _maxArrowAngle = 0.0f;
    engine::Ref<engine::RectTransform> _arrow;
    engine::Ref<engine::Text> _speedText;

    platform::anim::Tween _arrowTween;
    platform::anim::Tween _speedTextTween;
};

} // namespace Game::Scripts
