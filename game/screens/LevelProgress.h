// LevelProgress: the race progress bar. The slider runs from 1 to the number of race positions and
// fills as the player moves up (position p shows EnemyMaxCount - p); each change slides the bar, pulses
// the slider's handle and writes the position as "{0}th". The interface stays loaded across levels, so the
// range follows EnemyMaxCount while enabled: a new level's count moves the maximum and the bar with it.
//
// File form:
//
//     {"$type": "Game.Scripts.LevelProgress", "_slider": {"id": "bar"}, "_numberText": {"id": "place"},
//      "_enemyMaxCount": "data/Game.asset.json#EnemyMaxCount",
//      "_playerNumber": "data/Game.asset.json#PlayerNumber",
//      "_sliderSpeed": 0.2, "_handleSpeed": 0.2, "_handleScale": 1.2}
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/Property.h"
#include "platform/anim/Tween.h"

#include <cstdint>

namespace Game::Scripts {

class LevelProgress final : public engine::Component {
    QV_REFLECT();

public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPlayerNumberChanged(std::int32_t oldValue, std::int32_t newValue);
    void OnEnemyMaxCountChanged(std::int32_t oldValue, std::int32_t newValue);
    void SetRange();
    void Apply(std::int32_t playerNumber);

    engine::Ref<engine::Slider> _slider;
    quorvel::MVVM::Runtime::Property<std::int32_t> _enemyMaxCount;
    quorvel::MVVM::Runtime::Property<std::int32_t> _playerNumber;
    float _sliderSpeed = 0.2f;
    float _handleSpeed = 0.2f;
    float _handleScale = 1.2f;
    engine::Ref<engine::Text> _numberText;

    platform::anim::Tween _sliderTween;
    platform::anim::Sequence _handleTween;
};

} // namespace Game::Scripts
