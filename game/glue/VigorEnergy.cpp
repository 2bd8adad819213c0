// VigorEnergy: the fixed-step energy rule and the bar's refresh.
#include "game/glue/VigorEnergy.h"

#include "engine/core/Format.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "platform/anim/Tweens.h"

// Moves an integer percentage up or down from the pointer state and draws it through a short
// tween. OnFixedUpdate polls input, adjusts percent and count, then calls Show, which replaces the
// running tween with one whose callback writes text, fill and colour. A step that finds the value
// already at its limit returns before Show.
QV_TYPE(Game::Scripts::VigorEnergy, "Game.Scripts.VigorEnergy")
    .Base<engine::Component>()
    .Module("Game.Scripts")
    .Field("_goodPart", &Self::_goodPart)
    .Field("_badPart", &Self::_badPart)
    .Field("percent", &Self::percent)
    .Field("_energyColor", &Self::_energyColor)
    .Field("_text", &Self::_text)
    .Field("_fillImage", &Self::_fillImage)
    .Field("count", &Self::count);

namespace Game::Scripts {

void VigorEnergy::OnFixedUpdate() {
    if (engine::Input::GetKeyDown(engine::KeyCode::G)) {
        PlayRandom(_goodPart);
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::B)) {
        PlayRandom(_badPart);
    }

    // Three cases: a new press adds, a pointer that is up drains, and one merely held changes
    // nothing but still reaches Show.
    if (engine::Input::PointerPressed()) {
        if (percent.Value() >= MAX_PERCENT) {
            return;
        }
        percent.SetValue(percent.Value() + 1);
    } else if (!engine::Input::PointerHeld()) {
        if (percent.Value() <= 0) {
            return;
        }
        // The count is not reset by a press, so a partial run carries over: if it stands at 7 when
        // the pointer goes down, the next loss comes 3 steps after release. At 0 % it stops
        // advancing.
        ++count;
        if (count % DRAIN_STEPS == 0) {
            percent.SetValue(percent.Value() - 1);
        }
    }
    Show();
}

void VigorEnergy::OnDisable() {
    // The tween's callback captures this directly, so it is stopped when the component is
    // disabled.
    _energyTween.Kill();
}

void VigorEnergy::PlayRandom(const std::vector<engine::Ref<engine::ParticleSystem>>& effects) {
    if (effects.empty()) {
        return;
    }
    // The index is used unchecked, so this relies on the integer Range leaving out its upper
    // bound: three effects give 0, 1 or 2.
    const int index = engine::Random::Range(0, static_cast<int>(effects.size()));
    if (engine::ParticleSystem* effect = effects[static_cast<std::size_t>(index)].Get()) {
        effect->Play();
    }
}

void VigorEnergy::Show() {
    _energyTween.Kill();
    const std::int32_t value = percent.Value();
    _energyTween = platform::anim::Int(value, value, SHOW_DURATION, [this](int shown) {
                       // Fill and gradient share one fraction: 45 % gives 0.45 for both.
                       const float part = static_cast<float>(shown) / 100.0f;
                       if (engine::Text* text = _text.Get()) {
                           text->SetText(engine::Format("{0}%", shown));
                       }
                       if (engine::Image* image = _fillImage.Get()) {
                           image->SetFillAmount(part);
                           image->SetColor(_energyColor.Evaluate(part));
                       }
                   }).SetLink(this);
}

} // namespace Game::Scripts
