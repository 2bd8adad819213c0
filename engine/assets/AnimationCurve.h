// Keyframed float curve: the balance tables, eases and fades that designers author as curves.
// Between two keys the value follows a cubic Hermite spline built from the keys' values and tangents;
// before the first key and after the last the curve holds the end values.
#pragma once

#include "engine/core/Field.h"

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace engine {

// One key of a curve. Tangents are slopes in value per unit of time: the in-tangent shapes the segment
// that ends at this key, the out-tangent the segment that starts here. An infinite tangent makes the
// segment a step (it holds the value of its first key up to the next key).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

// A curve is a value: copying it copies its keys. Keys are always kept sorted by time, and no two keys
// share a time.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are sorted by time. Of several keys at the same time the last one given
    // is kept.
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

    // The value at a time: 0 without keys, the key's value with one key, the end values outside the
    // keys' range, the Hermite spline in between.
    float Evaluate(float time) const;

    // Adds a key and returns its index in the sorted keys, or -1 (and no change) when a key already
    // sits at that time.
    int AddKey(const Keyframe& key);
    // A key with flat tangents.
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces the key at index by the given one, re-sorting; returns the key's new index, or the index
    // unchanged (and no change) when another key sits at the new time.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);
    void ClearKeys() { keys_.clear(); }

    std::span<const Keyframe> Keys() const { return keys_; }
    void SetKeys(std::vector<Keyframe> keys);
    int Length() const { return static_cast<int>(keys_.size()); }
    // Key by index; an index outside [0, Length) is an index-out-of-range error.
    const Keyframe& operator[](int index) const;

    // The same value v over [timeStart, timeEnd] (two keys with flat tangents).
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd); a single key when the two
    // times are equal.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // An S-shaped ease (flat tangents at both ends) between the two points; a single key when the two
    // times are equal.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    void CheckIndex(int index) const;

    std::vector<Keyframe> keys_;
};

// The file form of a curve field (see CONTENT-FORMAT.md): a list of keys, each [time, value],
// [time, value, inTangent, outTangent] or {"time", "value", "inTangent", "outTangent"}; or an object
// {"keys": [...], "tangents": "linear"} whose tangents are made to draw straight lines between the keys.
// Written as a list of [time, value, inTangent, outTangent].
template <> struct FieldAdapter<AnimationCurve> {
    static std::string Describe() { return "a curve (a list of keys)"; }
    static void Read(AnimationCurve& curve, const Json& json, ReadContext& ctx);
    static Json Write(const AnimationCurve& curve, WriteContext& ctx);
};

} // namespace engine
