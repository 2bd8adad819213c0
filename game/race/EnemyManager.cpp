// EnemyManager: the first rival, one more per overtake, and their numbering.
#include "game/race/EnemyManager.h"

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/math/Random.h"
#include "game/race/RaceMath.h"

QV_TYPE(Game::Scripts::EnemyManager, "Game.Scripts.EnemyManager")
    .Base<engine::Component>()
    .Field("_enemyCount", &Self::_enemyCount)
    .Field("_playerNumber", &Self::_playerNumber)
    .Field("_playerOvertakeEnemy", &Self::_playerOvertakeEnemy)
    .Field("_playerTransform", &Self::_playerTransform)
    .Field("_enemySpawnPoint", &Self::_enemySpawnPoint)
    .Field("_enemys", &Self::_enemys);

namespace Game::Scripts {

void EnemyManager::OnEnable() {
    _playerOvertakeEnemy.Invoked().Add(this, &EnemyManager::OnPlayerOvertakeEnemy);
}

void EnemyManager::OnDisable() {
    _playerOvertakeEnemy.Invoked().Remove(this, &EnemyManager::OnPlayerOvertakeEnemy);
}

void EnemyManager::OnStart() {
    _enemyCount.SetValue(RaceMath::Add(_playerNumber.Value(), -1));
    const engine::Transform* spawn = _enemySpawnPoint.Get();
    if (spawn == nullptr) {
        engine::Log::Error("EnemyManager (" + Name() +
                           "): _enemySpawnPoint is not set; no rival is summoned.");
        return;
    }
    // The first rival starts nearer: back along x by two thirds of the spawn point's x.
    engine::Vector3 position = spawn->Position();
    position.x -= position.x / 1.5f;
    SummonEnemy(position);
}

void EnemyManager::OnPlayerOvertakeEnemy() {
    if (const engine::Transform* spawn = _enemySpawnPoint.Get()) {
        SummonEnemy(spawn->Position());
    } else {
        engine::Log::Error("EnemyManager (" + Name() +
                           "): _enemySpawnPoint is not set; no rival is summoned.");
    }
}

Enemy* EnemyManager::SummonEnemy(engine::Vector3 position) {
    if (_enemys.empty()) {
        engine::Log::Error("EnemyManager (" + Name() + "): _enemys holds no rival template.");
        return nullptr;
    }
    const int index = engine::Random::Range(0, static_cast<int>(_enemys.size()));
    const Enemy* original = _enemys[static_cast<std::size_t>(index)].Get();
    if (original == nullptr) {
        engine::Log::Error("EnemyManager (" + Name() + "): rival template " + std::to_string(index) +
                           " of _enemys is missing.");
        return nullptr;
    }
    Enemy* enemy =
        engine::Instantiate(original, position, original->GetTransform()->Rotation(), GetTransform());
    enemy->PlayerTransform = _playerTransform;
    enemy->SpawnPoint = _enemySpawnPoint;
    enemy->ChangeNumber(_enemyCount.Value());
    _enemyCount.SetValue(RaceMath::Add(_enemyCount.Value(), -1));
    return enemy;
}

} // namespace Game::Scripts
