// The ease functions and the preset table. Arithmetic is single precision throughout; the transcendental
// functions are evaluated in double and rounded once to float, which gives the correctly rounded
// single-precision values the formulas are defined with.
#include "framework/tweening/Easing.h"

#include "engine/app/Startup.h"

#include <cmath>

namespace quorvel::Tweening::Runtime {

namespace {

// Computes the easing curves and keeps the single table that ties a preset index to a function and
// a name. The curves are stateless and take progress k, meant to run from 0 to 1, without clamping
// it. Fill writes both columns in step into the table owned by TheTable, and the accessors and
// PresetIndexOf read from there. The table is built on first access, then refilled in place by the
// start-up step.
constexpr float Pi = 3.1415927f;
constexpr float TwoPi = 6.2831855f;

float Cos(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}
float Sin(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
float Pow2(float x) {
    return static_cast<float>(std::exp2(static_cast<double>(x)));
}
float Sqrt(float x) {
    return std::sqrt(x);
}

struct Table {
    std::vector<Ease::Function> funcs;
    std::vector<std::string> names;
};

// Clearing first makes a second run replace the entries; without it the start-up step could leave
// 62 instead of 31. Refilling invalidates iterators and element pointers into the vectors, but not
// references to the vectors themselves.
void Fill(Table& table) {
    table.funcs.clear();
    table.names.clear();
    auto add = [&](const char* name, Ease::Function function) {
        table.names.emplace_back(name);
        table.funcs.push_back(function);
    };
    // The position of a call is the preset's index: Linear is 0, Quadratic.In 1, Cubic.In 4.
    // Inserting or reordering lines would silently change what stored indices select, so new
    // presets belong at the end.
    add("Easing.Linear", &Easing::Linear);
    add("Quadratic.In", &Easing::Quadratic::In);
    add("Quadratic.Out", &Easing::Quadratic::Out);
    add("Quadratic.InOut", &Easing::Quadratic::InOut);
    add("Cubic.In", &Easing::Cubic::In);
    add("Cubic.Out", &Easing::Cubic::Out);
    add("Cubic.InOut", &Easing::Cubic::InOut);
    add("Quartic.In", &Easing::Quartic::In);
    add("Quartic.Out", &Easing::Quartic::Out);
    add("Quartic.InOut", &Easing::Quartic::InOut);
    add("Quintic.In", &Easing::Quintic::In);
    add("Quintic.Out", &Easing::Quintic::Out);
    add("Quintic.InOut", &Easing::Quintic::InOut);
    add("Sinusoidal.In", &Easing::Sinusoidal::In);
    add("Sinusoidal.Out", &Easing::Sinusoidal::Out);
    add("Sinusoidal.InOut", &Easing::Sinusoidal::InOut);
    add("Exponential.In", &Easing::Exponential::In);
    add("Exponential.Out", &Easing::Exponential::Out);
    add("Exponential.InOut", &Easing::Exponential::InOut);
    add("Circular.In", &Easing::Circular::In);
    add("Circular.Out", &Easing::Circular::Out);
    add("Circular.InOut", &Easing::Circular::InOut);
    add("Elastic.In", &Easing::Elastic::In);
    add("Elastic.Out", &Easing::Elastic::Out);
    add("Elastic.InOut", &Easing::Elastic::InOut);
    add("Back.In", &Easing::Back::In);
    add("Back.Out", &Easing::Back::Out);
    add("Back.InOut", &Easing::Back::InOut);
    add("Bounce.In", &Easing::Bounce::In);
    add("Bounce.Out", &Easing::Bounce::Out);
    add("Bounce.InOut", &Easing::Bounce::InOut);
}

// The local static is filled during its first use, so a lookup made before the start-up step
// already finds a complete table.
Table& TheTable() {
    static Table table = [] {
        Table made;
        Fill(made);
        return made;
    }();
    return table;
}

} // namespace

float Easing::Linear(float k) {
    return k;
}

float Easing::Quadratic::In(float k) {
    return k * k;
}
float Easing::Quadratic::Out(float k) {
    return (2.0f - k) * k;
}
float Easing::Quadratic::InOut(float k) {
    // m runs from 0 to 2 and the halves meet at 0.5 when m is 1. For example, k = 0.25 gives 0.125
    // and k = 0.75 gives 0.875.
    const float m = 2.0f * k;
    if (m < 1.0f) {
        return 0.5f * m * m;
    }
    return -0.5f * ((m - 1.0f) * (m - 3.0f) - 1.0f);
}
float Easing::Quadratic::Bezier(float k, float c) {
    // The end points 0 and 1 are built in, leaving k squared plus the control term. With c = 0.5
    // the sum reduces to k, a straight line.
    return k * k + (1.0f - k) * (2.0f * c * k);
}

float Easing::Cubic::In(float k) {
    return k * k * k;
}
float Easing::Cubic::Out(float k) {
    // j runs from -1 to 0, so its cube is negative and adding 1 lifts the curve to end at 1: k =
    // 0.5 gives 0.875.
    const float j = k - 1.0f;
    return j * j * j + 1.0f;
}
float Easing::Cubic::InOut(float k) {
    const float m = 2.0f * k;
    if (m < 1.0f) {
        return 0.5f * m * m * m;
    }
    const float j = m - 2.0f;
    return 0.5f * (j * j * j + 2.0f);
}

float Easing::Quartic::In(float k) {
    return k * k * k * k;
}
float Easing::Quartic::Out(float k) {
    const float j = k - 1.0f;
    // An even power of j is positive, so it is subtracted from 1 here, where the cubic and quintic
    // versions add: k = 0.5 gives 0.9375.
    return 1.0f - j * j * j * j;
}
float Easing::Quartic::InOut(float k) {
    const float m = 2.0f * k;
    if (m < 1.0f) {
        return 0.5f * m * m * m * m;
    }
    const float j = m - 2.0f;
    return -0.5f * (j * j * j * j - 2.0f);
}

float Easing::Quintic::In(float k) {
    return k * k * k * k * k;
}
float Easing::Quintic::Out(float k) {
    const float j = k - 1.0f;
    return j * j * j * j * j + 1.0f;
}
float Easing::Quintic::InOut(float k) {
    const float m = 2.0f * k;
    if (m < 1.0f) {
        return 0.5f * m * m * m * m * m;
    }
    const float j = m - 2.0f;
    return 0.5f * (j * j * j * j * j + 2.0f);
}

float Easing::Sinusoidal::In(float k) {
    return 1.0f - Cos(k * Pi * 0.5f);
}
float Easing::Sinusoidal::Out(float k) {
    return Sin(k * Pi * 0.5f);
}
float Easing::Sinusoidal::InOut(float k) {
    return 0.5f * (1.0f - Cos(Pi * k));
}

float Easing::Exponential::In(float k) {
    // The formula alone would start at 2^-10, about 0.00098, so exactly 0 is special-cased. The
    // other end needs no guard, since the exponent is 0 at k = 1.
    return k == 0.0f ? 0.0f : Pow2(10.0f * (k - 1.0f));
}
float Easing::Exponential::Out(float k) {
    return k == 1.0f ? 1.0f : 1.0f - Pow2(-10.0f * k);
}
float Easing::Exponential::InOut(float k) {
    if (k == 0.0f) {
        return 0.0f;
    }
    if (k == 1.0f) {
        return 1.0f;
    }
    // a runs from -1 to 1 and changes sign at the midpoint. k = 0.25 gives 0.5 * 2^-5 = 0.015625,
    // and k = 0.75 gives 0.984375.
    const float a = 2.0f * k - 1.0f;
    if (2.0f * k < 1.0f) {
        return 0.5f * Pow2(10.0f * a);
    }
    return 0.5f * (2.0f - Pow2(-10.0f * a));
}

float Easing::Circular::In(float k) {
    // k must lie within -1 to 1, or the root of a negative number yields NaN. k = 0.6 gives 1 -
    // 0.8 = 0.2.
    return 1.0f - Sqrt(1.0f - k * k);
}
float Easing::Circular::Out(float k) {
    const float j = k - 1.0f;
    return Sqrt(1.0f - j * j);
}
float Easing::Circular::InOut(float k) {
    const float m = 2.0f * k;
    if (m < 1.0f) {
        return -0.5f * (Sqrt(1.0f - m * m) - 1.0f);
    }
    const float j = m - 2.0f;
    return 0.5f * (Sqrt(1.0f - j * j) + 1.0f);
}

float Easing::Elastic::In(float k) {
    if (k == 0.0f) {
        return 0.0f;
    }
    if (k == 1.0f) {
        return 1.0f;
    }
    // A sine of period 0.4, shifted by a quarter period, under a growing exponential. The result
    // leaves the 0 to 1 range: k = 0.8 gives -0.25. Without the guard, k = 0 would return about
    // -0.00098.
    return Pow2(10.0f * (k - 1.0f)) * Sin((k - 1.0f - 0.1f) * -TwoPi / 0.4f);
}
float Easing::Elastic::Out(float k) {
    if (k == 0.0f) {
        return 0.0f;
    }
    if (k == 1.0f) {
        return 1.0f;
    }
    // Here the swing decays around 1, so the overshoot comes early: k = 0.2 gives 1.25.
    return Pow2(-10.0f * k) * Sin((k - 0.1f) * TwoPi / 0.4f) + 1.0f;
}
float Easing::Elastic::InOut(float k) {
    const float a = 2.0f * k - 1.0f;
    // At the midpoint a is 0 and the sine is -1, so both branches reach 0.5 and join without a
    // jump.
    const float w = (a - 0.1f) * TwoPi / 0.4f;
    if (2.0f * k < 1.0f) {
        return -0.5f * Pow2(10.0f * a) * Sin(w);
    }
    return 0.5f * Pow2(-10.0f * a) * Sin(w) + 1.0f;
}

float Easing::Back::In(float k) {
    // Negative until k passes s / (s + 1), about 0.63, which is the pull back before the move: k =
    // 0.5 gives about -0.088.
    return k * k * ((s + 1.0f) * k - s);
}
float Easing::Back::Out(float k) {
    const float j = k - 1.0f;
    return j * j * ((s + 1.0f) * j + s) + 1.0f;
}
float Easing::Back::InOut(float k) {
    const float m = 2.0f * k;
    if (m < 1.0f) {
        // Each half is scaled by 0.5, which would halve the overshoot; the larger s2 makes up for
        // it, so the dip stays near 0.1 as in In.
        return 0.5f * m * m * ((s2 + 1.0f) * m - s2);
    }
    const float j = m - 2.0f;
    return 0.5f * (j * j * ((s2 + 1.0f) * j + s2) + 2.0f);
}

float Easing::Bounce::Out(float k) {
    if (k < 1.0f / 2.75f) {
        return 7.5625f * k * k;
    }
    if (k < 2.0f / 2.75f) {
        const float j = k - 1.5f / 2.75f;
        return 7.5625f * j * j + 0.75f;
    }
    if (k < 2.5f / 2.75f) {
        const float j = k - 2.25f / 2.75f;
        return 7.5625f * j * j + 0.9375f;
    }
    const float j = k - 2.625f / 2.75f;
    return 7.5625f * j * j + 0.984375f;
}
float Easing::Bounce::In(float k) {
    return 1.0f - Out(1.0f - k);
}
float Easing::Bounce::InOut(float k) {
    if (k < 0.5f) {
        // Mirrored Out in the first half, plain Out in the second, both at half height. Out(0.5)
        // is 0.765625, so k = 0.25 gives about 0.117 and k = 0.75 about 0.883.
        return 0.5f * (1.0f - Out(1.0f - 2.0f * k));
    }
    return 0.5f * Out(2.0f * k - 1.0f) + 0.5f;
}

const std::vector<Ease::Function>& Easing::EasingFuncs() {
    return TheTable().funcs;
}

const std::vector<std::string>& Easing::EasingFuncsNames() {
    return TheTable().names;
}

void Easing::FillAllEasingFunctions() {
    Fill(TheTable());
}

// Compares addresses, not behaviour: a separate function with the same formula as a preset is not
// found, and null also yields -1.
int Easing::PresetIndexOf(Ease::Function function) {
    const std::vector<Ease::Function>& funcs = EasingFuncs();
    for (std::size_t i = 0; i < funcs.size(); ++i) {
        if (funcs[i] == function) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace quorvel::Tweening::Runtime

// Safe to run after the table has been used, because the refill restores the same order and
// indices already held keep their meaning.
QV_STARTUP_STEP(engine::StartupMoment::AfterModulesLoaded, "Tweening.FillAllEasingFunctions",
                &quorvel::Tweening::Runtime::Easing::FillAllEasingFunctions);
