// The ease functions, their names and the default ease.
#include "platform/anim/Ease.h"

#include "engine/core/Errors.h"
#include "engine/core/TypeRegistry.h"

#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

// Turns linear progress into eased progress and translates eases to and from their names. Evaluate
// settles both ends itself and passes what lies between to Eval, which works in double and picks
// the formula, with helpers for the power and bounce families. An ease's numeric value is also its
// index in kNames, which EaseName and TryParseEase both rely on. The default ease is one variable
// shared by the whole process.
QV_ENUM(platform::anim::Ease, "platform.anim.Ease")
    .Value("Linear", Self::Linear)
    .Value("InSine", Self::InSine)
    .Value("OutSine", Self::OutSine)
    .Value("InOutSine", Self::InOutSine)
    .Value("InQuad", Self::InQuad)
    .Value("OutQuad", Self::OutQuad)
    .Value("InOutQuad", Self::InOutQuad)
    .Value("InCubic", Self::InCubic)
    .Value("OutCubic", Self::OutCubic)
    .Value("InOutCubic", Self::InOutCubic)
    .Value("InQuart", Self::InQuart)
    .Value("OutQuart", Self::OutQuart)
    .Value("InOutQuart", Self::InOutQuart)
    .Value("InQuint", Self::InQuint)
    .Value("OutQuint", Self::OutQuint)
    .Value("InOutQuint", Self::InOutQuint)
    .Value("InExpo", Self::InExpo)
    .Value("OutExpo", Self::OutExpo)
    .Value("InOutExpo", Self::InOutExpo)
    .Value("InCirc", Self::InCirc)
    .Value("OutCirc", Self::OutCirc)
    .Value("InOutCirc", Self::InOutCirc)
    .Value("InElastic", Self::InElastic)
    .Value("OutElastic", Self::OutElastic)
    .Value("InOutElastic", Self::InOutElastic)
    .Value("InBack", Self::InBack)
    .Value("OutBack", Self::OutBack)
    .Value("InOutBack", Self::InOutBack)
    .Value("InBounce", Self::InBounce)
    .Value("OutBounce", Self::OutBounce)
    .Value("InOutBounce", Self::InOutBounce);

