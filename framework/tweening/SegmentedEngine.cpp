// SegmentedEngine: segments, pushing into the first segment with room, one segment per frame.
#include "framework/tweening/SegmentedEngine.h"

#include "engine/app/Log.h"
#include "engine/core/Errors.h"
#include "engine/time/Time.h"
#include "framework/tweening/TweenEngines.h"
#include "framework/tweening/TweeningProjectSettings.h"
#include "framework/tweening/TweeningUtil.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

namespace quorvel::Tweening::Runtime {

// ---- Segment.

SegmentedEngine::Segment::Segment(std::int32_t maxCapacity) {
    Reset(maxCapacity);
}

void SegmentedEngine::Segment::Reset(std::int32_t maxCapacity) {
    _maxCapacity = maxCapacity;
    _lastUpdatedTime = 0.0f;
    _tweens.clear();
    // Reserves for at least one tween, because a negative capacity cast to size_t would ask for an
    // enormous block and throw. A reused segment keeps its old storage, so this seldom allocates.
    _tweens.reserve(static_cast<std::size_t>(std::max(maxCapacity, 1)));
}

void SegmentedEngine::Segment::Add(std::shared_ptr<ITween> tween) {
    // Only an empty segment restarts its clock; otherwise the first tween to join would be charged
    // for the time the segment stood empty.
    if (_tweens.empty()) {
        _lastUpdatedTime = engine::Time::TimeSinceStart();
    }
    // Ticked before it joins the list, so a tween whose first tick throws is never stored.
    tween->Update(0.0f, 0.0f);
    _tweens.push_back(std::move(tween));
}

void SegmentedEngine::Segment::Update() {
    const float now = engine::Time::TimeSinceStart();
    const float delta = now - _lastUpdatedTime;
    // Walking backwards lets the current entry be erased without skipping one, since only entries
    // already visited shift down. Tweens appended by a callback land behind the walk and wait for
    // the next advance.
    for (std::size_t i = _tweens.size(); i-- > 0;) {
        // A callback may have changed the list (StopAll advances segments): stay inside it.
        if (i >= _tweens.size()) {
            continue;
        }
        ITween* tween = _tweens[i].get();
        if (tween->Stopped() || !tween->Pushed()) {
            // Not disposed here: it releases its resources when it goes away.
            _tweens.erase(_tweens.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The segment's clock moves on regardless, so a tween does not catch up on paused time
        // when it resumes.
        if (tween->Paused()) {
            continue;
        }
        bool completed = false;
        try {
            tween->Update(delta, delta);
            // A Tween with plays left has had its time set back to 0 by Update, so this stays
            // false between loops.
            completed = tween->IsCompleted();
        } catch (const std::exception& error) {
            engine::Log::Exception(error);
            // The tween stays in the list and the walk goes on, so one throwing callback does not
            // hold up the others. If its Completed handler threw, it is already marked stopped and
            // leaves on the next advance.
            continue;
        }
        if (completed && i < _tweens.size() && _tweens[i].get() == tween) {
            // Moved out first, so the tween outlives its erased entry and the list is already
            // consistent when Dispose runs.
            std::shared_ptr<ITween> done = std::move(_tweens[i]);
            _tweens.erase(_tweens.begin() + static_cast<std::ptrdiff_t>(i));
            try {
                done->Dispose();
            } catch (const std::exception& error) {
                engine::Log::Exception(error);
            }
        }
    }
    _lastUpdatedTime = now;
}

void SegmentedEngine::Segment::StopAll(bool invokeCallbacks) {
    // The count is fixed up front so that Completed handlers pushing new tweens here cannot
    // prolong the walk; the second bound covers a list that shrank meanwhile.
    const std::size_t count = _tweens.size();
    for (std::size_t i = 0; i < count && i < _tweens.size(); ++i) {
        // Held for the call: a callback may take it out of the list.
        const std::shared_ptr<ITween> tween = _tweens[i];
        tween->Stop(invokeCallbacks);
    }
}

// ---- SegmentedEngine.

SegmentedEngine::~SegmentedEngine() {
    TweenEngines::Leave(*this);
}

// Counts list entries, so paused tweens and stopped ones not yet removed are included.
std::int32_t SegmentedEngine::RunningCount() const {
    std::int32_t count = 0;
    for (const auto& segment : _segments) {
        count += segment->Count();
    }
    return count;
}

void SegmentedEngine::Init(std::int32_t capacity) {
    if (capacity < 0) {
        throw engine::ArgumentOutOfRangeException("The segmented engine's capacity cannot be negative (" +
                                                      std::to_string(capacity) + ").",
                                                  "capacity");
    }
    _maxCapacity = capacity;
    // Drops the tweens without stopping them or running callbacks. Spare segments survive, which
    // is why Push resets them to the current size.
    _segments.clear();
    _currentSegmentIndex = 0;
    const TweeningProjectSettings* settings = TweeningProjectSettings::Get();
    // A size of 0 would make even an empty segment count as filled, and each push would open
    // another one.
    _segmentSize = settings != nullptr ? std::max(settings->SegmentSize(), 1)
                                       : TweeningProjectSettings::DEFAULT_SEGMENT_SIZE;
}

void SegmentedEngine::Push(std::shared_ptr<ITween> tween) {
    if (tween == nullptr) {
        throw engine::ArgumentNullException("Cannot push a null tween.", "tween");
    }
    Segment* fitting = nullptr;
    for (const auto& segment : _segments) {
        if (!segment->Filled()) {
            fitting = segment.get();
            break;
        }
    }
    if (fitting == nullptr) {
        // With 2 segments of 3 tweens, all full, a seventh push ends here: it is logged, not
        // thrown, and the tween gets no tick.
        if (static_cast<std::int32_t>(_segments.size()) >= _maxCapacity) {
            TweeningUtil::Log("SegmentedEngine: segements capacity exceeded!", engine::LogType::Error);
            return;
        }
        std::unique_ptr<Segment> made;
        if (!_spare.empty()) {
            made = std::move(_spare.back());
            _spare.pop_back();
            made->Reset(_segmentSize);
        } else {
            made = std::make_unique<Segment>(_segmentSize);
        }
        fitting = made.get();
        // Listed before Add runs, so a push made from the tween's first tick already sees this
        // segment. `fitting` stays valid because the vector moves only the owning pointers.
        _segments.push_back(std::move(made));
    }
    fitting->Add(std::move(tween));
}

void SegmentedEngine::StopAll(bool invokeCallbacks) {
    // Indexed, with the size read on each pass, because a callback may add segments. Emptied
    // segments stay listed until UpdateSegments reaches them.
    for (std::size_t i = 0; i < _segments.size(); ++i) {
        Segment& segment = *_segments[i];
        segment.StopAll(invokeCallbacks);
        segment.Update();
    }
}

void SegmentedEngine::OnUpdate() {
    UpdateSegments();
}

void SegmentedEngine::UpdateSegments() {
    if (_segments.empty()) {
        return;
    }
    const auto last = static_cast<std::int32_t>(_segments.size()) - 1;
    // Removing the last segment leaves the index one past the end: with index 2 of 3 removed, 2
    // remain and the clamp gives 1.
    _currentSegmentIndex = std::clamp(_currentSegmentIndex, 0, last);
    const auto index = static_cast<std::size_t>(_currentSegmentIndex);
    Segment* segment = _segments[index].get();
    segment->Update();
    // The segment may have moved if a callback changed the list; find it again.
    auto found = std::find_if(_segments.begin(), _segments.end(),
                              [&](const std::unique_ptr<Segment>& s) { return s.get() == segment; });
    if (found == _segments.end()) {
        return;
    }
    if (segment->Empty()) {
        // The index is left alone: when B is removed from A, B, C at index 1, C slides into that
        // slot and is next.
        _spare.push_back(std::move(*found));
        _segments.erase(found);
    } else {
        // Counted from where the segment is now, not from the index used before its callbacks ran.
        _currentSegmentIndex = static_cast<std::int32_t>(found - _segments.begin()) + 1;
        if (_currentSegmentIndex >= static_cast<std::int32_t>(_segments.size())) {
            _currentSegmentIndex = 0;
        }
    }
}

} // namespace quorvel::Tweening::Runtime
