// Wheel: upgrades, landing, spinning, the spin effect's repeat routine and the bounce.
#include "game/wheels/Wheel.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/time/Time.h"
#include "platform/anim/Tweens.h"

#include <algorithm>
#include <cmath>
#include <string>

// Carries a wheel from landing to reuse. StartWheelAnim moves it into its slot, and the end of
// that move calls WheelSetUp, which hands the effects to the slot, starts the repeat routine and
// sets _isRotating so that the fixed step turns the wheel. The upgrade methods are separate and
// change shared speed and money properties by the amounts for Level. Since the spin effect then
// lives outside the wheel, OnDisable destroys it, unless Stow has taken the effects back first;
// ResetToTemplate ends that stowed state.
QV_TYPE(Game::Scripts::Wheel, "Game.Scripts.Wheel")
    .Base<engine::Component>()
    .Field("Level", &Self::Level)
    .Field("WheelData", &Self::WheelData)
    .Field("_wasSpeedUp", &Self::_wasSpeedUp)
    .Field("_currentPlayerLineSpeed", &Self::_currentPlayerLineSpeed)
    .Field("_staticPlayerLineSpeed", &Self::_staticPlayerLineSpeed)
    .Field("_maxSpeedBooster", &Self::_maxSpeedBooster)
    .Field("_enemyLineSpeed", &Self::_enemyLineSpeed)
    .Field("_moneyPerSecond", &Self::_moneyPerSecond)
    .Field("_speedButton", &Self::_speedButton)
    .Field("_rotatingBooster", &Self::_rotatingBooster)
    .Field("_rotatingDirection", &Self::_rotatingDirection)
    .Field("_punchStrength", &Self::_punchStrength)
    .Field("_punchTime", &Self::_punchTime)
    .Field("_wheelParticleRepeatTime", &Self::_wheelParticleRepeatTime)
    .Field("_startParticle", &Self::_startParticle)
    .Field("_wheelParticle", &Self::_wheelParticle)
    .Method("BounceWheel", &Self::BounceWheel);

