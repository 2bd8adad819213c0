// UIController: subscriptions, the money and level texts, the end panels and the win count-up.
#include "game/screens/UIController.h"

#include "engine/app/Log.h"
#include "engine/core/Errors.h"
#include "engine/core/Format.h"
#include "engine/time/Time.h"
#include "framework/scenes/WorldGraphManager.h"
#include "game/buttons/GameExt.h"
#include "game/screens/FieldCheck.h"
#include "platform/anim/Tweens.h"

#include <algorithm>

// Turns property changes and events into text and panel changes on the race screen. Enabling
// subscribes to each source that is set and shows the current values, and disabling removes the
// same handlers. Money changes run through one tween that is replaced on each change, while the
// win count-up is a routine of its own. _wasLastPan links the two end events: a level end sets it
// and is ignored while it is set, and hiding the panels clears it for the next level.
QV_TYPE(Game::Scripts::UIController, "Game.Scripts.UIController")
    .Base<engine::Component>()
    .Module("Game.Scripts")
    .Field("_tutorialEnabled", &Self::_tutorialEnabled)
    .Field("_hideLastPanels", &Self::_hideLastPanels)
    .Field("_levelEnd", &Self::_levelEnd)
    .Field("_money", &Self::_money)
    .Field("_levelNumber", &Self::_levelNumber)
    .Field("_timeToShowGradeCount", &Self::_timeToShowGradeCount)
    .Field("_winUI", &Self::_winUI)
    .Field("_loseUI", &Self::_loseUI)
    .Field("_tutorialUI", &Self::_tutorialUI)
    .Field("_moneyText", &Self::_moneyText)
    .Field("_levelNumberText", &Self::_levelNumberText)
    .Field("_gradeText", &Self::_gradeText);

