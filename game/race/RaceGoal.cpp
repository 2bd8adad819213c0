// RaceGoal: the level's positions, its time limit and the one end of every level.
#include "game/race/RaceGoal.h"

#include "engine/app/Log.h"
#include "engine/core/Errors.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/time/Time.h"

#include <cmath>
#include <cstddef>

QV_TYPE(Game::Scripts::RaceGoal, "Game.Scripts.RaceGoal")
    .Base<engine::Component>()
    .Module("Game.Scripts")
    .ExecutionOrder(Game::Scripts::RaceGoal::EXECUTION_ORDER)
    .Field("_playerNumber", &Self::_playerNumber)
    .Field("_enemyMaxCount", &Self::_enemyMaxCount)
    .Field("_levelEnd", &Self::_levelEnd)
    .Field("_positions", &Self::_positions)
    .Field("_finishTime", &Self::_finishTime)
    .Field("_timeText", &Self::_timeText)
    .Field("_timeTextFormat", &Self::_timeTextFormat)
    .Field("_disableOnEnd", &Self::_disableOnEnd);

namespace Game::Scripts {

bool RaceGoal::HasTimeLimit() const {
    return std::isfinite(_finishTime) && _finishTime > 0.0f;
}

std::string RaceGoal::TimeText(float secondsLeft) const {
    const std::int32_t seconds = engine::Mathf::CeilToInt(secondsLeft > 0.0f ? secondsLeft : 0.0f);
    return engine::Format(_timeTextFormat, seconds, seconds / 60, seconds % 60);
}

void RaceGoal::OnWake() {
    _timeLeft = HasTimeLimit() ? _finishTime : 0.0f;
    if (_positions < 2) {
        engine::Log::Error("RaceGoal (" + Name() + "): _positions is " + std::to_string(_positions) +
                           "; a race needs at least 2 positions, so the positions are left as they are.");
        return;
    }
    // The level starts with the player last; EnemyMaxCount first, since screens read it with the number.
    if (_enemyMaxCount.HasReference()) {
        _enemyMaxCount.SetValue(_positions);
    } else {
        engine::Log::Error("RaceGoal (" + Name() + "): _enemyMaxCount is not set.");
    }
    if (_playerNumber.HasReference()) {
        _playerNumber.SetValue(_positions);
    }
}

void RaceGoal::OnEnable() {
    if (_playerNumber.HasReference()) {
        _playerNumber.ValueChanged().Add(this, &RaceGoal::OnPlayerNumberChanged);
    } else {
        engine::Log::Error("RaceGoal (" + Name() + "): _playerNumber is not set; the level cannot be won.");
    }
    ShowTime();
}

void RaceGoal::OnDisable() {
    if (_playerNumber.HasReference()) {
        _playerNumber.ValueChanged().Remove(this, &RaceGoal::OnPlayerNumberChanged);
    }
}

void RaceGoal::OnUpdate() {
    if (Ended()) {
        return;
    }
    _elapsed += engine::Time::DeltaTime();
    if (!HasTimeLimit()) {
        return;
    }
    _timeLeft -= engine::Time::DeltaTime();
    if (_timeLeft <= 0.0f) {
        _timeLeft = 0.0f;
        ShowTime();
        // First place at the whistle still counts (a change heard while disabled was missed).
        End(_playerNumber.HasReference() && _playerNumber.Value() <= 1);
        return;
    }
    ShowTime();
}

void RaceGoal::OnPlayerNumberChanged(std::int32_t, std::int32_t newValue) {
    // Below 1 only after first place was already reached (the rival behind the leader is numbered 0).
    if (!Ended() && newValue <= 1) {
        End(true);
    }
}

void RaceGoal::End(bool won) {
    if (Ended()) {
        return;
    }
    _result = won;
    engine::Log::Info("RaceGoal (" + Name() + "): the level is " + (won ? "won" : "lost") + " after " +
                      engine::Format("{0:0.0}", _elapsed) + " s at position " +
                      (_playerNumber.HasReference() ? std::to_string(_playerNumber.Value()) : "?") + ".");
    // Before the end is announced, so that whatever the announcement starts meets a race that has stopped.
    StopScoring();
    if (_levelEnd.HasReference()) {
        _levelEnd.Invoke(won);
    } else {
        engine::Log::Error("RaceGoal (" + Name() + "): _levelEnd is not set; the level's end is not shown.");
    }
}

void RaceGoal::StopScoring() {
    for (std::size_t i = 0; i < _disableOnEnd.size(); ++i) {
        const engine::Ref<engine::Object>& entry = _disableOnEnd[i];
        engine::Object* target = entry.Get();
        if (target == nullptr) {
            // An entry destroyed since the level loaded has nothing left to stop.
            if (entry.IsUnset()) {
                engine::Log::Error("RaceGoal (" + Name() + "): _disableOnEnd[" + std::to_string(i) +
                                   "] is not set.");
            }
            continue;
        }
        if (auto* object = dynamic_cast<engine::GameObject*>(target)) {
            object->SetActive(false);
        } else if (auto* component = dynamic_cast<engine::Component*>(target)) {
            component->SetEnabled(false);
        } else {
            engine::Log::Error("RaceGoal (" + Name() + "): _disableOnEnd[" + std::to_string(i) + "] ('" +
                               target->Name() + "') is neither a game object nor a component.");
        }
    }
}

void RaceGoal::ShowTime() {
    engine::Text* text = _timeText.Get();
    if (text == nullptr || _formatFailed || !HasTimeLimit()) {
        return;
    }
    const std::int32_t seconds = engine::Mathf::CeilToInt(_timeLeft);
    if (_shownSeconds == seconds) {
        return;
    }
    _shownSeconds = seconds;
    try {
        text->SetText(TimeText(_timeLeft));
    } catch (const engine::FormatException& error) {
        // Reported once: the format is authored and will not mend itself.
        _formatFailed = true;
        engine::Log::Error("RaceGoal (" + Name() + "): _timeTextFormat '" + _timeTextFormat +
                           "' cannot be used: " + error.what());
    }
}

} // namespace Game::Scripts