namespace Game::Scripts {
namespace {

namespace anim = platform::anim;

constexpr float kRotationTweenTime = 0.05f;
constexpr int kBounceVibrato = 10;
constexpr float kBounceRandomness = 90.0f;
// The spin-up factor at the top of a tap speed-up.
constexpr double kSpeedUpSpinFactor = 6.0;

} // namespace

const Game::Scripts::WheelData& Wheel::CheckedData() const {
    const Game::Scripts::WheelData* data = WheelData.Get();
    if (data == nullptr) {
        throw engine::NullReferenceException("Wheel '" + Name() + "' (level " + std::to_string(Level) +
                                             ") has no WheelData: its upgrades are unknown.");
    }
    return *data;
}

void Wheel::AddWheelUpgrades() {
    // Throws when the data is missing, before any property has been touched, so a failed call
    // leaves no partial upgrade.
    const Game::Scripts::WheelData& data = CheckedData();
    const float speed = data.SpeedUp.Evaluate(static_cast<float>(Level));
    const float money = data.MoneyPerSecondUp.Evaluate(static_cast<float>(Level));
    _staticPlayerLineSpeed.SetValue(_staticPlayerLineSpeed.Value() + speed);
    _moneyPerSecond.SetValue(_moneyPerSecond.Value() + engine::Mathf::FloorToInt(money));
    _enemyLineSpeed.SetValue(_enemyLineSpeed.Value() + speed);
}

void Wheel::RemoveWheelUpgrades() {
    const Game::Scripts::WheelData& data = CheckedData();
    // The speed is not remembered from the time it was added but evaluated again, so Level must
    // still be the same: adding 0.4 at one level and removing 0.6 at another would leave the
    // speeds 0.2 too low.
    const float speed = data.SpeedUp.Evaluate(static_cast<float>(Level));
    const float money = data.MoneyPerSecondUp.Evaluate(static_cast<float>(Level));
    _staticPlayerLineSpeed.SetValue(_staticPlayerLineSpeed.Value() - speed);
    _moneyPerSecond.SetValue(_moneyPerSecond.Value() - engine::Mathf::RoundToInt(money));
    _enemyLineSpeed.SetValue(_enemyLineSpeed.Value() - speed);
}

void Wheel::StartWheelAnim(Wheel* rotationTargetWheel, float startTweenTime) {
    // An earlier landing is dropped, so only the newest one reaches WheelSetUp.
    _startTween.Kill();
    // Kept as a reference because the target may be destroyed before the landing ends; WheelSetUp
    // then gets null and skips the turn. The target may also be this wheel itself, as for rival
    // wheels.
    const engine::Ref<Wheel> target(rotationTargetWheel);
    _startTween =
        anim::LocalMove(GetTransform(), engine::Vector3::Zero(), startTweenTime).OnComplete([this, target] {
            WheelSetUp(target.Get());
        });
}

void Wheel::WheelSetUp(Wheel* rotationTargetWheel) {
    engine::Transform* slot = GetTransform()->Parent();
    // The effects move to the slot so that they do not spin with the wheel.
    if (engine::ParticleSystem* spin = _wheelParticle.Get()) {
        spin->GetTransform()->SetParent(slot, true);
        // A second landing would otherwise leave two repeat routines restarting the same effect.
        StopRoutine(_particleRoutine);
        // The routine starts only on an active wheel, but the effect has moved to the slot either
        // way.
        if (GetGameObject()->ActiveInHierarchy()) {
            _particleRoutine = StartRoutine(RepeatWheelParticle());
        }
    }
    if (engine::ParticleSystem* landing = _startParticle.Get()) {
        landing->GetTransform()->SetParent(slot, true);
        landing->Play();
    }
    _isRotating = true;
    if (rotationTargetWheel != nullptr) {
        anim::LocalRotate(GetTransform(), rotationTargetWheel->GetTransform()->LocalEulerAngles(),
                          kRotationTweenTime);
    }
}

// The interval shrinks as the wheel turns faster. The rate is the same product that OnFixedUpdate
// uses as its unboosted angle: a booster of 100, a step of 0.02 s and a speed of 5 give 10, so a
// repeat time of 3 means a wait of 0.3 s, and twice the speed halves it.
std::optional<double> Wheel::ParticleRepeatWait() const {
    const double rate =
        static_cast<double>(_rotatingBooster) * engine::Time::DeltaTime() * _currentPlayerLineSpeed.Value();
    // A standing wheel (or a paused clock) has no interval; NaN fails the comparison as well.
    if (!(rate > 0.0)) {
        return std::nullopt;
    }
    const double wait = static_cast<double>(_wheelParticleRepeatTime) / rate;
    // Catches a repeat time that is negative or not finite; zero is allowed and gives no wait.
    if (!std::isfinite(wait) || wait < 0.0) {
        return std::nullopt;
    }
    return wait;
}

// Never ends by itself: WheelSetUp, Stow and OnDisable stop it through _particleRoutine.
engine::Routine Wheel::RepeatWheelParticle() {
    while (true) {
        const std::optional<double> wait = ParticleRepeatWait();
        if (!wait) {
            // Gives the frame back before trying again; without it the loop would never yield
            // while the wheel stands.
            co_await engine::WaitForFrame{};
            continue;
        }
        // The wait is fixed once it begins, so a change of speed shows only from the next round
        // on.
        co_await engine::WaitForSeconds(*wait);
        if (engine::ParticleSystem* spin = _wheelParticle.Get()) {
            // Stopped first so that Play begins the effect anew even if it is still playing.
            spin->Stop();
            spin->Play();
        }
    }
}

void Wheel::OnFixedUpdate() {
    if (!_isRotating) {
        return;
    }
    const double playerSpeed = _currentPlayerLineSpeed.Value();
    double angle = static_cast<double>(_rotatingBooster) * engine::Time::DeltaTime() * playerSpeed;
    // During a speed-up the angle is scaled by how far the speed has climbed from cruising to top.
    // With cruising at 10 and a booster of 1.5, top is 15; a speed of 12.5 is halfway, so the
    // factor is 3. The clamp holds it between 0 and 6.
    if (_wasSpeedUp.Value()) {
        const double cruising = _staticPlayerLineSpeed.Value();
        const double top = cruising * _maxSpeedBooster.Value();
        double factor = 0.0;
        // With both speeds equal there is no range to measure and the division would be by zero,
        // so the factor stays 0.
        if (cruising != top) {
            const double progress = (playerSpeed - cruising) / (top - cruising);
            factor = kSpeedUpSpinFactor * std::clamp(progress, 0.0, 1.0);
        }
        angle *= factor;
    }
    engine::Transform* transform = GetTransform();
    // After landing the effect hangs under the slot and no longer follows the wheel, so its depth
    // is matched here; x and y are left alone.
    if (engine::ParticleSystem* spin = _wheelParticle.Get()) {
        engine::Transform* spinTransform = spin->GetTransform();
        engine::Vector3 position = spinTransform->Position();
        const float z = transform->Position().z;
        // Mostly level already (a rack keeps its depth): writing the same point would only walk the
        // parent chain and mark the effect's tree dirty, every fixed step for every wheel.
        if (position.z != z) {
            position.z = z;
            spinTransform->SetPosition(position);
        }
    }
    // A speed that is not a number would poison the rotation for good.
    if (std::isfinite(angle)) {
        transform->Rotate(_rotatingDirection * static_cast<float>(angle), engine::Space::Self);
    }
}

void Wheel::BounceWheel() {
    // Quick taps replace the running shake instead of stacking several on the same scale.
    _bounceTween.Kill();
    _bounceTween =
        anim::ShakeScale(GetTransform(), _punchTime, _punchStrength, kBounceVibrato, kBounceRandomness, true);
}

void Wheel::Stow() {
    // Set first, so that the OnDisable that follows when the wheel goes under an inactive parent
    // leaves the spin effect alive.
    _stowed = true;
    // Killed before the effects are fetched back, since a landing that still completed would send
    // them to the slot again and restart the spinning.
    _startTween.Kill();
    _bounceTween.Kill();
    // The landing turn is not tracked by a handle.
    anim::KillTweensOf(GetTransform());
    StopRoutine(_particleRoutine);
    _particleRoutine = {};
    _isRotating = false;
    for (engine::ParticleSystem* effect : {_wheelParticle.Get(), _startParticle.Get()}) {
        // An effect on the wheel's own object is skipped, as the wheel cannot become its own
        // child.
        if (effect != nullptr && effect->GetGameObject() != GetGameObject()) {
            effect->GetTransform()->SetParent(GetTransform(), false);
            // Clears particles already in the air too, so none from the last use appear when the
            // wheel returns.
            effect->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        }
    }
}

namespace {

// Puts `mine` (an effect object under `wheel`, or, when gone, a new clone of the template's) where the
// template's effect sits in the template's tree; answers the effect.
engine::ParticleSystem* RestoreEffect(engine::ParticleSystem* mine, const engine::ParticleSystem* theirs,
                                      engine::Transform& wheel, const engine::Transform& templateRoot) {
    // When the template has no such effect, or has it on its root object, there is no child to
    // place and the wheel's own reference stands.
    if (theirs == nullptr || theirs->GetGameObject() == templateRoot.GetGameObject()) {
        return mine;
    }
    const engine::Transform& source = *theirs->GetTransform();
    // Only effects directly under the template's root are handled; one nested deeper stays where
    // it is.
    if (source.Parent() != &templateRoot) {
        return mine;
    }
    // The wheel's effect may have been destroyed along with its slot, so a new one is cloned from
    // the template and given the template's name in place of the clone's. If cloning fails, the
    // null ends up in the wheel's field.
    if (mine == nullptr || mine->GetGameObject() == wheel.GetGameObject()) {
        engine::GameObject* made = engine::Instantiate(theirs->GetGameObject(), &wheel);
        if (made == nullptr) {
            return nullptr;
        }
        made->SetName(theirs->GetGameObject()->Name());
        mine = made->GetComponent<engine::ParticleSystem>();
    }
    engine::Transform& transform = *mine->GetTransform();
    if (transform.Parent() != &wheel) {
        transform.SetParent(&wheel, false);
    }
    // Local values are copied after the parent is right, because they count relative to it.
    transform.SetLocalPositionAndRotation(source.LocalPosition(), source.LocalRotation());
    transform.SetLocalScale(source.LocalScale());
    transform.SetSiblingIndex(source.SiblingIndex());
    mine->GetGameObject()->SetActive(theirs->GetGameObject()->ActiveSelf());
    return mine;
}

} // namespace

void Wheel::ResetToTemplate(const Wheel& original) {
    // Brings the effects home and stops everything in motion, whatever state the wheel was left
    // in; it does no harm on a wheel stowed already.
    Stow();
    engine::Transform& transform = *GetTransform();
    const engine::Transform& source = *original.GetTransform();
    // In the template's order of the two, so that each sibling index set stays in place.
    const bool landingFirst = original._startParticle && original._wheelParticle &&
                              original._startParticle->GetTransform()->SiblingIndex() <
                                  original._wheelParticle->GetTransform()->SiblingIndex();
    const auto landing = [&] {
        _startParticle = engine::Ref<engine::ParticleSystem>(
            RestoreEffect(_startParticle.Get(), original._startParticle.Get(), transform, source));
    };
    const auto spin = [&] {
        _wheelParticle = engine::Ref<engine::ParticleSystem>(
            RestoreEffect(_wheelParticle.Get(), original._wheelParticle.Get(), transform, source));
    };
    // The lower index has to go first. Take children A, spin, landing and a template order of
    // landing, spin, A: landing to 0 and then spin to 1 gives the right order, while spin first
    // and landing second would push spin to 2.
    if (landingFirst) {
        landing();
        spin();
    } else {
        spin();
        landing();
    }
    // Only the scale is restored here; position and rotation are left to the caller, as MakeWheel
    // sets both.
    transform.SetLocalScale(source.LocalScale());
    // From here on the wheel owns its effect as a fresh clone does, so the next disable destroys
    // it unless Stow is called before.
    _stowed = false;
}

void Wheel::OnEnable() {
    if (_speedButton.HasReference()) {
        _speedButton.Invoked().Add(this, &Wheel::BounceWheel);
    }
}

void Wheel::OnDisable() {
    StopRoutine(_particleRoutine);
    _particleRoutine = {};
    // The spin effect lives under the slot once the wheel has landed, so the wheel takes it along (unless
    // it is kept for reuse, see Stow).
    if (engine::ParticleSystem* spin = _wheelParticle.Get(); spin != nullptr && !_stowed) {
        // Destroying the object here would take the whole wheel with it, so only the effect
        // component goes.
        if (spin->GetGameObject() == GetGameObject()) {
            engine::Destroy(spin);
        } else {
            engine::Destroy(spin->GetGameObject());
        }
    }
    _bounceTween.Kill();
    if (_speedButton.HasReference()) {
        _speedButton.Invoked().Remove(this, &Wheel::BounceWheel);
    }
}

void Wheel::OnDestroy() {
    // The landing callback names this component, which may go without its object.
    _startTween.Kill();
}

} // namespace Game::Scripts