namespace Game::Scripts {

std::string UIController::LevelText(std::int32_t levelNumber) {
    return engine::Format("Level {0:00}", levelNumber);
}

// Each check guards only its own subscription, so one missing reference leaves the other sources
// working. The three texts are merely checked here; the methods that write them test for null
// again.
void UIController::OnEnable() {
    if (FieldCheck::Require(_money, *this, "_money")) {
        _money.ValueChanged().Add(this, &UIController::OnMoneyChanged);
    }
    if (FieldCheck::Require(_levelNumber, *this, "_levelNumber")) {
        _levelNumber.ValueChanged().Add(this, &UIController::OnLevelNumberChanged);
    }
    if (FieldCheck::Require(_tutorialEnabled, *this, "_tutorialEnabled")) {
        _tutorialEnabled.GenericInvoked().Add(this, &UIController::OnTutorialEnabled);
    }
    if (FieldCheck::Require(_levelEnd, *this, "_levelEnd")) {
        _levelEnd.GenericInvoked().Add(this, &UIController::OnLevelEnd);
    }
    if (FieldCheck::Require(_hideLastPanels, *this, "_hideLastPanels")) {
        _hideLastPanels.Invoked().Add(this, &UIController::OnHideLastPanels);
    }
    FieldCheck::Require(_moneyText, *this, "_moneyText");
    FieldCheck::Require(_levelNumberText, *this, "_levelNumberText");
    FieldCheck::Require(_gradeText, *this, "_gradeText");

    if (_money.HasReference()) {
        // Old and new amount are the same here, so the text gets the current money through the
        // usual path without visibly counting.
        CountMoney(_money.Value(), _money.Value());
    }
    if (_levelNumber.HasReference()) {
        ShowLevelNumber(_levelNumber.Value());
    }
}

void UIController::OnDisable() {
    // Removing what was never added does nothing, so a handle left empty at enable needs no bookkeeping.
    if (_money.HasReference()) {
        _money.ValueChanged().Remove(this, &UIController::OnMoneyChanged);
    }
    if (_levelNumber.HasReference()) {
        _levelNumber.ValueChanged().Remove(this, &UIController::OnLevelNumberChanged);
    }
    if (_tutorialEnabled.HasReference()) {
        _tutorialEnabled.GenericInvoked().Remove(this, &UIController::OnTutorialEnabled);
    }
    if (_levelEnd.HasReference()) {
        _levelEnd.GenericInvoked().Remove(this, &UIController::OnLevelEnd);
    }
    if (_hideLastPanels.HasReference()) {
        _hideLastPanels.Invoked().Remove(this, &UIController::OnHideLastPanels);
    }
    // Stops a count that is still under way, so it writes no more to the text after the screen is
    // disabled.
    _moneyTween.Kill();
}

void UIController::OnMoneyChanged(std::int32_t oldValue, std::int32_t newValue) {
    CountMoney(oldValue, newValue);
}

void UIController::OnLevelNumberChanged(std::int32_t, std::int32_t newValue) {
    ShowLevelNumber(newValue);
}

void UIController::OnTutorialEnabled(bool enabled) {
    if (engine::GameObject* tutorial = _tutorialUI.Get()) {
        tutorial->SetActive(enabled);
    }
}

void UIController::OnLevelEnd(bool won) {
    // One end per level: a second report while a panel is up must not complete the level twice.
    if (_wasLastPan) {
        return;
    }
    // Set before the level workflow is called, so a level end reported from inside that call is
    // already ignored.
    _wasLastPan = true;
    if (won) {
        try {
            quorvel::SceneManagement::Runtime::WorldGraphManager::TryCompleteLevel();
        } catch (const engine::InvalidOperationException& error) {
            // Without a level workflow (a level opened on its own) the panel still shows.
            engine::Log::Error("Game.Scripts.UIController on '" + GetGameObject()->Name() +
                               "': the win was not recorded: " + error.what());
        }
        GameExt::SetInactive(_loseUI.Get());
        GameExt::SetActive(_winUI.Get());
        // The amount is read once, at the win; money that changes while the count runs does not
        // move its target. Without a money property the count ends at 0.
        StartGradeCount(_money.HasReference() ? _money.Value() : 0);
    } else {
        GameExt::SetActive(_loseUI.Get());
        GameExt::SetInactive(_winUI.Get());
    }
}

// Takes down both panels without asking which one was up, then lets the next level end through and
// brings the tutorial overlay back for the coming level.
void UIController::OnHideLastPanels() {
    GameExt::SetInactive(_winUI.Get());
    GameExt::SetInactive(_loseUI.Get());
    _wasLastPan = false;
    GameExt::SetActive(_tutorialUI.Get());
}

// The running count is stopped even when there is no text to write. The new one begins at the
// given old amount, not at the figure on show: if 100 to 150 is cut off at 120 by a change from
// 150 to 200, the text goes on from 150.
void UIController::CountMoney(std::int32_t from, std::int32_t to) {
    _moneyTween.Kill();
    engine::Text* text = _moneyText.Get();
    if (text == nullptr) {
        return;
    }
    // The callback holds a reference rather than the bare pointer, so it can notice that the text
    // has gone.
    engine::Ref<engine::Text> target(text);
    _moneyTween = platform::anim::Int(from, to, MONEY_COUNT_TIME, [target](int value) {
                      if (engine::Text* shown = target.Get()) {
                          shown->SetText(GameExt::GetShortMoneyType(value));
                      }
                  }).SetLink(text);
}

void UIController::ShowLevelNumber(std::int32_t levelNumber) {
    if (engine::Text* text = _levelNumberText.Get()) {
        text->SetText(LevelText(levelNumber));
    }
}

void UIController::StartGradeCount(std::int32_t target) {
    // A count already under way keeps its own target, and the new request is dropped.
    if (_gradeCount.Running()) {
        return;
    }
    _gradeCount = StartRoutine(GradeCount(target));
}

// t is the finished share of the count, from 0 to 1. With a duration of 2 s, frames of 0.5 s and a
// target of 300, the text shows 0, 75, 150, 225 and then 300.
engine::Routine UIController::GradeCount(std::int32_t target) {
    double t = 0.0;
    SetGradeText("0");
    while (true) {
        co_await engine::WaitForFrame{};
        // Read anew each frame, so a changed duration affects the rest of a running count.
        const double duration = _timeToShowGradeCount;
        // A zero or negative duration ends the count at once rather than dividing by it.
        t = duration > 0.0 ? t + engine::Time::DeltaTime() / duration : 1.0;
        if (t >= 1.0) {
            // Writes the target itself, so the last figure does not depend on rounding or on how
            // far the last frame overshot.
            SetGradeText(std::to_string(target));
            co_return;
        }
        SetGradeText(std::to_string(static_cast<std::int32_t>(std::clamp(t, 0.0, 1.0) * target)));
    }
}

void UIController::SetGradeText(const std::string& text) {
    if (engine::Text* grade = _gradeText.Get()) {
        grade->SetText(text);
    }
}

} // namespace Game::Scripts
