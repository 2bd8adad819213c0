// UIController: the race screen's controller. It shows the money (counting from the old amount to the
// new one) and the level number, shows and hides the tutorial overlay, puts up the win or the lose panel
// when the level ends (recording a win with the level workflow and counting the won money up on the win
// panel) and takes the end panels down when the black fade hides the screen for the next level.
//
// It must stay loaded while levels change (an object kept across scene changes, or a scene that is never
// unloaded): the panels are taken down from the level workflow's load events.
//
// File form:
//
//     {"$type": "Game.Scripts.UIController",
//      "_money": "data/Game.asset.json#Money", "_levelNumber": "data/Game.asset.json#LevelNumber",
//      "_tutorialEnabled": "data/Game.asset.json#TutorialEvent",
//      "_hideLastPanels": "data/Game.asset.json#HideLastPanelsEvent",
//      "_levelEnd": "data/Game.asset.json#LevelEndEvent",
//      "_winUI": {"id": "win"}, "_loseUI": {"id": "lose"}, "_tutorialUI": {"id": "tutorial"},
//      "_moneyText": {"id": "moneyText"}, "_levelNumberText": {"id": "levelText"},
//      "_gradeText": {"id": "grade"}, "_timeToShowGradeCount": 1}
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/time/Routine.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "platform/anim/Tween.h"

#include <cstdint>
#include <string>

namespace Game::Scripts {

class UIController final : public engine::Component {
    QV_REFLECT();

public:
    // Seconds of the money text's count from the old amount to the new one.
    static constexpr float MONEY_COUNT_TIME = 0.2f;

    // "Level 03", "Level 123".
    static std::string LevelText(std::int32_t levelNumber);

    // True while the win or the lose panel is up.
    bool WasLastPan() const { return _wasLastPan; }
    // Whether the win panel's count-up runs.
    bool CountingUp() const { return _gradeCount.Running(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnMoneyChanged(std::int32_t oldValue, std::int32_t newValue);
    void OnLevelNumberChanged(std::int32_t oldValue, std::int32_t newValue);
    void OnTutorialEnabled(bool enabled);
    void OnLevelEnd(bool won);
    void OnHideLastPanels();

    void CountMoney(std::int32_t from, std::int32_t to);
    void ShowLevelNumber(std::int32_t levelNumber);
    void StartGradeCount(std::int32_t target);
    engine::Routine GradeCount(std::int32_t target);
    void SetGradeText(const std::string& text);

    quorvel::MVVM::Runtime::Event<bool> _tutorialEnabled;
    quorvel::MVVM::Runtime::Event<> _hideLastPanels;
    quorvel::MVVM::Runtime::Event<bool> _levelEnd;
    quorvel::MVVM::Runtime::Property<std::int32_t> _money;
    quorvel::MVVM::Runtime::Property<std::int32_t> _levelNumber;

    float _timeToShowGradeCount = 1.0f;

    engine::Ref<engine::GameObject> _winUI;
    engine::Ref<engine::GameObject> _loseUI;
    engine::Ref<engine::GameObject> _tutorialUI;

    engine::Ref<engine::Text> _moneyText;
    engine::Ref<engine::Text> _levelNumberText;
    engine::Ref<engine::Text> _gradeText;

    bool _wasLastPan = false;
    platform::anim::Tween _moneyTween;
    engine::RoutineHandle _gradeCount;
};

} // namespace Game::Scripts
