// WheelHolder: buying, merging, the rack checks, saving and the rebuild of the saved rack.
#include "game/wheels/WheelHolder.h"

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "platform/anim/Tweens.h"

#include <algorithm>
#include <string>

// Runs the rack from two events: a buy fills the first free slot, and a merge lifts a pair, slides
// one wheel to the other's depth and swaps both for one wheel of the next level. Purchases, merge
// results and saved wheels all go through PlaceWheel, which takes the slot, adds the upgrades,
// refreshes both flags and announces the wheel. The slots' IsEnable and CurrentWheel are the state
// that the checks, the pair search and saving read, so they must be set before those run. OnStart
// rebuilds from the saved levels; AddWheel and OnMergeEnd save after placing.
QV_TYPE(Game::Scripts::WheelHolder, "Game.Scripts.WheelHolder")
    .Base<engine::Component>()
    .Field("_wheelLevels", &Self::_wheelLevels)
    .Field("_wheelPoints", &Self::_wheelPoints)
    .Field("_addWheel", &Self::_addWheel)
    .Field("_mergeWheel", &Self::_mergeWheel)
    .Field("_newWheelCount", &Self::_newWheelCount)
    .Field("_isPossibleToAdd", &Self::_isPossibleToAdd)
    .Field("_isPossibleToMerge", &Self::_isPossibleToMerge)
    .Field("_wheelToSummon", &Self::_wheelToSummon)
    .Field("_allWheels", &Self::_allWheels)
    .Field("_mergeParticle", &Self::_mergeParticle)
    .Field("_mergeTime", &Self::_mergeTime)
    .Field("_startWheelTime", &Self::_startWheelTime)
    .Field("_addYPos", &Self::_addYPos)
    .Field("_mergeYPos", &Self::_mergeYPos)
    .Method("AddWheel", &Self::AddWheel)
    .Method("MergeWheel", &Self::MergeWheel);

