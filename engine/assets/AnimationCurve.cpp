// Evaluation and editing of keyframed float curves.
#include "engine/assets/AnimationCurve.h"

#include "engine/core/Errors.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// Keeps float keys sorted by time, with no time used twice, and evaluates the cubic between the
// two neighbours of a time. Construction and file reading go through SetKeys, which establishes
// that order; AddKey and MoveKey preserve it, and the binary searches in Evaluate and AddKey
// depend on it. The second half reads curves from JSON, as a list or an object, and writes them
// back as lists of four numbers. Ordering looks at the time alone, so keys with equal times count
// as equal whatever their values.
bool EarlierKey(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // A stable sort keeps the given order among equal times, so keeping the last of a run of equal
    // times keeps the last one given.
    std::stable_sort(keys.begin(), keys.end(), EarlierKey);
    // Keys at times 1, 0, 1 with values a, b, c sort to b, a, c; c then overwrites a, which leaves
    // (0, b) and (1, c). Times are compared exactly, so nearly equal times stay separate keys.
    std::vector<Keyframe> unique;
    unique.reserve(keys.size());
    for (const Keyframe& key : keys) {
        if (!unique.empty() && unique.back().time == key.time) {
            unique.back() = key;
        } else {
            unique.push_back(key);
        }
    }
    keys_ = std::move(unique);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) {
        return 0.0f;
    }
    const Keyframe& first = keys_.front();
    const Keyframe& last = keys_.back();
    // These two early returns hold the end values, and they also leave only times strictly inside
    // the range for the search below.
    if (keys_.size() == 1 || time <= first.time) {
        return first.value;
    }
    if (time >= last.time) {
        return last.value;
    }
    // The first key strictly after the time ends the segment.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), Keyframe(time, 0.0f), EarlierKey);
    // With the time after the first key and before the last, the search returns neither begin nor
    // end, so both next - 1 and next are real keys.
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    // An infinite tangent on either side makes the step. This has to come before the arithmetic,
    // where zero times infinity at s = 0 would give NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) {
        return k0.value;
    }
    // dt is above zero because no two keys share a time. Tangents are slopes per unit of time
    // while s runs from 0 to 1, hence the factor dt below. For flat keys (0, 0) and (2, 10) at
    // time 0.5, s is 0.25, h01 is 0.15625 and the result 1.5625.
    const float dt = k1.time - k0.time;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // lower_bound finds the first key that is not earlier, so it is the one key that could share
    // the time, and also the place to insert before.
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey);
    if (at != keys_.end() && at->time == key.time) {
        return -1;
    }
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    CheckIndex(index);
    // Collisions are looked for before anything is erased; otherwise AddKey could refuse the key
    // after the old one was gone. The key's own time is skipped, so changing just its value works.
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (static_cast<int>(i) != index && keys_[i].time == key.time) {
            return index;
        }
    }
    // The returned index counts the keys after the erase: with times 0, 1, 2, moving index 0 to
    // time 1.5 leaves 1, 2 and inserts at index 1.
    keys_.erase(keys_.begin() + index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    CheckIndex(index);
    keys_.erase(keys_.begin() + index);
}

const Keyframe& AnimationCurve::operator[](int index) const {
    CheckIndex(index);
    return keys_[static_cast<std::size_t>(index)];
}

void AnimationCurve::CheckIndex(int index) const {
    if (index < 0 || index >= Length()) {
        throw IndexOutOfRangeException();
    }
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero below; the single key keeps the start value, and valueEnd
    // is dropped.
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe(timeStart, valueStart)});
    }
    // From (0, 0) to (4, 2) the slope is 0.5. With both tangents equal to it the cubic becomes the
    // straight line. Swapped times give the same slope, and the constructor sorts the keys.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve(
        {Keyframe(timeStart, valueStart, slope, slope), Keyframe(timeEnd, valueEnd, slope, slope)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe(timeStart, valueStart)});
    }
    return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

} // namespace engine

