// MoneyPerSecond: the income routine and its text.
#include "game/race/MoneyPerSecond.h"

#include "engine/math/Mathf.h"
#include "game/buttons/GameExt.h"
#include "game/race/RaceMath.h"
#include "platform/anim/Tweens.h"

#include <cmath>

// Pays income into the money property once per real second while enabled, and counts the text from
// the previous figure to the new one. Enabling sets the figure the first count starts from and
// starts the routine; disabling stops it, so nothing is paid meanwhile.
QV_TYPE(Game::Scripts::MoneyPerSecond, "Game.Scripts.MoneyPerSecond")
    .Base<engine::Component>()
    .Field("_moneyPerSecondText", &Self::_moneyPerSecondText)
    .Field("_staticSpeed", &Self::_staticSpeed)
    .Field("_speed", &Self::_speed)
    .Field("_money", &Self::_money)
    .Field("_moneyPerSecond", &Self::_moneyPerSecond)
    .Field("_incomeBooster", &Self::_incomeBooster);

namespace Game::Scripts {

void MoneyPerSecond::OnEnable() {
    // Only the text uses this figure; it is never paid out.
    oldIncomePerSecond =
        RaceMath::Multiply(_moneyPerSecond.Value(), engine::Mathf::TruncateToInt(_incomeBooster.Value()));
    if (!_incomeRoutine.Running()) {
        _incomeRoutine = StartRoutine(IncomeRoutine());
    }
}

void MoneyPerSecond::OnDisable() {
    StopRoutine(_incomeRoutine);
    _incomeRoutine = {};
}

std::int32_t MoneyPerSecond::IncomePerSecond() const {
    const double cruising = _staticSpeed.Value();
    const double ratio = cruising != 0.0 ? _speed.Value() / cruising : 1.0;
    // With base 10, booster 2, speed 15 and cruising speed 10 the ratio is 1.5 and the second pays
    // 30.
    const double income = _incomeBooster.Value() * static_cast<double>(_moneyPerSecond.Value()) * ratio;
    if (std::isnan(income)) {
        return 0;
    }
    return engine::Mathf::RoundToInt(static_cast<float>(income));
}

engine::Routine MoneyPerSecond::IncomeRoutine() {
    while (true) {
        co_await engine::WaitForSecondsRealtime(1.0);
        const std::int32_t income = IncomePerSecond();
        _money.SetValue(RaceMath::Add(_money.Value(), income));
        // The kill callback stores the income of the count it ends, so the old tween has to go
        // before oldIncomePerSecond is read as the new start.
        _moneyTween.Kill();
        // Both callbacks capture this, hence the link that ties the tween to the component.
        _moneyTween = platform::anim::Int(oldIncomePerSecond, income, 0.2f, [this](int shown) {
                          if (engine::Text* text = _moneyPerSecondText.Get()) {
                              text->SetText(GameExt::GetShortMoneyType(shown));
                          }
                      }).OnKill([this, income] {
                            oldIncomePerSecond = income;
                        }).SetLink(this);
    }
}

} // namespace Game::Scripts
