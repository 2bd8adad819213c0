// EnemyWheelGenerator: the random wheels of a rival's rack.
#include "game/wheels/EnemyWheelGenerator.h"

#include "engine/app/Log.h"
#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Serialization.h"
#include "engine/core/TemplateReset.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"

#include <string>
#include <typeinfo>

// Fills a rack with random wheels and recycles them through a pool that can be shared. Generate
// draws a template per slot, and MakeWheel asks the pool for a kept copy before it clones one.
// _placed remembers each wheel with its template, which ReturnWheels needs to free the slots and
// hand the wheels back. In the pool a wheel is stowed before it goes under the switched-off stash,
// and it is reset to the drawn template when taken out.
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

RivalWheelPool::RivalWheelPool(engine::Transform* stashParent) : _stashParent(stashParent) {}

void RivalWheelPool::Give(Wheel& wheel, const Wheel& original) {
    // The stash is made only when a wheel first needs it. With its parent gone there is nowhere to
    // keep wheels, so the wheel is destroyed instead.
    if (!_stash) {
        engine::Transform* parent = _stashParent.Get();
        if (parent == nullptr) {
            engine::Destroy(wheel.GetGameObject());
            return;
        }
        engine::GameObject* stash = engine::GameObject::Create("Kept wheels", parent);
        // Switched off before any wheel moves in, so a kept wheel is inactive as soon as it is
        // parented here.
        stash->SetActive(false);
        _stash = engine::Ref<engine::Transform>(stash->GetTransform());
    }
    // Must come before the move: going under the inactive stash disables the wheel, and
    // Wheel::OnDisable destroys the spin effect unless the wheel is marked as stowed.
    wheel.Stow();
    wheel.GetTransform()->SetParent(_stash.Get(), false);
    for (auto& [key, free] : _free) {
        if (key.Get() == &original) {
            free.emplace_back(&wheel);
            return;
        }
    }
    // First wheel of this template, so it opens a new list. The template serves as a key compared
    // by address; the const_cast is there only because the reference type holds a non-const
    // pointer.
    _free.emplace_back(engine::Ref<Wheel>(const_cast<Wheel*>(&original)),
                       std::vector<engine::Ref<Wheel>>{engine::Ref<Wheel>(&wheel)});
}

Wheel* RivalWheelPool::Take(const Wheel& original) {
    // A copy of the drawn template first; else a copy of another template of the same tree (the wheel
    // templates differ in level, sizes and colours), which takes the drawn template's fields.
    for (const bool sameTemplate : {true, false}) {
        for (auto& [key, free] : _free) {
            const Wheel* from = key.Get();
            // The first pass accepts only the drawn template's own list. The second accepts only
            // other templates, and of those only ones whose object tree has the same shape.
            if (from == nullptr || (from == &original) != sameTemplate ||
                (!sameTemplate && !engine::SameShape(*from->GetGameObject(), *original.GetGameObject()))) {
                continue;
            }
            while (!free.empty()) {
                Wheel* wheel = free.back().Get();
                // Popped before it is examined, so an entry that was destroyed or moved out of the
                // stash is dropped from the list for good, and a wheel that is returned belongs to
                // the caller alone.
                free.pop_back();
                if (wheel == nullptr || wheel->GetTransform()->Parent() != _stash.Get()) {
                    continue;
                }
                // Brings the effects back under the wheel, which the comparison and the pairing of
                // the two trees below rely on.
                wheel->ResetToTemplate(original);
                if (!sameTemplate) {
                    engine::GameObject& object = *wheel->GetGameObject();
                    // The earlier test compared the two templates; this one compares the actual
                    // wheel, whose tree may have changed in use. A wheel that no longer matches
                    // cannot take the fields and is destroyed.
                    if (!engine::SameShape(object, *original.GetGameObject())) {
                        engine::Destroy(&object);
                        continue;
                    }
                    _counterparts.clear();
                    engine::CollectCounterparts(object, *original.GetGameObject(), _counterparts);
                    // Redirects references while the fields are copied: one that points into the
                    // template's tree becomes the matching part of this wheel, and one that points
                    // elsewhere is kept as it is.
                    const engine::CopyContext ctx([this](engine::Object* target) -> engine::Object* {
                        for (const auto& [from, to] : _counterparts) {
                            if (from == target) {
                                return to;
                            }
                        }
                        return target;
                    });
                    engine::CopyTemplateState(object, *original.GetGameObject(), ctx);
                    object.SetName(original.GetGameObject()->Name() + " (Clone)");
                    // Emptied after use, so no bare pointers to the wheel's parts stay behind in
                    // the pool.
                    _counterparts.clear();
                }
                return wheel;
            }
        }
    }
    return nullptr;
}