namespace engine {

namespace {

float ReadFloat(const Json& json, ReadContext& ctx) {
    float value = 0.0f;
    FieldAdapter<float>::Read(value, json, ctx);
    return value;
}

Keyframe ReadKey(const Json& json, ReadContext& ctx) {
    Keyframe key;
    if (json.is_array()) {
        if (json.size() != 2 && json.size() != 4) {
            ctx.Fail("a key is [time, value] or [time, value, inTangent, outTangent], got a list of " +
                     std::to_string(json.size()) + " items");
        }
        // The pointers follow the order of the list form, so item i fills part i. The size check
        // above keeps i within the four entries, and a two-item key leaves both tangents at 0.
        float* parts[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
        for (std::size_t i = 0; i < json.size(); ++i) {
            ContentContext::FieldScope scope(ctx, i);
            *parts[i] = ReadFloat(json[i], ctx);
        }
        return key;
    }
    if (!json.is_object()) {
        ctx.Fail("expected a key ([time, value, ...] or {\"time\", \"value\", ...}), got " +
                 JsonKindName(json));
    }
    if (!json.contains("time") || !json.contains("value")) {
        ctx.Fail("a key needs \"time\" and \"value\"");
    }
    // Both tangents are optional here and stay 0 when absent. An unknown name is an error, so a
    // misspelt tangent does not silently become a flat one.
    for (const auto& [name, item] : json.items()) {
        ContentContext::FieldScope scope(ctx, name);
        if (name == "time") {
            key.time = ReadFloat(item, ctx);
        } else if (name == "value") {
            key.value = ReadFloat(item, ctx);
        } else if (name == "inTangent") {
            key.inTangent = ReadFloat(item, ctx);
        } else if (name == "outTangent") {
            key.outTangent = ReadFloat(item, ctx);
        } else {
            ctx.Fail("unknown key field (expected time, value, inTangent, outTangent)");
        }
    }
    return key;
}

std::vector<Keyframe> ReadKeys(const Json& json, ReadContext& ctx) {
    const std::size_t count = detail::ReadListSize(json, ctx);
    std::vector<Keyframe> keys;
    keys.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        ContentContext::FieldScope scope(ctx, i);
        keys.push_back(ReadKey(json[i], ctx));
    }
    return keys;
}

// Each key's tangents become the slopes of the straight lines to its neighbours.
void MakeLinear(std::vector<Keyframe>& keys) {
    // Tangents given in the file are dropped first. The in-tangent of the first key and the
    // out-tangent of the last have no neighbour, so they stay 0.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i].inTangent = 0.0f;
        keys[i].outTangent = 0.0f;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const float dt = keys[i].time - keys[i - 1].time;
        // Keys (0, 0), (1, 2), (3, 2) give slopes 2 and 0, so the middle key has in-tangent 2 and
        // out-tangent 0. The zero test matters only for keys that share a time.
        const float slope = dt != 0.0f ? (keys[i].value - keys[i - 1].value) / dt : 0.0f;
        keys[i - 1].outTangent = slope;
        keys[i].inTangent = slope;
    }
}

} // namespace

void FieldAdapter<AnimationCurve>::Read(AnimationCurve& curve, const Json& json, ReadContext& ctx) {
    if (json.is_null() || json.is_array()) {
        curve.SetKeys(ReadKeys(json, ctx));
        return;
    }
    if (!json.is_object()) {
        ctx.Fail("expected a curve (a list of keys, or {\"keys\": [...]}), got " + JsonKindName(json));
    }
    bool linear = false;
    // The options are checked first and "keys" is read afterwards, so the order of the two fields
    // in the file does not matter. Tangents are explicit unless "linear" is asked for.
    for (const auto& [name, item] : json.items()) {
        if (name == "keys") {
            continue;
        }
        ContentContext::FieldScope scope(ctx, name);
        if (name != "tangents") {
            ctx.Fail("unknown curve field (expected keys, tangents)");
        }
        if (!item.is_string() || (item != "linear" && item != "explicit")) {
            ctx.Fail("expected \"linear\" or \"explicit\", got " + item.dump());
        }
        linear = item == "linear";
    }
    std::vector<Keyframe> keys;
    {
        ContentContext::FieldScope scope(ctx, "keys");
        if (!json.contains("keys")) {
            ctx.Fail("missing");
        }
        keys = ReadKeys(json.at("keys"), ctx);
    }
    curve.SetKeys(std::move(keys));
    if (linear) {
        // The slopes need the true neighbours, so they are computed from the keys that SetKeys has
        // already sorted and cleared of repeated times, not from the order in the file.
        std::vector<Keyframe> sorted(curve.Keys().begin(), curve.Keys().end());
        MakeLinear(sorted);
        curve.SetKeys(std::move(sorted));
    }
}

Json FieldAdapter<AnimationCurve>::Write(const AnimationCurve& curve, WriteContext& ctx) {
    Json out = Json::array();
    for (const Keyframe& key : curve.Keys()) {
        Json item = Json::array();
        // The tangents are written out as numbers, so a curve read as "linear" comes back with its
        // computed slopes and needs no "tangents" field.
        for (const float part : {key.time, key.value, key.inTangent, key.outTangent}) {
            item.push_back(FieldAdapter<float>::Write(part, ctx));
        }
        out.push_back(std::move(item));
    }
    return out;
}

} // namespace engine
