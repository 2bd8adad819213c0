// SegmentedEngine: spreads its tweens over segments of `_segmentSize` tweens and advances one segment per
// frame, with the scaled time that has passed since that segment was last advanced. With N segments
// every tween is advanced every N-th frame by the time of N frames (always scaled time: a tween's
// ignoreTimescale has no effect here). A push goes to the first segment with room, or to a new one (up to
// `_maxCapacity` segments); a segment that has become empty is removed when its turn comes.
#pragma once

#include "engine/core/Component.h"
#include "framework/tweening/ITween.h"
#include "framework/tweening/ITweenEngine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel::Tweening::Runtime {

class SegmentedEngine final : public engine::Component, public ITweenEngine {
public:
    class Segment {
    public:
        explicit Segment(std::int32_t maxCapacity);

        bool Empty() const { return _tweens.empty(); }
        std::int32_t Count() const { return static_cast<std::int32_t>(_tweens.size()); }
        bool Filled() const { return Count() >= _maxCapacity; }
        // Scaled time (seconds since start) of the last advance.
        float LastUpdatedTime() const { return _lastUpdatedTime; }

        // Into an empty segment: its clock starts now. The tween gets its zero-time tick, then joins.
        void Add(std::shared_ptr<ITween> tween);
        // Advances every tween (last to first) by the time since the last advance: stopped or unpushed
        // tweens leave without being disposed; completed ones are disposed and leave.
        void Update();
        // Stop on every tween, in order.
        void StopAll(bool invokeCallbacks);
        // Back to empty, for reuse.
        void Reset(std::int32_t maxCapacity);

    private:
        std::int32_t _maxCapacity;
        float _lastUpdatedTime = 0.0f;
        std::vector<std::shared_ptr<ITween>> _tweens;
    };

    ~SegmentedEngine() override;

    UpdateType GetUpdateType() const override { return UpdateType::Segmented; }
    std::int32_t RunningCount() const override;
    std::int32_t MaxCount() const override { return _segmentSize * _maxCapacity; }
    // `capacity` is the number of segments; the segment size comes from the settings.
    void Init(std::int32_t capacity) override;
    void Push(std::shared_ptr<ITween> tween) override;
    // Stops every segment's tweens and advances each segment once, which removes them.
    void StopAll(bool invokeCallbacks) override;

    void OnUpdate() override;
    // One frame's work: advance the current segment, drop it when empty, else move on.
    void UpdateSegments();

    std::size_t SegmentCount() const { return _segments.size(); }
    const Segment& SegmentAt(std::size_t index) const { return *_segments.at(index); }
    std::int32_t CurrentSegmentIndex() const { return _currentSegmentIndex; }
    std::int32_t SegmentSize() const { return _segmentSize; }

private:
    std::int32_t _segmentSize = 0;
    std::int32_t _maxCapacity = 0;
    std::int32_t _currentSegmentIndex = 0;
    // Owned one by one: a segment stays in place while a callback adds another.
    std::vector<std::unique_ptr<Segment>> _segments;
    // Segments that were removed, kept for reuse so that segment churn does not allocate.
    std::vector<std::unique_ptr<Segment>> _spare;
};

} // namespace quorvel::Tweening::Runtime
