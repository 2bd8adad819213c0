// Colours: `Color` with float channels (r, g, b, a), normally in [0, 1], and `Color32` with byte
// channels. Hexadecimal text "#RRGGBB" / "#RRGGBBAA" converts both ways.
//
// Equality: Color's `==` is approximate like the vectors' (squared distance of the four channels below
// 9.9999994e-11); `Equals` is exact. Color32 compares bytes exactly.
// Conversions: Color <-> Vector4 and Color <-> Color32 are implicit; to bytes, each channel is clamped
// to [0, 1], scaled by 255 and rounded to nearest (halves to even).
#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct Color32;

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color(Vector4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr operator Vector4() const { return {r, g, b, a}; }
    // Defined in Color32 below.
    constexpr Color(Color32 c);

    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color Grey() { return Gray(); }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // Channel by index: 0 r, 1 g, 2 b, 3 a (unchecked).
    float& operator[](std::size_t i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    float operator[](std::size_t i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

    // Perceived brightness (weights 0.299, 0.587, 0.114).
    float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float MaxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    static Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    static Color LerpUnclamped(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }

    // Parses "#RRGGBB" (alpha 1) or "#RRGGBBAA", digits in either case; throws engine::FormatException
    // naming the text and what is wrong with it.
    static Color FromHex(std::string_view text);
    static bool TryParseHex(std::string_view text, Color& out);
    // "#RRGGBB", or "#RRGGBBAA" with alpha; upper-case digits unless lowercase is set.
    std::string ToHex(bool withAlpha = false, bool lowercase = false) const;

    // Hue, saturation and value, each in [0, 1].
    static void RGBToHSV(Color rgb, float& h, float& s, float& v);
    static Color HSVToRGB(float h, float s, float v);

    bool Equals(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    // "RGBA(r, g, b, a)" with three decimals.
    std::string ToString() const;

    friend constexpr Color operator+(Color x, Color y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend constexpr Color operator-(Color x, Color y) {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    friend constexpr Color operator*(Color x, Color y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator*(Color x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
    friend constexpr Color operator*(float d, Color x) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
    friend constexpr Color operator/(Color x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
    Color& operator+=(Color o) { return *this = *this + o; }
    Color& operator-=(Color o) { return *this = *this - o; }
    Color& operator*=(Color o) { return *this = *this * o; }
    Color& operator*=(float d) { return *this = *this * d; }
    friend bool operator==(Color x, Color y) { return Vector4(x) == Vector4(y); }
};

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

    // Channel by index: 0 r, 1 g, 2 b, 3 a (unchecked).
    std::uint8_t& operator[](std::size_t i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    std::uint8_t operator[](std::size_t i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

    // Interpolates each channel as a real and truncates back to a byte.
    static Color32 Lerp(Color32 x, Color32 y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    static Color32 LerpUnclamped(Color32 x, Color32 y, float t) {
        return {Channel(x.r, y.r, t), Channel(x.g, y.g, t), Channel(x.b, y.b, t), Channel(x.a, y.a, t)};
    }

    // "RGBA(r, g, b, a)" with the byte values.
    std::string ToString() const;

    friend constexpr bool operator==(Color32 x, Color32 y) = default;

    // A float channel as a byte: clamped to [0, 1], scaled by 255, rounded with halves to even.
    static std::uint8_t ToByte(float channel) {
        return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(channel) * 255.0f));
    }

private:
    static std::uint8_t Channel(std::uint8_t from, std::uint8_t to, float t) {
        const float value =
            static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
        return static_cast<std::uint8_t>(Mathf::Clamp(value, 0.0f, 255.0f));
    }
};

constexpr Color::Color(Color32 c)
    : r(static_cast<float>(c.r) / 255.0f), g(static_cast<float>(c.g) / 255.0f),
      b(static_cast<float>(c.b) / 255.0f), a(static_cast<float>(c.a) / 255.0f) {}

} // namespace engine
