// Colour gradient over a parameter (normally 0 … 1): colour keys and alpha keys, blended separately,
// linearly between keys or held fixed, with the end keys' values outside their range.
#pragma once

#include "engine/core/Field.h"
#include "engine/math/Color.h"

#include <span>
#include <string>
#include <vector>

namespace engine {

struct GradientColorKey {
    Color color;
    float time = 0.0f;

    constexpr GradientColorKey() = default;
    constexpr GradientColorKey(Color color_, float time_) : color(color_), time(time_) {}

    friend bool operator==(const GradientColorKey& a, const GradientColorKey& b) {
        return a.color.Equals(b.color) && a.time == b.time;
    }
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;

    constexpr GradientAlphaKey() = default;
    constexpr GradientAlphaKey(float alpha_, float time_) : alpha(alpha_), time(time_) {}

    friend bool operator==(const GradientAlphaKey&, const GradientAlphaKey&) = default;
};

enum class GradientMode {
    // Linear interpolation between the two keys around the time.
    Blend = 0,
    // No interpolation: each key's value covers the stretch from the key before it up to this key.
    Fixed = 1,
};

// A value type. Keys are kept sorted by time (a stable sort, so keys at equal times keep their order).
class Gradient {
public:
    // White and opaque: colour keys white at 0 and 1, alpha keys 1 at 0 and 1.
    Gradient();
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    // The colour at a time. Without colour keys the colour is white, without alpha keys the alpha is 1.
    Color Evaluate(float time) const;

    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    std::span<const GradientColorKey> ColorKeys() const { return colorKeys_; }
    void SetColorKeys(std::vector<GradientColorKey> keys);
    std::span<const GradientAlphaKey> AlphaKeys() const { return alphaKeys_; }
    void SetAlphaKeys(std::vector<GradientAlphaKey> keys);

    GradientMode Mode() const { return mode_; }
    void SetMode(GradientMode mode) { mode_ = mode; }

    friend bool operator==(const Gradient&, const Gradient&) = default;

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
    GradientMode mode_ = GradientMode::Blend;
};

// The file form of a gradient field (see CONTENT-FORMAT.md):
//   {"mode": "Blend" | "Fixed",
//    "colorKeys": [{"time": 0, "color": "#FF0000"}, ...],
//    "alphaKeys": [{"time": 0, "alpha": 1}, ...]}
// Every member is optional: a missing mode is Blend, missing colour keys keep the field's keys, and
// missing alpha keys are taken from the alpha of the colour keys (or kept when those are missing too).
template <> struct FieldAdapter<Gradient> {
    static std::string Describe() { return "a gradient {mode, colorKeys, alphaKeys}"; }
    static void Read(Gradient& gradient, const Json& json, ReadContext& ctx);
    static Json Write(const Gradient& gradient, WriteContext& ctx);
};

} // namespace engine