std::size_t RivalWheelPool::Count() const {
    std::size_t count = 0;
    for (const auto& [key, free] : _free) {
        for (const engine::Ref<Wheel>& wheel : free) {
            count += wheel ? 1 : 0;
        }
    }
    return count;
}

void EnemyWheelGenerator::OnStart() {
    Generate();
}

void EnemyWheelGenerator::Generate() {
    const int templates = static_cast<int>(_allWheels.size());
    // The upper index is exclusive and may equal the number of templates: with 5 templates, (1, 4)
    // draws index 1, 2 or 3 and (0, 5) draws from all of them. An empty range such as (2, 2) is
    // refused.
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
        Wheel* wheel = MakeWheel(*original, slot->GetTransform()->Position());
        if (wheel == nullptr) {
            break;
        }
        _placed.emplace_back(engine::Ref<Wheel>(wheel), engine::Ref<Wheel>(const_cast<Wheel*>(original)));
        // The wheel must hang under the slot before its landing starts, because the landing moves
        // it to the local origin of its parent.
        wheel->GetTransform()->SetParent(slot->GetTransform(), true);
        slot->CurrentWheel = engine::Ref<Wheel>(wheel);
        slot->IsEnable = false;
        wheel->StartWheelAnim(wheel, kLandingTime);
    }
    if (WheelPointSpotter* spotter = _wheelPointSpotter.Get()) {
        spotter->Spotting();
    }
}

Wheel* EnemyWheelGenerator::MakeWheel(const Wheel& original, engine::Vector3 position) {
    const std::shared_ptr<RivalWheelPool> pool = _pool.lock();
    // The locked pointer keeps the pool alive during the call. With no pool, or no fitting wheel
    // in it, a clone is made.
    Wheel* kept = pool != nullptr ? pool->Take(original) : nullptr;
    if (kept == nullptr) {
        return engine::Instantiate(&original, position, engine::Quaternion::Identity(), GetTransform());
    }
    // Where a clone would be made: under the generator, unrotated at the slot, with the template's scale.
    engine::Transform& transform = *kept->GetTransform();
    // Moving out of the stash comes first, keeping the local scale; the world position and
    // rotation are then set under the new parent.
    transform.SetParent(GetTransform(), false);
    transform.SetPositionAndRotation(position, engine::Quaternion::Identity());
    return kept;
}

void EnemyWheelGenerator::ReturnWheels() {
    const std::shared_ptr<RivalWheelPool> pool = _pool.lock();
    for (auto& [ref, original] : _placed) {
        Wheel* wheel = ref.Get();
        if (wheel == nullptr) {
            continue;
        }
        // The slot is found through the wheel's parent, so this has to happen before Give moves
        // the wheel to the stash. A slot that meanwhile holds another wheel is left alone.
        if (WheelPoint* slot =
                wheel->GetTransform()->Parent() != nullptr
                    ? wheel->GetTransform()->Parent()->GetGameObject()->GetComponent<WheelPoint>()
                    : nullptr;
            slot != nullptr && slot->CurrentWheel.Get() == wheel) {
            slot->CurrentWheel = {};
            slot->IsEnable = true;
        }
        if (pool != nullptr && original) {
            pool->Give(*wheel, *original);
        }
    }
    _placed.clear();
}

} // namespace Game::Scripts
