// RaceGoal: the level's win and lose rule. When the level wakes it puts the player last of the level's
// race (PlayerNumber = EnemyMaxCount = _positions), before the rival manager numbers its first rival at
// start. Reaching first place wins (LevelEndEvent(true)); running out of time while not first loses
// (LevelEndEvent(false)). Each level ends once: nothing is raised after the end. The time left counts
// scaled game time and is shown in _timeText with _timeTextFormat, where {0} is the whole seconds left
// (rounded up, so 0 shows only at the end), {1} the minutes and {2} the seconds within the minute.
// At the end the race stops scoring: each entry of _disableOnEnd is switched off (a game object is
// deactivated, a component disabled), e.g. the player's overtake trigger and the rival manager, so that
// nothing pays while the end panel shows.
//
// File form: {"$type": "Game.Scripts.RaceGoal", "_playerNumber": "data/GameModel.asset.json#PlayerNumber",
//             "_enemyMaxCount": "data/GameModel.asset.json#EnemyMaxCount",
//             "_levelEnd": "data/GameModel.asset.json#LevelEndEvent", "_positions": 6, "_finishTime": 75,
//             "_timeText": {"id": "timeText"}, "_timeTextFormat": "{1}:{2:00}",
//             "_disableOnEnd": [{"id": "player/overtakeTrigger"}, {"id": "enemyManager"}]}
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Game::Scripts {

class RaceGoal final : public engine::Component {
    QV_REFLECT();

public:
    // Runs before the rival manager and the player read PlayerNumber.
    static constexpr int EXECUTION_ORDER = -50;

    // True once the level has ended, won or lost.
    bool Ended() const { return _result.has_value(); }
    // The result once ended.
    std::optional<bool> Result() const { return _result; }
    // Seconds of the time limit left (never below 0).
    float TimeLeft() const { return _timeLeft; }
    // Whether the level has a time limit (a positive, finite _finishTime).
    bool HasTimeLimit() const;
    // The text the time display shows for `secondsLeft`.
    std::string TimeText(float secondsLeft) const;

    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void OnPlayerNumberChanged(std::int32_t oldValue, std::int32_t newValue);
    void End(bool won);
    void StopScoring();
    void ShowTime();

    quorvel::MVVM::Runtime::Property<std::int32_t> _playerNumber;
    quorvel::MVVM::Runtime::Property<std::int32_t> _enemyMaxCount;
    quorvel::MVVM::Runtime::Event<bool> _levelEnd;
    std::int32_t _positions = 10;
    float _finishTime = 60.0f;
    engine::Ref<engine::Text> _timeText;
    std::string _timeTextFormat = "{1}:{2:00}";
    std::vector<engine::Ref<engine::Object>> _disableOnEnd;

    float _timeLeft = 0.0f;
    // Seconds of scaled time the level has run (for the log line at the end).
    float _elapsed = 0.0f;
    std::optional<bool> _result;
    // The whole seconds last written into the text, so the text is set only when it changes.
    std::optional<std::int32_t> _shownSeconds;
    bool _formatFailed = false;
};

} // namespace Game::Scripts
