// TweenSequenceRunner: the caches of every source entry, building a sequence and one run.
#include "framework/tweening/runners/TweenSequenceRunner.h"

#include "framework/tweening/TweenSequence.h"
#include "framework/tweening/TweeningUtil.h"

#include "engine/core/Errors.h"

#include <span>
#include <string>

using TweenSequenceRunnerType = quorvel::Tweening::Runtime::TweenSequenceRunner;

// Builds and runs a sequence from inline entries, one sequence asset or a list of tween assets.
// Init makes one module cache per source entry, and ConstructSequenceHandle walks the same source
// again, pairing entry and cache by index and appending a tween for each enabled entry. That
// pairing is the rule to keep: inserting, removing or reordering entries after Init matches them
// with the wrong modules until Init runs again. Run_Internal then wires and pushes the sequence
// like a single tween.
QV_ENUM(TweenSequenceRunnerType::TweenSourceType,
        "quorvel.Tweening.Runtime.TweenSequenceRunner.TweenSourceType")
    .Value("TweenObjects", Self::TweenObjects)
    .Value("SequenceObject", Self::SequenceObject)
    .Value("InlineTween", Self::InlineTween);

QV_TYPE(TweenSequenceRunnerType, "quorvel.Tweening.Runtime.TweenSequenceRunner")
    .Base<quorvel::Tweening::Runtime::TweenRunnerBase>()
    .ExecutionOrder(quorvel::Tweening::Runtime::TweenRunnerBase::EXECUTION_ORDER)
    .Field("_tweenSourceType", &Self::_tweenSourceType)
    .Field("_tweenSequenceObject", &Self::_tweenSequenceObject)
    .Field("_tweenObjects", &Self::_tweenObjects)
    .Field("_inlineTweens", &Self::_inlineTweens)
    .Field("_sequenceMode", &Self::_sequenceMode);

namespace quorvel::Tweening::Runtime {

namespace {

// Returns a reference, so the fallback is a static object that outlives the call.
const TweenModulesCache& CacheAt(const std::vector<TweenModulesCache>& caches, std::size_t index) {
    // Entries added after Init have no cache yet: they run without modules until the next Init.
    static const TweenModulesCache empty;
    return index < caches.size() ? caches[index] : empty;
}

} // namespace

void TweenSequenceRunner::Init() {
    TweenRunnerBase::Init();
    switch (_tweenSourceType) {
    case TweenSourceType::InlineTween:
        // Disabled entries are cached as well, which keeps the indexes equal and lets an entry be
        // enabled later without another Init.
        _tweenModuelsCache = TweenModulesCache::FromSequence(std::span<const InlineTween>(_inlineTweens));
        break;
    case TweenSourceType::SequenceObject:
        // Cleared first, so that an unset asset does not leave the caches of an earlier source
        // behind.
        _tweenModuelsCache.clear();
        if (const TweenSequenceObject* asset = _tweenSequenceObject.Get()) {
            _tweenModuelsCache =
                TweenModulesCache::FromSequence(std::span<const InlineTween>(asset->InlineTweens()));
        }
        break;
    case TweenSourceType::TweenObjects:
        _tweenModuelsCache =
            TweenModulesCache::FromSequence(std::span<const engine::Ref<TweenObject>>(_tweenObjects));
        break;
    default:
        // An unknown source type is not an error at this point; ConstructSequenceHandle raises it
        // when a sequence is requested.
        _tweenModuelsCache.clear();
        break;
    }
}

TweenSequenceHandle TweenSequenceRunner::ConstructSequenceHandle() {
    if (!IsInitialized()) {
        Init();
    }
    // Shared by the two sources that hold InlineTween entries; they differ only in where the
    // entries and the mode come from.
    const auto fromEntries = [&](std::span<const InlineTween> entries, SequenceMode mode) {
        TweenSequenceHandle sequence = TweenSequence::Create(mode);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The index counts disabled entries too. With entries 0 and 2 enabled and 1 disabled,
            // caches 0 and 2 are used and the sequence gets two tweens. If none is enabled, the
            // sequence is returned empty.
            if (entries[i].EnabledInSequence()) {
                TweenHandle tween =
                    CacheAt(_tweenModuelsCache, i).CreateTween(entries[i].BaseData(), GetBlackboard());
                sequence.Append(tween);
            }
        }
        return sequence;
    };
    switch (_tweenSourceType) {
    case TweenSourceType::InlineTween:
        return fromEntries(_inlineTweens, _sequenceMode);
    case TweenSourceType::SequenceObject: {
        const TweenSequenceObject* asset = _tweenSequenceObject.Get();
        // Without the asset there are neither entries nor a mode, so this raises, unlike a single
        // unset tween object in the list below.
        if (asset == nullptr) {
            throw engine::NullReferenceException("TweenSequenceRunner \"" + Name() +
                                                 "\": the tween sequence object is not set.");
        }
        // The asset brings its own mode; the runner's _sequenceMode is not used for this source.
        return fromEntries(asset->InlineTweens(), asset->GetSequenceMode());
    }
    case TweenSourceType::TweenObjects: {
        TweenSequenceHandle sequence = TweenSequence::Create(_sequenceMode);
        for (std::size_t i = 0; i < _tweenObjects.size(); ++i) {
            const TweenObject* asset = _tweenObjects[i].Get();
            if (asset == nullptr) {
                // One unset element does not cancel the rest: it is logged with its zero-based
                // position and the loop goes on. Its empty cache still fills slot i, so later
                // elements keep their own caches.
                TweeningUtil::Log("TweenSequenceRunner \"" + Name() + "\": tween object " +
                                      std::to_string(i) + " is not set; it is left out.",
                                  engine::LogType::Error);
                continue;
            }
            const InlineTween& entry = asset->GetInlineTween();
            // The flag belongs to the asset, so turning it off leaves that tween out of each
            // sequence runner that lists the asset. TweenRunner does not check it.
            if (entry.EnabledInSequence()) {
                TweenHandle tween =
                    CacheAt(_tweenModuelsCache, i).CreateTween(entry.BaseData(), GetBlackboard());
                sequence.Append(tween);
            }
        }
        return sequence;
    }
    }
    // Reached only when the stored value matches none of the enumerators, for instance after a
    // cast from an integer.
    throw engine::ArgumentOutOfRangeException(
        "Source type " + std::to_string(static_cast<std::int32_t>(_tweenSourceType)) +
            " is not a sequence source.",
        "_tweenSourceType");
}

std::unique_ptr<ITweenHandle> TweenSequenceRunner::ConstructTween() {
    return std::make_unique<TweenSequenceHandle>(ConstructSequenceHandle());
}

void TweenSequenceRunner::Run_Internal() {
    // If construction raises, the assignment does not happen and the handle of the previous run
    // stays in place.
    _tweenSequenceHandle = ConstructSequenceHandle();
    const std::shared_ptr<TweenSequence> sequence = _tweenSequenceHandle.GetValue();
    // Only the common callbacks are forwarded; there is no new-loop event for sequences here. They
    // are attached before the push, as in TweenRunner.
    SubscribeCommon(*sequence);
    PushAndReport(_tweenSequenceHandle, sequence);
}

} // namespace quorvel::Tweening::Runtime
