// Reward: the three timelines of a reward text's flight (size and fade, height, sway).
#include "game/screens/Reward.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"
#include "game/screens/FieldCheck.h"
#include "platform/anim/Tweens.h"

// Runs a reward text's whole flight from one DoAnimation call, as three sequences started together
// on the same object. One grows and then fades the text, one moves it vertically and finally
// destroys the object, and one sways it sideways. They can overlap because each drives a different
// property or axis. The object must be in place before the call, since the moves are relative.
QV_TYPE(Game::Scripts::Reward, "Game.Scripts.Reward")
    .Base<engine::Component>()
    .Module("Game.Scripts")
    .Field("_textScale", &Self::_textScale)
    .Field("_textString", &Self::_textString)
    .Field("_textElement", &Self::_textElement)
    .Method("DoAnimation", &Self::DoAnimation);

namespace Game::Scripts {

namespace anim = platform::anim;

namespace {
// Times are in seconds and distances in local units. LIFE_TIME in the header repeats kRiseTime +
// kStepTime, so change them together.
constexpr float kStepTime = 0.5f;
constexpr float kRiseTime = 0.75f;
constexpr float kRise = 50.0f;
constexpr float kSink = 10.0f;
constexpr float kSway = 15.0f;
} // namespace

void Reward::DoAnimation(const std::string& value) {
    engine::Transform* self = GetTransform();
    engine::GameObject* object = GetGameObject();
    if (FieldCheck::Require(_textElement, *this, "_textElement")) {
        _textElement->SetText(_textString + value);
    }
    // Replaces whatever scale the object had; the growth below ends at _textScale on all axes.
    self->SetLocalScale(engine::Vector3::Zero());

    anim::Sequence grow =
        anim::CreateSequence().Append(anim::Scale(self, engine::Vector3::One() * _textScale, kStepTime));
    // Without a text the fade is left out, while growth, movement and destruction still run.
    if (engine::Text* text = _textElement.Get()) {
        const engine::Ref<engine::Text> faded(text);
        grow.Append(anim::Float(1.0f, 0.0f, kStepTime, [faded](float alpha) {
                        if (engine::Text* shown = faded.Get()) {
                            engine::Color color = shown->Color();
                            color.a = alpha;
                            shown->SetColor(color);
                        }
                    }).SetLink(text));
    }
    grow.SetLink(object);

    const engine::Ref<engine::GameObject> owner(object);
    // The longest of the three at 1.25 s, which is why it carries the destruction; the others end
    // at 1 s. The text rises 50, then sinks 10, ending 40 above its start.
    anim::CreateSequence()
        .Append(anim::LocalMoveY(self, kRise, kRiseTime).SetRelative())
        .Append(anim::LocalMoveY(self, -kSink, kStepTime).SetRelative())
        .AppendCallback([owner] { engine::Destroy(owner.Get()); })
        .SetLink(object);

    // Half the texts sway right first, the others left first.
    const float first = engine::Random::Range(0, 100) <= 50 ? kSway : -kSway;
    anim::CreateSequence()
        .Append(anim::LocalMoveX(self, first, kStepTime).SetRelative())
        .Append(anim::LocalMoveX(self, -first, kStepTime).SetRelative())
        .SetLink(object);
}

} // namespace Game::Scripts
