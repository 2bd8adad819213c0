// TweeningProjectSettings: the settings asset ("Tweening") with the fixed capacities of the update
// engines. Content form (preloaded, see content/preload.json):
//
//     {"$type": "quorvel.Tweening.Runtime.TweeningProjectSettings", "$guid": "...",
//      "_updateCapacity": 500, "_fixedCapacity": 500, "_lateCapacity": 200,
//      "_segmentedCapacity": 100, "_segmentSize": 50}
//
// A negative capacity, or a segment size below 1, is reported at load (naming the file and the field)
// and replaced by the nearest usable value (0, or 1 for the segment size).
#pragma once

#include "engine/core/TypeRegistry.h"
#include "framework/core/ProjectSettingsAsset.h"

#include <cstdint>

namespace quorvel::Tweening::Runtime {

class TweeningProjectSettings final : public Core::Runtime::ProjectSettingsAsset<TweeningProjectSettings> {
    QV_REFLECT();

public:
    static constexpr std::int32_t DEFAULT_UPDATE_CAPACITY = 500;
    static constexpr std::int32_t DEFAULT_FIXED_CAPACITY = 500;
    static constexpr std::int32_t DEFAULT_LATE_CAPACITY = 200;
    static constexpr std::int32_t DEFAULT_SEGMENTED_CAPACITY = 100;
    static constexpr std::int32_t DEFAULT_SEGMENT_SIZE = 50;

    // Slots of the per-frame engine.
    std::int32_t UpdateCapacity() const { return _updateCapacity; }
    // Slots of the fixed-step engine.
    std::int32_t FixedCapacity() const { return _fixedCapacity; }
    // Slots of the after-update engine.
    std::int32_t LateCapacity() const { return _lateCapacity; }
    // Segments of the segmented engine.
    std::int32_t SegmentedCapacity() const { return _segmentedCapacity; }
    // Tweens per segment.
    std::int32_t SegmentSize() const { return _segmentSize; }

    // For tools and tests that build settings in code.
    void SetUpdateCapacity(std::int32_t value) { _updateCapacity = value; }
    void SetFixedCapacity(std::int32_t value) { _fixedCapacity = value; }
    void SetLateCapacity(std::int32_t value) { _lateCapacity = value; }
    void SetSegmentedCapacity(std::int32_t value) { _segmentedCapacity = value; }
    void SetSegmentSize(std::int32_t value) { _segmentSize = value; }

protected:
    void OnAfterLoad() override;

private:
    std::int32_t _updateCapacity = DEFAULT_UPDATE_CAPACITY;
    std::int32_t _fixedCapacity = DEFAULT_FIXED_CAPACITY;
    std::int32_t _lateCapacity = DEFAULT_LATE_CAPACITY;
    std::int32_t _segmentedCapacity = DEFAULT_SEGMENTED_CAPACITY;
    std::int32_t _segmentSize = DEFAULT_SEGMENT_SIZE;
};

} // namespace quorvel::Tweening::Runtime
