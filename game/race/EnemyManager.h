// EnemyManager: summons the rivals. At scene start the first rival is placed a third of the way to the
// spawn point; every overtake summons the next one at the spawn point. Each rival is numbered with
// EnemyCount, which then counts down, so the rival ahead of the player at position n carries n - 1.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector3.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "game/race/Enemy.h"

#include <cstdint>
#include <vector>

namespace Game::Scripts {

class EnemyManager final : public engine::Component {
    QV_REFLECT();

public:
    // Clones a rival template drawn at random at `position` (with the template's rotation) under this
    // object, numbers it with EnemyCount and counts EnemyCount down. Returns the rival, or null (and logs)
    // when there is no template to clone.
    Enemy* SummonEnemy(engine::Vector3 position);

    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    void OnPlayerOvertakeEnemy();

    quorvel::MVVM::Runtime::Property<std::int32_t> _enemyCount;
    quorvel::MVVM::Runtime::Property<std::int32_t> _playerNumber;
    quorvel::MVVM::Runtime::Event<> _playerOvertakeEnemy;
    engine::Ref<engine::Transform> _playerTransform;
    engine::Ref<engine::Transform> _enemySpawnPoint;
    std::vector<engine::Ref<Enemy>> _enemys;
};

} // namespace Game::Scripts
