// GenericButton: what the four upgrade buttons share: the money and purchase-counter handles, the
// balance tables, the price text and the button's picture, the purchase steps and the picture rules.
//
// While enabled a button hears Money (and the add and merge buttons their availability member) and, on
// enable, applies the current values once (availability first, then money); disabling removes every
// subscription it made, so enabling again leaves exactly one.
//
// Money comparisons differ on purpose: a click needs Money >= price, a change of Money shows the enabled
// picture only for price < Money, an availability change for Money >= price.
#pragma once

#include "engine/assets/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/DataModelMemberReference.h"
#include "framework/mvvm/Property.h"
#include "game/buttons/MainButtonsData.h"

#include <cstdint>
#include <string_view>

namespace Game::Scripts {

class GenericButton : public engine::Component {
    QV_REFLECT();

public:
    // The purchase; the scene binds the widget's click to it. Nothing in the base.
    virtual void OnClick() {}

    // The price of the next purchase: the button's price curve at its level member clamped to 0 … its
    // cap, truncated toward zero.
    virtual std::int32_t GetPrice() const = 0;

    // Throw engine::NullReferenceException naming the button and the first field left unset.
    void OnEnable() override;
    void OnDisable() override;

protected:
    using MoneyHandle = quorvel::MVVM::Runtime::Property<std::int32_t>;
    using LevelHandle = quorvel::MVVM::Runtime::Property<std::int32_t>;

    // The level member clamped to 0 … cap.
    std::int32_t ClampedLevel(std::int32_t cap) const;
    // A curve at the clamped level.
    float CurveAt(const engine::AnimationCurve& curve, std::int32_t cap) const;
    std::int32_t PriceFrom(const engine::AnimationCurve& curve, std::int32_t cap) const;
    const MainButtonsData& Data() const { return *_mainButtonsData.Get(); }

    // Takes the price from Money and counts the purchase, then shows the next price; false (nothing
    // changed) when Money is below the price.
    bool TryBuy();

    // "$" + the short money text.
    void ShowPrice(std::int32_t price);
    void ShowPicture(bool enabled);
    // Add and merge buttons: the availability rule and the money rule while available.
    void ShowAvailability(bool available, engine::GameObject* tutorialText);
    void ShowMoneyWhileAvailable(bool available, std::int32_t money);
    // Income and speed buttons: the money rule.
    void ShowMoney(std::int32_t money);

    // The wiring a button needs to run; derived buttons add theirs after calling the base.
    virtual void CheckWiring() const;
    void RequireMember(const quorvel::MVVM::Runtime::DataModelMemberReference& handle,
                       std::string_view field) const;
    void RequireObject(bool set, std::string_view field) const;

    // The subscriptions and the first application of the current values; derived buttons extend them.
    virtual void Subscribe();
    virtual void Unsubscribe();
    virtual void ApplyCurrentValues();
    virtual void OnMoneyChanged(std::int32_t oldValue, std::int32_t newValue) = 0;

    MoneyHandle _money;
    engine::Ref<MainButtonsData> _mainButtonsData;
    LevelHandle _level;
    engine::Ref<engine::Text> _priceText;
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::Sprite> _enable;
    engine::Ref<engine::Sprite> _disable;
};

} // namespace Game::Scripts
