// Evaluation of colour gradients.
#include "engine/assets/Gradient.h"

#include "engine/core/MathFields.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

namespace engine {

namespace {

// Turns colour and alpha keys into a colour at a given time, and moves gradients to and from JSON.
// The setters sort their keys by time, and Locate depends on that order when Evaluate asks it for
// the two keys around a time. Colour and alpha are located separately, so their keys need not
// share times or counts. Read gathers a whole gradient in local lists before it calls the setters,
// and Write produces the same members that Read accepts.
template <typename Key> void SortByTime(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Indices of two keys and the weight of the second: 0 gives the key at `from`, 1 would give the
// key at `to`.
struct Span {
    std::size_t from = 0;
    std::size_t to = 0;
    float t = 0.0f;
};

// The keys around a time and the blend factor between them; both indices are equal at a key and
// outside the keys' range. In fixed mode the factor is 1, picking the key after the time.
template <typename Key> Span Locate(const std::vector<Key>& keys, float time, GradientMode mode) {
    // Finds the first key strictly later than the time. Among keys at equal times the last one
    // therefore counts at that time: with keys at 0, 0.5, 0.5 and 1, time 0.5 finds index 3 and
    // steps back to index 2.
    const auto after = std::find_if(keys.begin(), keys.end(), [time](const Key& k) { return k.time > time; });
    // The default span names index 0 twice. An empty list would end up here too, so callers must
    // check for keys first.
    if (after == keys.begin()) {
        return {};
    }
    if (after == keys.end()) {
        return {keys.size() - 1, keys.size() - 1, 0.0f};
    }
    const auto to = static_cast<std::size_t>(after - keys.begin());
    const std::size_t from = to - 1;
    // Matters most in fixed mode, where a time exactly on a key must give that key and not the
    // next. With keys at 0, 0.5 and 1, time 0.5 gives index 1, and anything just above it gives
    // index 2.
    if (keys[from].time == time) {
        return {from, from, 0.0f};
    }
    if (mode == GradientMode::Fixed) {
        // Both indices name the later key, so the factor has no influence on the result and stays
        // 0.
        return {to, to, 0.0f};
    }
    // The divisor is above zero, because the earlier key is before the time and the later one
    // after it. For keys at 0.2 and 0.6, time 0.3 gives 0.1 / 0.4 = 0.25.
    return {from, to, (time - keys[from].time) / (keys[to].time - keys[from].time)};
}

} // namespace

Gradient::Gradient()
    : colorKeys_{{Color::White(), 0.0f}, {Color::White(), 1.0f}}, alphaKeys_{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   GradientMode mode)
    : mode_(mode) {
    // Goes through the setters so that keys given in any order end up sorted.
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    SetColorKeys(std::move(colorKeys));
    SetAlphaKeys(std::move(alphaKeys));
}

void Gradient::SetColorKeys(std::vector<GradientColorKey> keys) {
    // Sorting has to come before the move, since Locate takes the first later key it meets as the
    // nearest one.
    SortByTime(keys);
    colorKeys_ = std::move(keys);
}

void Gradient::SetAlphaKeys(std::vector<GradientAlphaKey> keys) {
    SortByTime(keys);
    alphaKeys_ = std::move(keys);
}

Color Gradient::Evaluate(float time) const {
    Color result = Color::White();
    if (!colorKeys_.empty()) {
        const Span span = Locate(colorKeys_, time, mode_);
        // Only red, green and blue are taken from the blend. The alpha stored in a colour key
        // plays no part here; it comes from the alpha keys or stays at 1.
        const Color c = Color::LerpUnclamped(colorKeys_[span.from].color, colorKeys_[span.to].color, span.t);
        result.r = c.r;
        result.g = c.g;
        result.b = c.b;
    }
    if (!alphaKeys_.empty()) {
        const Span span = Locate(alphaKeys_, time, mode_);
        const float a0 = alphaKeys_[span.from].alpha;
        // With alpha 1 at time 0 and alpha 0 at time 1, time 0.25 gives 1 + (0 - 1) * 0.25 = 0.75.
        // Equal indices give a0 unchanged.
        result.a = a0 + (alphaKeys_[span.to].alpha - a0) * span.t;
    }
    return result;
}

} // namespace engine

namespace engine {

namespace {

// Reads {"time": t, <valueName>: v} into the key, reading the value with `readValue`.
template <typename ReadValue>
void ReadTimedKey(const Json& json, const char* valueName, float& time, ReadContext& ctx,
                  ReadValue readValue) {
    if (!json.is_object()) {
        ctx.Fail(std::string("expected a key {\"time\", \"") + valueName + "\"}, got " + JsonKindName(json));
    }
    // Both members are required, as the key's defaults would otherwise stand in for a forgotten
    // one, such as time 0.
    if (!json.contains("time") || !json.contains(valueName)) {
        ctx.Fail(std::string("a key needs \"time\" and \"") + valueName + "\"");
    }
    for (const auto& [name, item] : json.items()) {
        ContentContext::FieldScope scope(ctx, name);
        if (name == "time") {
            FieldAdapter<float>::Read(time, item, ctx);
        } else if (name == valueName) {
            readValue(item);
        } else {
            ctx.Fail(std::string("unknown key field (expected time, ") + valueName + ")");
        }
    }
}

} // namespace

void FieldAdapter<Gradient>::Read(Gradient& gradient, const Json& json, ReadContext& ctx) {
    if (!json.is_object()) {
        ctx.Fail("expected a gradient {mode, colorKeys, alphaKeys}, got " + JsonKindName(json));
    }
    // The results wait in locals until all members are read, because the alpha fallback below
    // needs to know about both lists, whichever comes first in the JSON.
    GradientMode mode = GradientMode::Blend;
    bool hasColors = false;
    bool hasAlphas = false;
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    for (const auto& [name, item] : json.items()) {
        ContentContext::FieldScope scope(ctx, name);
        if (name == "mode") {
            // The numbers accepted here are the values of the GradientMode enumerators.
            if (item == "Blend" || item == 0) {
                mode = GradientMode::Blend;
            } else if (item == "Fixed" || item == 1) {
                mode = GradientMode::Fixed;
            } else {
                ctx.Fail("expected \"Blend\" or \"Fixed\", got " + item.dump());
            }
        } else if (name == "colorKeys") {
            // A flag rather than a test for an empty list: a list that is present but empty is
            // still passed to the setter, while a missing one leaves the gradient's keys alone.
            hasColors = true;
            const std::size_t count = detail::ReadListSize(item, ctx);
            for (std::size_t i = 0; i < count; ++i) {
                ContentContext::FieldScope index(ctx, i);
                GradientColorKey key;
                ReadTimedKey(item[i], "color", key.time, ctx,
                             [&](const Json& value) { FieldAdapter<Color>::Read(key.color, value, ctx); });
                colors.push_back(key);
            }
        } else if (name == "alphaKeys") {
            hasAlphas = true;
            const std::size_t count = detail::ReadListSize(item, ctx);
            for (std::size_t i = 0; i < count; ++i) {
                ContentContext::FieldScope index(ctx, i);
                GradientAlphaKey key;
                ReadTimedKey(item[i], "alpha", key.time, ctx,
                             [&](const Json& value) { FieldAdapter<float>::Read(key.alpha, value, ctx); });
                alphas.push_back(key);
            }
        } else {
            ctx.Fail("unknown gradient field (expected mode, colorKeys, alphaKeys)");
        }
    }
    // Each colour key supplies an alpha key at its own time: a colour with alpha 0.5 at time 0.3
    // adds alpha 0.5 at 0.3. The order is still the file's; SetAlphaKeys sorts it.
    if (hasColors && !hasAlphas) {
        hasAlphas = true;
        for (const GradientColorKey& key : colors) {
            alphas.emplace_back(key.color.a, key.time);
        }
    }
    // Set even when the JSON has no mode, so an earlier Fixed does not survive a read, unlike keys
    // that are missing.
    gradient.SetMode(mode);
    if (hasColors) {
        gradient.SetColorKeys(std::move(colors));
    }
    if (hasAlphas) {
        gradient.SetAlphaKeys(std::move(alphas));
    }
}

Json FieldAdapter<Gradient>::Write(const Gradient& gradient, WriteContext& ctx) {
    Json out = Json::object();
    out["mode"] = gradient.Mode() == GradientMode::Fixed ? "Fixed" : "Blend";
    Json colors = Json::array();
    for (const GradientColorKey& key : gradient.ColorKeys()) {
        Json item = Json::object();
        item["time"] = FieldAdapter<float>::Write(key.time, ctx);
        item["color"] = FieldAdapter<Color>::Write(key.color, ctx);
        colors.push_back(std::move(item));
    }
    out["colorKeys"] = std::move(colors);
    Json alphas = Json::array();
    for (const GradientAlphaKey& key : gradient.AlphaKeys()) {
        Json item = Json::object();
        item["time"] = FieldAdapter<float>::Write(key.time, ctx);
        item["alpha"] = FieldAdapter<float>::Write(key.alpha, ctx);
        alphas.push_back(std::move(item));
    }
    // Written even when empty. With the member present, reading the result back does not derive
    // alpha keys from the colours.
    out["alphaKeys"] = std::move(alphas);
    return out;
}

} // namespace engine