namespace platform::anim {

namespace {

// Must follow the declaration order of Ease, since the position is the enum value. A missing entry
// would still compile and leave an empty name at the end.
constexpr std::array<std::string_view, EaseCount> kNames = {
    "Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic",  "OutElastic",  "InOutElastic", "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce",  "InOutBounce",
};

constexpr double kPi = std::numbers::pi;
// The overshoot of the back eases (about 10 %).
constexpr double kBack = 1.70158;
// About 2.595. Each half of the in-out form is scaled down by two, so it needs a larger constant
// to keep a visible overshoot.
constexpr double kBackInOut = kBack * 1.525;

Ease defaultEase = Ease::OutQuad;

// Four parabolas of equal steepness, each shifted to its own lowest point. They meet at height 1:
// at t = 1 / d the first gives 7.5625 / 7.5625 = 1, and the second gives 0.25 + 0.75 = 1. For t =
// 0.5 the second arc applies and gives 0.015625 + 0.75 = 0.765625.
double OutBounce(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) {
        return n * t * t;
    }
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// x to a small whole power by multiplication: std::pow takes it as a real power, a library call that
// costs more than the rest of a tween's update.
double IntPow(double x, int p) {
    double result = 1.0;
    for (int i = 0; i < p; ++i) {
        result *= x;
    }
    return result;
}

// In, out and in-out of a power ease.
double InPow(double t, int p) {
    return IntPow(t, p);
}
// The in form turned about the centre: for p = 2 and t = 0.25 it gives 1 - 0.75 * 0.75 = 0.4375.
double OutPow(double t, int p) {
    return 1.0 - IntPow(1.0 - t, p);
}
double InOutPow(double t, int p) {
    // The factor 2^(p - 1) makes the first half reach exactly 0.5 at t = 0.5, where the second
    // half takes over. For p = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 /
    // 2 = 0.875.
    return t < 0.5 ? IntPow(2.0, p - 1) * IntPow(t, p) : 1.0 - IntPow(-2.0 * t + 2.0, p) / 2.0;
}

// Expects t strictly between 0 and 1, as Evaluate guarantees. Some formulas miss the ends or have
// no real value outside that range.
double Eval(Ease ease, double t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0 - std::cos(t * kPi / 2.0);
    case Ease::OutSine:
        return std::sin(t * kPi / 2.0);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1.0) / 2.0;
    case Ease::InQuad:
        return InPow(t, 2);
    case Ease::OutQuad:
        return OutPow(t, 2);
    case Ease::InOutQuad:
        return InOutPow(t, 2);
    case Ease::InCubic:
        return InPow(t, 3);
    case Ease::OutCubic:
        return OutPow(t, 3);
    case Ease::InOutCubic:
        return InOutPow(t, 3);
    case Ease::InQuart:
        return InPow(t, 4);
    case Ease::OutQuart:
        return OutPow(t, 4);
    case Ease::InOutQuart:
        return InOutPow(t, 4);
    case Ease::InQuint:
        return InPow(t, 5);
    case Ease::OutQuint:
        return OutPow(t, 5);
    case Ease::InOutQuint:
        return InOutPow(t, 5);
    case Ease::InExpo:
        // At t = 0 this would give 2^-10, about 0.001, instead of 0; Evaluate's fixed ends hide
        // that.
        return std::pow(2.0, 10.0 * t - 10.0);
    case Ease::OutExpo:
        return 1.0 - std::pow(2.0, -10.0 * t);
    case Ease::InOutExpo:
        return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0 : (2.0 - std::pow(2.0, -20.0 * t + 10.0)) / 2.0;
    case Ease::InCirc:
        // The root stays real only while t is at most 1.
        return 1.0 - std::sqrt(1.0 - t * t);
    case Ease::OutCirc:
        return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
    case Ease::InOutCirc:
        return t < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0
                       : (std::sqrt(1.0 - std::pow(-2.0 * t + 2.0, 2)) + 1.0) / 2.0;
    case Ease::InElastic:
        // A sine wave with a period of 0.3 in t, under an envelope that doubles every 0.1. At t =
        // 1 the sine is -1, so the result is 1.
        return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((t * 10.0 - 10.75) * (2.0 * kPi / 3.0));
    case Ease::OutElastic:
        return std::pow(2.0, -10.0 * t) * std::sin((t * 10.0 - 0.75) * (2.0 * kPi / 3.0)) + 1.0;
    case Ease::InOutElastic: {
        // Gives the wave a period of 0.225 in t. At t = 0.5 the sine is -1 and both branches give
        // 0.5, so the halves join.
        const double c = 2.0 * kPi / 4.5;
        return t < 0.5 ? -(std::pow(2.0, 20.0 * t - 10.0) * std::sin((20.0 * t - 11.125) * c)) / 2.0
                       : std::pow(2.0, -20.0 * t + 10.0) * std::sin((20.0 * t - 11.125) * c) / 2.0 + 1.0;
    }
    case Ease::InBack:
        // Negative until t reaches about 0.63, which is the pull backwards: t = 0.5 gives about
        // -0.088.
        return (kBack + 1.0) * t * t * t - kBack * t * t;
    case Ease::OutBack:
        return 1.0 + (kBack + 1.0) * std::pow(t - 1.0, 3) + kBack * std::pow(t - 1.0, 2);
    case Ease::InOutBack:
        return t < 0.5 ? (std::pow(2.0 * t, 2) * ((kBackInOut + 1.0) * 2.0 * t - kBackInOut)) / 2.0
                       : (std::pow(2.0 * t - 2.0, 2) * ((kBackInOut + 1.0) * (t * 2.0 - 2.0) + kBackInOut) +
                          2.0) /
                             2.0;
    case Ease::InBounce:
        return 1.0 - OutBounce(1.0 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        // Each half stretches its part of t to 0..1 and halves the result. For t = 0.75 that is (1
        // + OutBounce(0.5)) / 2 = 0.8828125.
        return t < 0.5 ? (1.0 - OutBounce(1.0 - 2.0 * t)) / 2.0 : (1.0 + OutBounce(2.0 * t - 1.0)) / 2.0;
    }
    // Reached only by a value that matches no enumerator; it then behaves as Linear.
    return t;
}

std::string Normalised(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        if (c == '-' || c == '_' || c == ' ') {
            continue;
        }
        // The cast to unsigned char is needed because std::tolower is undefined for negative char
        // values other than EOF.
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

} // namespace

// The first test is written as a negation so that NaN also gives 0 rather than spreading into the
// animated value.
float Evaluate(Ease ease, float t) {
    // The ends are exact whatever the formula's rounding: a finished tween lands on its end value.
    if (!(t > 0.0f)) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    return static_cast<float>(Eval(ease, t));
}

std::string_view EaseName(Ease ease) {
    const auto index = static_cast<std::size_t>(ease);
    return index < kNames.size() ? kNames[index] : std::string_view("Unknown");
}

// Both sides are normalised, so "In-Out_Quad" and "InOutQuad" both compare as "inoutquad". On
// failure out keeps its old value. Text made only of separators becomes empty and matches nothing,
// as no entry in the table is empty.
bool TryParseEase(std::string_view name, Ease& out) {
    const std::string wanted = Normalised(name);
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (Normalised(kNames[i]) == wanted) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

Ease ParseEase(std::string_view name) {
    // Only a placeholder: it is returned solely after TryParseEase has overwritten it.
    Ease ease = Ease::Linear;
    if (!TryParseEase(name, ease)) {
        throw engine::ArgumentException(
            "There is no ease named \"" + std::string(name) +
                "\" (expected a name such as Linear, InSine, OutQuad or InOutBack).",
            "name");
    }
    return ease;
}

Ease DefaultEase() {
    return defaultEase;
}

void SetDefaultEase(Ease ease) {
    defaultEase = ease;
}

} // namespace platform::anim
