// GenericButton: price lookup, the purchase steps, the picture rules and the wiring checks.
#include "game/buttons/GenericButton.h"

#include "engine/core/Errors.h"
#include "engine/math/Mathf.h"
#include "game/buttons/GameExt.h"

#include <string>

// Declared abstract because only derived buttons can be created. OnClick is registered by name so
// that a scene can bind to it.
QV_TYPE(Game::Scripts::GenericButton, "Game.Scripts.GenericButton")
    .Base<engine::Component>()
    .Abstract()
    .Field("_money", &Self::_money)
    .Field("_mainButtonsData", &Self::_mainButtonsData)
    .Field("_level", &Self::_level)
    .Field("_priceText", &Self::_priceText)
    .Field("_image", &Self::_image)
    .Field("_enable", &Self::_enable)
    .Field("_disable", &Self::_disable)
    .Method("OnClick", &Self::OnClick);

namespace Game::Scripts {

// The check comes first, so a button with missing wiring throws before it subscribes to anything.
// The current values are applied last, since no change event announces them.
void GenericButton::OnEnable() {
    CheckWiring();
    Subscribe();
    ApplyCurrentValues();
}

void GenericButton::OnDisable() {
    Unsubscribe();
}

// With a cap of 10, level 12 reads as 10 and level -1 as 0. The stored level itself is not
// changed, so it can grow past the cap while price and booster stay at the cap's value.
std::int32_t GenericButton::ClampedLevel(std::int32_t cap) const {
    return engine::Mathf::Clamp(_level.Value(), 0, cap);
}

float GenericButton::CurveAt(const engine::AnimationCurve& curve, std::int32_t cap) const {
    return curve.Evaluate(static_cast<float>(ClampedLevel(cap)));
}

std::int32_t GenericButton::PriceFrom(const engine::AnimationCurve& curve, std::int32_t cap) const {
    // Saturating truncation: a curve beyond the integer range (or NaN) must not reach a plain cast.
    return engine::Mathf::TruncateToInt(CurveAt(curve, cap));
}

// The price is read once, before the level rises, so the amount compared is the amount taken. With
// Money 100 and a price of 30, Money becomes 70 and the level goes up by one.
bool GenericButton::TryBuy() {
    const std::int32_t price = GetPrice();
    if (_money.Value() < price) {
        return false;
    }
    // Money goes first: the money callbacks this write triggers still see the price just paid.
    _money.SetValue(_money.Value() - price);
    _level.SetValue(_level.Value() + 1);
    // The money callbacks ran while the level was still the old one, so the price text has to be
    // refreshed here.
    ShowPrice(GetPrice());
    return true;
}

void GenericButton::ShowPrice(std::int32_t price) {
    _priceText->SetText("$" + GameExt::GetShortMoneyType(price));
}

void GenericButton::ShowPicture(bool enabled) {
    _image->SetSprite(enabled ? _enable.Get() : _disable.Get());
}

// Price text and tutorial text swap places. When the action is available but Money is below the
// price, the picture is left as it was, and the next money change decides it.
void GenericButton::ShowAvailability(bool available, engine::GameObject* tutorialText) {
    engine::GameObject* priceObject = _priceText->GetGameObject();
    if (available) {
        GameExt::SetActive(priceObject);
        const std::int32_t price = GetPrice();
        ShowPrice(price);
        GameExt::SetInactive(tutorialText);
        if (_money.Value() >= price) {
            ShowPicture(true);
        }
    } else {
        GameExt::SetInactive(priceObject);
        GameExt::SetActive(tutorialText);
        ShowPicture(false);
    }
}

// While the action is unavailable a money change is ignored, so the disabled picture set by
// ShowAvailability stays. At a price of 50, Money 50 shows the disabled picture and 51 the enabled
// one.
void GenericButton::ShowMoneyWhileAvailable(bool available, std::int32_t money) {
    if (available) {
        ShowPicture(GetPrice() < money);
    }
}

// The price text is rewritten as well, which is how it gets its first value when the button is
// enabled.
void GenericButton::ShowMoney(std::int32_t money) {
    const std::int32_t price = GetPrice();
    ShowPicture(price < money);
    ShowPrice(price);
}

// The two sprites are not checked, so a button can be enabled without them.
void GenericButton::CheckWiring() const {
    RequireMember(_money, "_money");
    RequireMember(_level, "_level");
    RequireObject(static_cast<bool>(_mainButtonsData), "_mainButtonsData");
    RequireObject(static_cast<bool>(_priceText), "_priceText");
    RequireObject(static_cast<bool>(_image), "_image");
}

// Takes the handles' common base, so one check serves properties of any value type as well as
// events.
void GenericButton::RequireMember(const quorvel::MVVM::Runtime::DataModelMemberReference& handle,
                                  std::string_view field) const {
    if (!handle.HasReference()) {
        throw engine::NullReferenceException(ToString() + ": field '" + std::string(field) +
                                             "' points at no data-model member");
    }
}

void GenericButton::RequireObject(bool set, std::string_view field) const {
    if (!set) {
        throw engine::NullReferenceException(ToString() + ": field '" + std::string(field) + "' is not set");
    }
}

void GenericButton::Subscribe() {
    _money.ValueChanged().Add(this, &GenericButton::OnMoneyChanged);
}

// Removal names the same object and method as Subscribe; the two must stay matched, or a disabled
// button would keep receiving money changes.
void GenericButton::Unsubscribe() {
    // After a failed enable the handles may be empty; there is nothing to remove then.
    if (_money.HasReference()) {
        _money.ValueChanged().Remove(this, &GenericButton::OnMoneyChanged);
    }
}

// Runs the normal handler with equal old and new values, so the first display follows the same
// rules as a later change. Derived handlers must not expect the two to differ.
void GenericButton::ApplyCurrentValues() {
    const std::int32_t money = _money.Value();
    OnMoneyChanged(money, money);
}

} // namespace Game::Scripts
