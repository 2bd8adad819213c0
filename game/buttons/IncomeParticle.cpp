// IncomeParticle: the fade and rise of the income icon.
#include "game/buttons/IncomeParticle.h"

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "platform/anim/Tweens.h"

// Runs two independent animations on one icon: an alpha fade on the image and a move of the
// transform. DoAnimation starts both; the end of the first fade starts the second through Fade,
// while the end of the rise destroys the object. The two fades take 0.6 + 0.6 = 1.2 s, which fits
// inside the 1.25 s rise, so lengthening kFadeSeconds alone would cut the fade-out short.
QV_TYPE(Game::Scripts::IncomeParticle, "Game.Scripts.IncomeParticle")
    .Base<engine::Component>()
    .Field("_particleImage", &Self::_particleImage);

namespace Game::Scripts {

namespace anim = platform::anim;

void IncomeParticle::DoAnimation() {
    if (_particleImage) {
        Fade(0.0f, 1.0f, true);
    } else {
        engine::Log::Error(ToString() + ": field '_particleImage' is not set; the icon rises without fading");
    }
    engine::GameObject* object = GetGameObject();
    // SetRelative makes the height an offset, not a target: an icon starting at local y 40 ends at
    // 540.
    anim::LocalMoveY(GetTransform(), kRiseHeight, kRiseSeconds)
        .SetRelative()
        .OnComplete([icon = engine::Ref<engine::GameObject>(object)] {
            if (engine::GameObject* gone = icon.Get()) {
                engine::Destroy(gone);
            }
        });
}

void IncomeParticle::Fade(float from, float to, bool thenFadeOut) {
    // The tween callback holds this copy of the reference and not the component, and looks the
    // image up on every update, so an image that has gone is skipped.
    const engine::Ref<engine::Image> image = _particleImage;
    anim::Tween fade = anim::Float(from, to, kFadeSeconds, [image](float alpha) {
        if (engine::Image* target = image.Get()) {
            engine::Color color = target->Color();
            color.a = alpha;
            target->SetColor(color);
        }
    });
    // Dies with the icon, so a fade never outlives the object it writes to.
    fade.SetLink(GetGameObject());
    if (thenFadeOut) {
        // The second call passes false, which ends the chain after one fade in and one fade out.
        fade.OnComplete([self = engine::Ref<IncomeParticle>(this)] {
            if (IncomeParticle* icon = self.Get()) {
                icon->Fade(1.0f, 0.0f, false);
            }
        });
    }
}

} // namespace Game::Scripts
