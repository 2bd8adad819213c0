// WheelHolder: the player's wheel rack. It buys wheels into the first free slot (AddWheelEvent), merges
// the first two wheels of the lowest level that has two into one wheel of the next level
// (MergeWheelEvent), keeps IsPossibleToAdd and IsPossibleToMerge up to date, stores the rack in
// WheelLevels (one level per slot, 0 for a free slot) and rebuilds it from there when its scene starts.
//
// While a merge animates its pair is still in its slots, so a second merge would pick the same pair: the
// rack answers "no merge possible" (and writes IsPossibleToMerge = false, which the merge button checks
// before it takes money) from the start of a merge until its end, where the checks run again.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/Vector3.h"
#include "framework/mvvm/CollectionProperty.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "game/wheels/Wheel.h"
#include "game/wheels/WheelPoint.h"
#include "platform/anim/Tween.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace Game::Scripts {

class WheelHolder final : public engine::Component {
    QV_REFLECT();

public:
    using MergePair = std::pair<WheelPoint*, WheelPoint*>;

    // Buys a level-1 wheel into the first free slot (nothing when the rack is full) and saves the rack.
    void AddWheel();
    // Starts merging the pair (nothing when no merge is possible or one is under way).
    void MergeWheel();
    // Writes every slot's level into WheelLevels (entries are overwritten, never added).
    void SaveWheelData();

    // Writes and answers whether a slot is free.
    bool CheckEnableWheelPoints();
    // Writes and answers whether two wheels can merge (never while a merge is under way; the top level
    // never merges).
    bool CheckMergeWheelPoints();
    // The first two slots, in rack order, of the lowest level that has two wheels; none when only the top
    // level has two.
    std::optional<MergePair> GetMergeWheelPoints() const;
    // The first free slot in rack order, or null.
    WheelPoint* GetFreeWheelPoint() const;
    // The wheel of the first occupied slot in rack order, or null.
    Wheel* GetRotationTargetWheel() const;
    // The template index of the wheel a merge of two `level` wheels makes: min(level, template count).
    int GetNextWheelLevel(int level) const;

    // From the start of a merge until its end.
    bool IsMerging() const;

    void OnWake() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    void RebuildWheels();
    // Clones template `index` at the slot plus `offset` (world), lands it in `landingTime` and adds its
    // upgrades; null (and an error in the log) for an index without a template.
    Wheel* PlaceWheel(int index, WheelPoint& slot, engine::Vector3 offset, float landingTime);
    void JoinMergePair(const engine::Ref<WheelPoint>& first, const engine::Ref<WheelPoint>& second);
    void OnMergeEnd(WheelPoint* first, WheelPoint* second);
    int TopLevel() const { return static_cast<int>(_allWheels.size()); }
    // Entries of WheelLevels usable for the slots (logs once per call when the list is too short).
    int UsableLevelEntries(const char* action) const;

    quorvel::MVVM::Runtime::CollectionProperty<std::int32_t> _wheelLevels;
    std::vector<engine::Ref<WheelPoint>> _wheelPoints;
    quorvel::MVVM::Runtime::Event<> _addWheel;
    quorvel::MVVM::Runtime::Event<> _mergeWheel;
    quorvel::MVVM::Runtime::Event<> _newWheelCount;
    quorvel::MVVM::Runtime::Property<bool> _isPossibleToAdd;
    quorvel::MVVM::Runtime::Property<bool> _isPossibleToMerge;
    engine::Ref<Wheel> _wheelToSummon;
    std::vector<engine::Ref<Wheel>> _allWheels;
    engine::Ref<engine::ParticleSystem> _mergeParticle;
    float _mergeTime = 0.3f;
    float _startWheelTime = 1.5f;
    float _addYPos = 10.0f;
    float _mergeYPos = 0.75f;

    platform::anim::Tween _mergeTween;
    platform::anim::Tween _mergeTween2;
    // The depth move of the current merge: not killed with the rack, but part of "a merge is under way".
    platform::anim::Tween _mergeJoinTween;
};

} // namespace Game::Scripts
