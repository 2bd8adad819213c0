// EnemyManager: summons the rivals. At scene start the first rival is placed a third of the way to the
// spawn point; every overtake summons the next one at the spawn point. Each rival is numbered with
// EnemyCount, which then counts down, so the rival ahead of the player at position n carries n - 1.
//
// Rivals are reused: when an overtaken rival's removal is due (at the end of the frame in which the
// engine would have destroyed it) the manager switches it off, strips what the race added to it (wheels,
// their effects, emoji) and keeps it. A later summon takes back one of the drawn template, else one of
// another template with the same tree, reset to what a fresh clone of the drawn template is (its declared
// fields copied as cloning copies them, its pose, body and running state reset), and its wheel generator
// draws its wheels anew in the same start pass as a clone's would, so the seeded draws keep their order.
// The wheels of a parked rival go to the manager's wheel pool, from which the racks of later rivals take
// copies of the templates they draw instead of cloning them.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/time/Routine.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "game/race/Enemy.h"
#include "game/wheels/EnemyWheelGenerator.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Game::Scripts {

class EnemyManager final : public engine::Component {
    QV_REFLECT();

public:
    // Clones a rival template drawn at random at `position` (with the template's rotation) under this
    // object, numbers it with EnemyCount and counts EnemyCount down. Returns the rival, or null (and logs)
    // when there is no template to clone.
    Enemy* SummonEnemy(engine::Vector3 position);

    // Takes the removal of one of this manager's rivals due `delaySeconds` of scaled time from now (as the
    // engine's delayed destruction counts it). False when the manager cannot take it (not running, no
    // world): the rival is then destroyed as usual.
    bool Retire(Enemy& enemy, float delaySeconds);
    // Rivals switched off and waiting for reuse, over all templates.
    std::size_t ParkedCount() const;
    // Rival wheels waiting for reuse, over all wheel templates.
    std::size_t KeptWheelCount() const { return _wheelPool != nullptr ? _wheelPool->Count() : 0; }

    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    void OnPlayerOvertakeEnemy();
    Enemy* TakeParked(std::size_t index, const engine::GameObject& original);
    Enemy* Reuse(Enemy& parked, const Enemy& original, engine::Vector3 position, engine::Quaternion rotation);
    engine::Routine ParkAtEndOfFrames();
    void ParkDue();
    void Park(Enemy& enemy);

    quorvel::MVVM::Runtime::Property<std::int32_t> _enemyCount;
    quorvel::MVVM::Runtime::Property<std::int32_t> _playerNumber;
    quorvel::MVVM::Runtime::Event<> _playerOvertakeEnemy;
    engine::Ref<engine::Transform> _playerTransform;
    engine::Ref<engine::Transform> _enemySpawnPoint;
    std::vector<engine::Ref<Enemy>> _enemys;

    // Overtaken rivals whose removal is pending, and the switched-off rivals by template index.
    std::vector<engine::Ref<Enemy>> _retiring;
    std::vector<std::vector<engine::Ref<Enemy>>> _parked;
    engine::RoutineHandle _parking;
    // Template objects and components to their counterparts in the rival being reused (kept to reuse it).
    std::vector<std::pair<const engine::Object*, engine::Object*>> _counterparts;
    // Shared with the wheel generators of the rivals summoned (they only look it up while it lives).
    std::shared_ptr<RivalWheelPool> _wheelPool;
};

} // namespace Game::Scripts
