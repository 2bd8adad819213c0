// LevelProgress: the bar's range, the slide, the handle's pulse and the position text.
#include "game/screens/LevelProgress.h"

#include "engine/core/Format.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/FieldCheck.h"
#include "platform/anim/Tweens.h"
#include "platform/anim/UiTweens.h"

// Turns two observed numbers, the count of positions and the player's position, into a slider
// value, a handle pulse and a text. Enabling subscribes to both and applies their current values
// at once, so the bar is right before the first change arrives. Changes of either number end in
// Apply, which replaces running animations with new ones. Disabling stops the animations and
// removes the same handlers.
QV_TYPE(Game::Scripts::LevelProgress, "Game.Scripts.LevelProgress")
    .Base<engine::Component>()
    .Module("Game.Scripts")
    .Field("_slider", &Self::_slider)
    .Field("_enemyMaxCount", &Self::_enemyMaxCount)
    .Field("_playerNumber", &Self::_playerNumber)
    .Field("_sliderSpeed", &Self::_sliderSpeed)
    .Field("_handleSpeed", &Self::_handleSpeed)
    .Field("_handleScale", &Self::_handleScale)
    .Field("_numberText", &Self::_numberText);

namespace Game::Scripts {

void LevelProgress::OnEnable() {
    FieldCheck::Require(_slider, *this, "_slider");
    FieldCheck::Require(_numberText, *this, "_numberText");
    // The range is set before the position is applied, so that the first slide already runs
    // against the current maximum.
    if (FieldCheck::Require(_enemyMaxCount, *this, "_enemyMaxCount")) {
        _enemyMaxCount.ValueChanged().Add(this, &LevelProgress::OnEnemyMaxCountChanged);
        SetRange();
    }
    if (FieldCheck::Require(_playerNumber, *this, "_playerNumber")) {
        _playerNumber.ValueChanged().Add(this, &LevelProgress::OnPlayerNumberChanged);
        Apply(_playerNumber.Value());
    }
}

void LevelProgress::OnDisable() {
    // These tweens are not linked to the component, so they have to be stopped here.
    _sliderTween.Kill();
    _handleTween.Kill();
    if (_enemyMaxCount.HasReference()) {
        _enemyMaxCount.ValueChanged().Remove(this, &LevelProgress::OnEnemyMaxCountChanged);
    }
    if (_playerNumber.HasReference()) {
        _playerNumber.ValueChanged().Remove(this, &LevelProgress::OnPlayerNumberChanged);
    }
}

void LevelProgress::OnEnemyMaxCountChanged(std::int32_t, std::int32_t) {
    SetRange();
    // The same position means another share of the new range.
    if (_playerNumber.HasReference()) {
        Apply(_playerNumber.Value());
    }
}

void LevelProgress::SetRange() {
    if (engine::Slider* slider = _slider.Get()) {
        slider->SetMaxValue(static_cast<float>(_enemyMaxCount.Value()));
        slider->SetMinValue(1.0f);
    }
}

void LevelProgress::OnPlayerNumberChanged(std::int32_t, std::int32_t newValue) {
    Apply(newValue);
}

// Reached only with a player number present, so just the slider and the count are tested. The text
// is written even when either of those is lacking.
void LevelProgress::Apply(std::int32_t playerNumber) {
    if (engine::Slider* slider = _slider.Get(); slider != nullptr && _enemyMaxCount.HasReference()) {
        // Stops the previous slide so that two tweens never drive the value together. With a count
        // of 10, position 3 slides the bar to 7 and position 1 to 9.
        _sliderTween.Kill();
        // The slider clamps, so the last position (max - max = 0) rests at the minimum 1.
        _sliderTween = platform::anim::SliderValue(
            slider, static_cast<float>(_enemyMaxCount.Value() - playerNumber), _sliderSpeed);
        // A pulse cut short leaves the handle at an in-between scale; the new one starts from
        // there and still ends at 1.
        _handleTween.Kill();
        if (engine::RectTransform* handle = slider->HandleRect()) {
            _handleTween = platform::anim::CreateSequence()
                               .Append(platform::anim::Scale(handle, _handleScale, _handleSpeed))
                               .Append(platform::anim::Scale(handle, 1.0f, _handleSpeed));
        }
    }
    if (engine::Text* text = _numberText.Get()) {
        text->SetText(engine::Format("{0}th", playerNumber));
    }
}

} // namespace Game::Scripts