namespace Game::Scripts {
namespace {

namespace anim = platform::anim;

// Saved wheels land almost at once: they were already on the rack.
constexpr float kRebuildLandingTime = 0.1f;

} // namespace

// ---- Checks and choices

bool WheelHolder::CheckEnableWheelPoints() {
    const bool free = GetFreeWheelPoint() != nullptr;
    _isPossibleToAdd.SetValue(free);
    return free;
}

// Uses the same level order and top-level rule as GetMergeWheelPoints, so the flag and the pair
// search agree; a change to one belongs in the other too. While a merge runs the scan is skipped
// and false is written.
bool WheelHolder::CheckMergeWheelPoints() {
    bool possible = false;
    if (!IsMerging()) {
        int highest = 0;
        for (const engine::Ref<WheelPoint>& slot : _wheelPoints) {
            if (slot && !slot->IsEnable && slot->CurrentWheel) {
                highest = std::max(highest, slot->CurrentWheel->Level);
            }
        }
        // With three templates and wheels of levels 1, 3, 3, level 1 counts one, level 2 none, and
        // level 3 is the top, so the answer is false. With five templates the same rack reaches
        // level 3, counts two and answers true.
        for (int level = 1; level <= highest && !possible; ++level) {
            if (level == highest && highest == TopLevel()) {
                break;
            }
            int count = 0;
            for (const engine::Ref<WheelPoint>& slot : _wheelPoints) {
                if (slot && !slot->IsEnable && slot->CurrentWheel && slot->CurrentWheel->Level == level) {
                    ++count;
                }
            }
            possible = count >= 2;
        }
    }
    _isPossibleToMerge.SetValue(possible);
    return possible;
}

std::optional<WheelHolder::MergePair> WheelHolder::GetMergeWheelPoints() const {
    int highest = 0;
    for (const engine::Ref<WheelPoint>& slot : _wheelPoints) {
        if (slot && !slot->IsEnable && slot->CurrentWheel) {
            highest = std::max(highest, slot->CurrentWheel->Level);
        }
    }
    // Levels are tried from the bottom, so on a rack of 2, 1, 2, 1 the pair is the second and
    // fourth slots, although a level-2 wheel comes first. An empty rack has highest 0 and skips
    // the loop.
    for (int level = 1; level <= highest; ++level) {
        if (level == highest && highest == TopLevel()) {
            return std::nullopt;
        }
        WheelPoint* first = nullptr;
        for (const engine::Ref<WheelPoint>& slot : _wheelPoints) {
            if (!slot || slot->IsEnable || !slot->CurrentWheel || slot->CurrentWheel->Level != level) {
                continue;
            }
            if (first == nullptr) {
                first = slot.Get();
            } else {
                return MergePair{first, slot.Get()};
            }
        }
    }
    return std::nullopt;
}

WheelPoint* WheelHolder::GetFreeWheelPoint() const {
    for (const engine::Ref<WheelPoint>& slot : _wheelPoints) {
        if (slot && slot->IsEnable) {
            return slot.Get();
        }
    }
    return nullptr;
}

Wheel* WheelHolder::GetRotationTargetWheel() const {
    for (const engine::Ref<WheelPoint>& slot : _wheelPoints) {
        if (slot && !slot->IsEnable && slot->CurrentWheel) {
            return slot->CurrentWheel.Get();
        }
    }
    return nullptr;
}

// The result is an index, not a level: index k holds level k + 1, so two level-2 wheels give index
// 2, the level-3 template.
int WheelHolder::GetNextWheelLevel(int level) const {
    return std::min(level, TopLevel());
}

// The two handles cover the two stages in turn, the lift of the first wheel and then its depth
// move. The second wheel's lift needs no test, as it starts with the first one's and has the same
// duration.
bool WheelHolder::IsMerging() const {
    return _mergeTween2.IsActive() || _mergeJoinTween.IsActive();
}

// ---- Buying and placing

void WheelHolder::AddWheel() {
    if (!CheckEnableWheelPoints()) {
        return;
    }
    WheelPoint* slot = GetFreeWheelPoint();
    PlaceWheel(0, *slot, engine::Vector3::Up() * _addYPos, _startWheelTime);
    // Saving comes after PlaceWheel because it reads the slot's new wheel; if no template was
    // found the slot is still free and 0 is stored.
    SaveWheelData();
}

Wheel* WheelHolder::PlaceWheel(int index, WheelPoint& slot, engine::Vector3 offset, float landingTime) {
    // The range is tested before the cast, since a negative index would turn into a huge unsigned
    // one. An empty reference inside the list ends in the same error as an index outside it.
    const Wheel* original =
        index >= 0 && index < TopLevel() ? _allWheels[static_cast<std::size_t>(index)].Get() : nullptr;
    if (original == nullptr) {
        engine::Log::Error("WheelHolder '" + Name() + "': no wheel template at _allWheels[" +
                           std::to_string(index) + "] (the rack has " + std::to_string(TopLevel()) +
                           " entries); slot '" + slot.Name() + "' stays free.");
        return nullptr;
    }
    engine::Transform* slotTransform = slot.GetTransform();
    const engine::Quaternion rotation =
        _wheelToSummon ? _wheelToSummon->GetTransform()->Rotation() : engine::Quaternion::Identity();
    Wheel* wheel =
        engine::Instantiate(original, slotTransform->Position() + offset, rotation, GetTransform());
    if (wheel == nullptr) {
        return nullptr;
    }
    // The wheel has to hang under its slot before StartWheelAnim, which moves it to the origin of
    // that slot.
    wheel->GetTransform()->SetParent(slotTransform, true);
    // Both fields change together, and before the calls below: GetRotationTargetWheel, the two
    // checks and the listeners of _newWheelCount need to find the slot taken. When this is the
    // first occupied slot, the rotation target is the new wheel itself.
    slot.CurrentWheel = engine::Ref<Wheel>(wheel);
    slot.IsEnable = false;
    wheel->StartWheelAnim(GetRotationTargetWheel(), landingTime);
    // Added once per placed wheel; OnMergeEnd takes the amounts back before it destroys the wheel.
    wheel->AddWheelUpgrades();
    CheckEnableWheelPoints();
    CheckMergeWheelPoints();
    _newWheelCount.Invoke();
    return wheel;
}

// ---- Merging

void WheelHolder::MergeWheel() {
    if (!CheckMergeWheelPoints()) {
        return;
    }
    const std::optional<MergePair> pair = GetMergeWheelPoints();
    if (!pair) {
        return;
    }
    // The callbacks run after this method has returned, so they hold references that can be tested
    // again instead of the bare pointers of the pair.
    const engine::Ref<WheelPoint> first(pair->first);
    const engine::Ref<WheelPoint> second(pair->second);
    engine::Transform* firstWheel = pair->first->CurrentWheel->GetTransform();
    engine::Transform* secondWheel = pair->second->CurrentWheel->GetTransform();

    _mergeTween.Kill();
    _mergeTween = anim::LocalMoveY(secondWheel, _mergeYPos, _mergeTime);
    _mergeTween2.Kill();
    // Only the first wheel's lift carries on to the next stage, so the join starts once. With the
    // default _mergeTime of 0.3, the lift and the depth move take 0.3 seconds each, and the new
    // wheel then lands in another 0.3.
    _mergeTween2 = anim::LocalMoveY(firstWheel, _mergeYPos, _mergeTime).OnComplete([this, first, second] {
        JoinMergePair(first, second);
    });
    // From here on IsMerging holds: lowering the flag keeps the merge button from charging for a merge
    // that would be refused.
    CheckMergeWheelPoints();
}

// Second stage of a merge: the first wheel slides to the depth the second one has now, while the
// second stays put. A slot or wheel that went away during the lift ends the merge here.
void WheelHolder::JoinMergePair(const engine::Ref<WheelPoint>& first, const engine::Ref<WheelPoint>& second) {
    if (!first || !second || !first->CurrentWheel || !second->CurrentWheel) {
        CheckMergeWheelPoints();
        return;
    }
    const float depth = second->CurrentWheel->GetTransform()->Position().z;
    // The rack may be gone when the move ends (it does not stop this move), hence the reference.
    const engine::Ref<WheelHolder> self(this);
    _mergeJoinTween =
        anim::MoveZ(first->CurrentWheel->GetTransform(), depth, _mergeTime).OnComplete([self, first, second] {
            if (WheelHolder* holder = self.Get()) {
                holder->OnMergeEnd(first.Get(), second.Get());
            }
        });
}

void WheelHolder::OnMergeEnd(WheelPoint* first, WheelPoint* second) {
    // The move is finishing, not finished: without this the checks below would still see a merge.
    _mergeJoinTween = {};
    if (first == nullptr || second == nullptr || !first->CurrentWheel || !second->CurrentWheel) {
        CheckMergeWheelPoints();
        return;
    }
    const int next = GetNextWheelLevel(first->CurrentWheel->Level);
    if (const engine::ParticleSystem* effect = _mergeParticle.Get()) {
        engine::ParticleSystem* played =
            engine::Instantiate(effect, first->CurrentWheel->GetTransform()->Position(),
                                engine::Quaternion::Identity(), GetTransform());
        if (played != nullptr) {
            played->Play();
        }
    }
    // Both slots are freed before the new wheel is placed, so the checks in PlaceWheel count the
    // rack as it is after the merge. The upgrades go first because RemoveWheelUpgrades needs the
    // wheel to exist still.
    for (WheelPoint* slot : {first, second}) {
        slot->IsEnable = true;
        Wheel* wheel = slot->CurrentWheel.Get();
        wheel->RemoveWheelUpgrades();
        engine::DestroyImmediate(wheel->GetGameObject());
        slot->CurrentWheel.Reset();
    }
    // The result takes the second slot and the first one stays free, so a merge also makes room
    // for a purchase.
    PlaceWheel(next, *second, engine::Vector3::Up() * _mergeYPos, _mergeTime);
    SaveWheelData();
}

// ---- Saving and rebuilding

int WheelHolder::UsableLevelEntries(const char* action) const {
    const int slots = static_cast<int>(_wheelPoints.size());
    const int entries = _wheelLevels.Count();
    if (entries < slots) {
        engine::Log::Error("WheelHolder '" + Name() + "': WheelLevels holds " + std::to_string(entries) +
                           " entries for " + std::to_string(slots) + " slots; the slots past the list are " +
                           action + ".");
    }
    // Three entries for five slots give 3 and an error; eight entries for five slots give 5
    // without one, and the last three entries are left alone.
    return std::min(entries, slots);
}

void WheelHolder::SaveWheelData() {
    const int count = UsableLevelEntries("not saved");
    for (int i = 0; i < count; ++i) {
        const WheelPoint* slot = _wheelPoints[static_cast<std::size_t>(i)].Get();
        // An empty slot reference keeps its entry untouched, so the index of an entry still
        // matches the index of its slot.
        if (slot == nullptr) {
            continue;
        }
        const int level = slot->IsEnable || !slot->CurrentWheel ? 0 : slot->CurrentWheel->Level;
        _wheelLevels.SetItem(i, level);
    }
}

// Reads the list without saving, so a refused level stays in it until the next save writes that
// slot.
void WheelHolder::RebuildWheels() {
    const int count = UsableLevelEntries("left empty");
    for (int i = 0; i < count; ++i) {
        const int level = _wheelLevels.Item(i);
        WheelPoint* slot = _wheelPoints[static_cast<std::size_t>(i)].Get();
        if (level == 0 || slot == nullptr) {
            continue;
        }
        if (level < 0 || level > TopLevel()) {
            engine::Log::Error("WheelHolder '" + Name() + "': WheelLevels[" + std::to_string(i) + "] is " +
                               std::to_string(level) + ", but the rack's wheels have levels 1 to " +
                               std::to_string(TopLevel()) + "; slot '" + slot->Name() + "' stays free.");
            continue;
        }
        // A saved level 3 uses template index 2. The zero offset starts the wheel at its slot
        // instead of dropping it from above.
        PlaceWheel(level - 1, *slot, engine::Vector3::Zero(), kRebuildLandingTime);
    }
}

// ---- Life cycle

void WheelHolder::OnWake() {
    // Without these the rack fails at its first purchase or merge; say which field it is, once.
    const std::pair<const char*, bool> handles[] = {
        {"_wheelLevels", _wheelLevels.HasReference()},
        {"_addWheel", _addWheel.HasReference()},
        {"_mergeWheel", _mergeWheel.HasReference()},
        {"_newWheelCount", _newWheelCount.HasReference()},
        {"_isPossibleToAdd", _isPossibleToAdd.HasReference()},
        {"_isPossibleToMerge", _isPossibleToMerge.HasReference()},
    };
    for (const auto& [field, set] : handles) {
        if (!set) {
            engine::Log::Error("WheelHolder '" + Name() + "': " + field + " points at no data-model member.");
        }
    }
}

void WheelHolder::OnEnable() {
    if (_addWheel.HasReference()) {
        _addWheel.Invoked().Add(this, &WheelHolder::AddWheel);
    }
    if (_mergeWheel.HasReference()) {
        _mergeWheel.Invoked().Add(this, &WheelHolder::MergeWheel);
    }
    // Back from a pause that may have cut a merge short: the flags follow the rack again.
    if (Started()) {
        // Skipped on the first enabling, when OnStart has yet to run the checks and rebuild the
        // rack.
        CheckEnableWheelPoints();
        CheckMergeWheelPoints();
    }
}

void WheelHolder::OnStart() {
    // PlaceWheel repeats these checks, but only when it places a wheel; with nothing saved, these
    // two calls are what sets the flags.
    CheckEnableWheelPoints();
    CheckMergeWheelPoints();
    RebuildWheels();
}

void WheelHolder::OnDisable() {
    if (_addWheel.HasReference()) {
        _addWheel.Invoked().Remove(this, &WheelHolder::AddWheel);
    }
    if (_mergeWheel.HasReference()) {
        _mergeWheel.Invoked().Remove(this, &WheelHolder::MergeWheel);
    }
    // The lift's callback holds a bare `this`, so it must not outlive the rack. The depth move
    // goes through a reference and may run on.
    _mergeTween.Kill();
    _mergeTween2.Kill();
}

} // namespace Game::Scripts
