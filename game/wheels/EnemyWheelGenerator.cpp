// EnemyWheelGenerator: the random wheels of a rival's rack.
#include "game/wheels/EnemyWheelGenerator.h"

#include "engine/app/Log.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"

#include <string>

QV_TYPE(Game::Scripts::EnemyWheelGenerator, "Game.Scripts.EnemyWheelGenerator")
    .Base<engine::Component>()
    .Field("_wheelPointSpotter", &Self::_wheelPointSpotter)
    .Field("_wheelPoints", &Self::_wheelPoints)
    .Field("_allWheels", &Self::_allWheels)
    .Field("_minMaxLevel", &Self::_minMaxLevel);

namespace Game::Scripts {
namespace {

constexpr int kMostWheels = 4;
// Rival wheels were never bought: they only settle into their slots.
constexpr float kLandingTime = 0.1f;

} // namespace

void EnemyWheelGenerator::OnStart() {
    Generate();
}

void EnemyWheelGenerator::Generate() {
    const int templates = static_cast<int>(_allWheels.size());
    if (_minMaxLevel.x < 0 || _minMaxLevel.y > templates || _minMaxLevel.x >= _minMaxLevel.y) {
        engine::Log::Error("EnemyWheelGenerator '" + Name() + "': _minMaxLevel (" +
                           std::to_string(_minMaxLevel.x) + ", " + std::to_string(_minMaxLevel.y) +
                           ") must pick template indices from x (inclusive) to y (exclusive) within the " +
                           std::to_string(templates) + " entries of _allWheels; no wheels placed.");
        return;
    }
    const int slots = static_cast<int>(_wheelPoints.size());
    for (int placed = 0; placed < slots; ++placed) {
        // A new bound before every wheel, not one for the whole rack.
        if (placed >= engine::Random::Range(1, kMostWheels + 1)) {
            break;
        }
        const int index = engine::Random::Range(_minMaxLevel.x, _minMaxLevel.y);
        WheelPoint* slot = _wheelPoints[static_cast<std::size_t>(placed)].Get();
        const Wheel* original = _allWheels[static_cast<std::size_t>(index)].Get();
        if (slot == nullptr || original == nullptr) {
            engine::Log::Error("EnemyWheelGenerator '" + Name() + "': " +
                               (slot == nullptr ? "_wheelPoints[" + std::to_string(placed) + "]"
                                                : "_allWheels[" + std::to_string(index) + "]") +
                               " is not set; the rack stops there.");
            break;
        }
        Wheel* wheel = engine::Instantiate(original, slot->GetTransform()->Position(),
                                           engine::Quaternion::Identity(), GetTransform());
        if (wheel == nullptr) {
            break;
        }
        wheel->GetTransform()->SetParent(slot->GetTransform(), true);
        slot->CurrentWheel = engine::Ref<Wheel>(wheel);
        slot->IsEnable = false;
        wheel->StartWheelAnim(wheel, kLandingTime);
    }
    if (WheelPointSpotter* spotter = _wheelPointSpotter.Get()) {
        spotter->Spotting();
    }
}

} // namespace Game::Scripts
