// EnemyManager: the first rival, one more per overtake, their numbering, and the reuse of overtaken rivals.
#include "game/race/EnemyManager.h"

#include "engine/app/Log.h"
#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Object.h"
#include "engine/core/Serialization.h"
#include "engine/core/TemplateReset.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Template.h"
#include "game/race/RaceMath.h"
#include "game/road/BoatAnimation.h"
#include "game/wheels/EnemyWheelGenerator.h"
#include "game/wheels/WheelPoint.h"

#include <algorithm>
#include <string>
#include <typeinfo>
#include <utility>

QV_TYPE(Game::Scripts::EnemyManager, "Game.Scripts.EnemyManager")
    .Base<engine::Component>()
    .Field("_enemyCount", &Self::_enemyCount)
    .Field("_playerNumber", &Self::_playerNumber)
    .Field("_playerOvertakeEnemy", &Self::_playerOvertakeEnemy)
    .Field("_playerTransform", &Self::_playerTransform)
    .Field("_enemySpawnPoint", &Self::_enemySpawnPoint)
    .Field("_enemys", &Self::_enemys);

namespace Game::Scripts {
namespace {

// Removes, deepest last-added first, every object the race added under `copy` beyond the tree of
// `original` (wheels and their effects under the slots, emoji under their point). Children are appended
// as they come, so the first ones of each object are the template's own. False when the tree no longer
// has the template's shape, so that it cannot be reset to it.
bool StripToTemplate(engine::GameObject& copy, const engine::GameObject& original) {
    if (!engine::SameComponentTypes(copy, original)) {
        return false;
    }
    engine::Transform& transform = *copy.GetTransform();
    const engine::Transform& source = *original.GetTransform();
    const std::size_t keep = source.ChildCount();
    if (transform.ChildCount() < keep) {
        return false;
    }
    while (transform.ChildCount() > keep) {
        const std::size_t before = transform.ChildCount();
        engine::DestroyImmediate(transform.GetChild(before - 1)->GetGameObject());
        if (transform.ChildCount() >= before) {
            return false;
        }
    }
    for (std::size_t i = 0; i < keep; ++i) {
        engine::GameObject& child = *transform.GetChild(i)->GetGameObject();
        const engine::GameObject& sourceChild = *source.GetChild(i)->GetGameObject();
        if (child.Name() != sourceChild.Name() || !StripToTemplate(child, sourceChild)) {
            return false;
        }
    }
    return true;
}

// A body as a clone's starts: the template's mode and no motion (set while the rival is switched off, so
// the body enters the physics world with them).
void ResetBody(engine::Rigidbody& body, const engine::Rigidbody& original) {
    body.SetIsKinematic(false);
    body.SetVelocity(engine::Vector3::Zero());
    body.SetAngularVelocity(engine::Vector3::Zero());
    body.SetIsKinematic(original.IsKinematic());
}

// Gives the rival the template's state as cloning does (engine::CopyTemplateState), and resets what lives
// outside declared fields: the bodies' motion and the wheel points' occupancy. The hull's waves and the
// wheel generator are replaced after the rival is switched on (see ReplaceRunning).
void ResetTree(engine::GameObject& copy, const engine::GameObject& original, const engine::CopyContext& ctx) {
    engine::CopyTemplateState(copy, original, ctx,
                              [](engine::Component& component, const engine::Component& source) {
                                  if (auto* body = dynamic_cast<engine::Rigidbody*>(&component)) {
                                      ResetBody(*body, static_cast<const engine::Rigidbody&>(source));
                                  } else if (auto* point = dynamic_cast<WheelPoint*>(&component)) {
                                      point->IsEnable = static_cast<const WheelPoint&>(source).IsEnable;
                                      point->CurrentWheel = {};
                                  }
                              });
}

// Components whose running state lives outside their declared fields (the hull's wave phases) or that
// must start again (the wheel generator draws in its first-frame hook) are replaced by a new instance with
// the old one's declared fields, woken as a clone's component is.
bool IsReplacedOnReuse(const engine::Component& component) {
    return dynamic_cast<const BoatAnimation*>(&component) != nullptr ||
           dynamic_cast<const EnemyWheelGenerator*>(&component) != nullptr;
}

void ReplaceWithNew(engine::Component& old) {
    const auto [type, oldSelf] = engine::DynamicInstance(&old);
    if (type == nullptr) {
        return;
    }
    engine::CreationBatch batch;
    engine::Component* made = old.GetGameObject()->AddComponent(type->CreateAs<engine::Component>());
    const auto [madeType, madeSelf] = engine::DynamicInstance(made);
    engine::CopyFields(*type, madeSelf, oldSelf, engine::CopyContext{});
    made->SetEnabled(old.Enabled());
    engine::DestroyImmediate(&old);
    batch.Commit();
}

void ReplaceRunning(engine::GameObject& object) {
    // From the last component down: a replacement goes to the end, so the indices still to visit hold.
    for (std::size_t i = object.ComponentCount(); i-- > 1;) {
        engine::Component& component = *object.GetComponentAt(i);
        if (IsReplacedOnReuse(component)) {
            ReplaceWithNew(component);
        }
    }
    for (std::size_t i = 0; i < object.GetTransform()->ChildCount(); ++i) {
        ReplaceRunning(*object.GetTransform()->GetChild(i)->GetGameObject());
    }
}

bool RootActiveOfClone(const engine::GameObject& original) {
    if (const engine::Template* owner = engine::Templates::FindByRoot(&original)) {
        return owner->RootActive();
    }
    return original.ActiveSelf();
}

} // namespace

void EnemyManager::OnEnable() {
    if (_wheelPool == nullptr) {
        _wheelPool = std::make_shared<RivalWheelPool>(GetTransform());
    }
    _playerOvertakeEnemy.Invoked().Add(this, &EnemyManager::OnPlayerOvertakeEnemy);
    _parking = StartRoutine(ParkAtEndOfFrames());
}

void EnemyManager::OnDisable() {
    _playerOvertakeEnemy.Invoked().Remove(this, &EnemyManager::OnPlayerOvertakeEnemy);
    StopRoutine(_parking);
    _parking = {};
    // Without the manager the rivals on their way out are destroyed when due, as they would be unpooled.
    engine::World* world = engine::World::TryCurrent();
    for (const engine::Ref<Enemy>& ref : _retiring) {
        if (Enemy* enemy = ref.Get(); enemy != nullptr && enemy->_removalDue) {
            const double left = world != nullptr ? *enemy->_removalDue - world->Clock().time : 0.0;
            enemy->_removalDue.reset();
            engine::Destroy(enemy->GetGameObject(), static_cast<float>(std::max(left, 0.0)));
        }
    }
    _retiring.clear();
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
    const engine::Quaternion rotation = original->GetTransform()->Rotation();
    Enemy* parked = TakeParked(static_cast<std::size_t>(index), *original->GetGameObject());
    Enemy* enemy = parked != nullptr ? Reuse(*parked, *original, position, rotation)
                                     : engine::Instantiate(original, position, rotation, GetTransform());
    if (enemy == nullptr) {
        return nullptr;
    }
    if (auto* generator = enemy->GetGameObject()->GetComponent<EnemyWheelGenerator>()) {
        generator->SetWheelPool(_wheelPool);
    }
    enemy->_pool = engine::Ref<EnemyManager>(this);
    enemy->_poolIndex = index;
    enemy->PlayerTransform = _playerTransform;
    enemy->SpawnPoint = _enemySpawnPoint;
    enemy->ChangeNumber(_enemyCount.Value());
    _enemyCount.SetValue(RaceMath::Add(_enemyCount.Value(), -1));
    return enemy;
}

Enemy* EnemyManager::TakeParked(std::size_t index, const engine::GameObject& original) {
    // A rival of the drawn template first; else one of another template with the same tree (the templates
    // of a level differ in colours and wheel tiers only), which takes the drawn template's fields.
    for (std::size_t k = 0; k <= _parked.size(); ++k) {
        const std::size_t from = k == 0 ? index : k - 1;
        if (from >= _parked.size() || (k > 0 && from == index)) {
            continue;
        }
        std::vector<engine::Ref<Enemy>>& free = _parked[from];
        std::erase_if(free, [](const engine::Ref<Enemy>& ref) { return !ref; });
        for (std::size_t i = free.size(); i-- > 0;) {
            Enemy* candidate = free[i].Get();
            if (k == 0 || engine::SameShape(*candidate->GetGameObject(), original)) {
                free.erase(free.begin() + static_cast<std::ptrdiff_t>(i));
                return candidate;
            }
        }
    }
    return nullptr;
}

Enemy* EnemyManager::Reuse(Enemy& parked, const Enemy& original, engine::Vector3 position,
                           engine::Quaternion rotation) {
    engine::GameObject& object = *parked.GetGameObject();
    const engine::GameObject& source = *original.GetGameObject();
    _counterparts.clear();
    engine::CollectCounterparts(object, source, _counterparts);
    const engine::CopyContext ctx([this](engine::Object* target) -> engine::Object* {
        for (const auto& [from, to] : _counterparts) {
            if (from == target) {
                return to;
            }
        }
        return target;
    });
    ResetTree(object, source, ctx);
    if (const std::string name = source.Name() + " (Clone)"; object.Name() != name) {
        object.SetName(name);
    }
    parked.ForgetRace();
    engine::Transform& transform = *object.GetTransform();
    transform.SetLocalScale(source.GetTransform()->LocalScale());
    transform.SetPositionAndRotation(position, rotation);
    // A clone comes last among the manager's children.
    transform.SetAsLastSibling();
    const engine::Ref<Enemy> self(&parked);
    object.SetActive(RootActiveOfClone(source));
    ReplaceRunning(object);
    return self.Get();
}

bool EnemyManager::Retire(Enemy& enemy, float delaySeconds) {
    engine::World* world = engine::World::TryCurrent();
    if (world == nullptr || !IsActiveAndEnabled() || !_parking) {
        return false;
    }
    // The same instant the engine's delayed destruction would compute.
    const double due = world->Clock().time + delaySeconds;
    if (enemy._removalDue) {
        enemy._removalDue = std::min(*enemy._removalDue, due);
        return true;
    }
    enemy._removalDue = due;
    _retiring.emplace_back(&enemy);
    return true;
}

std::size_t EnemyManager::ParkedCount() const {
    std::size_t count = 0;
    for (const std::vector<engine::Ref<Enemy>>& free : _parked) {
        count += static_cast<std::size_t>(
            std::count_if(free.begin(), free.end(), [](const engine::Ref<Enemy>& ref) { return bool(ref); }));
    }
    return count;
}

engine::Routine EnemyManager::ParkAtEndOfFrames() {
    // End-of-frame routines run just before the deferred destruction, where a destroyed rival would go.
    while (true) {
        co_await engine::WaitForEndOfFrame{};
        ParkDue();
    }
}

void EnemyManager::ParkDue() {
    engine::World* world = engine::World::TryCurrent();
    if (_retiring.empty() || world == nullptr) {
        return;
    }
    const double now = world->Clock().time;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _retiring.size(); ++i) {
        Enemy* enemy = _retiring[i].Get();
        if (enemy == nullptr) {
            continue;
        }
        if (enemy->_removalDue && *enemy->_removalDue <= now) {
            Park(*enemy);
            continue;
        }
        _retiring[kept++] = _retiring[i];
    }
    _retiring.resize(kept);
}

void EnemyManager::Park(Enemy& enemy) {
    enemy._removalDue.reset();
    engine::GameObject* object = enemy.GetGameObject();
    const std::size_t index = static_cast<std::size_t>(enemy._poolIndex);
    const Enemy* original = enemy._poolIndex >= 0 && index < _enemys.size() ? _enemys[index].Get() : nullptr;
    if (original == nullptr || object->GetTransform()->Parent() != GetTransform()) {
        engine::Destroy(object);
        return;
    }
    // The wheels go back while they still spin, so that they keep their effects (see Wheel::Stow).
    if (auto* generator = object->GetComponent<EnemyWheelGenerator>()) {
        generator->ReturnWheels();
    }
    object->SetActive(false);
    if (!StripToTemplate(*object, *original->GetGameObject())) {
        engine::Destroy(object);
        return;
    }
    if (_parked.size() < _enemys.size()) {
        _parked.resize(_enemys.size());
    }
    _parked[index].emplace_back(&enemy);
}

} // namespace Game::Scripts
