// Easing: the framework's ease functions (in, out and in-out variants of the classic easing equations,
// single precision) and the numbered preset table through which authored data names them. The table's
// order and names are part of the data format: index 0 is Easing.Linear, then each nested class's In, Out
// and InOut in declaration order (Bounce: In, Out, InOut), 31 entries in all.
#pragma once

#include "framework/tweening/Ease.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quorvel::Tweening::Runtime {

class Easing {
public:
    Easing() = delete;

    static float Linear(float k);

    class Quadratic {
    public:
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
        // A quadratic Bezier from 0 to 1 with control value c (two arguments: not a preset).
        static float Bezier(float k, float c);
    };
    class Cubic {
    public:
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    class Quartic {
    public:
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    class Quintic {
    public:
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    class Sinusoidal {
    public:
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    class Exponential {
    public:
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    class Circular {
    public:
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    // No guards at the ends for InOut: it misses 0 and 1 by about 0.00049.
    class Elastic {
    public:
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    class Back {
    public:
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);

    private:
        static constexpr float s = 1.70158f;
        static constexpr float s2 = 2.5949095f; // s * 1.525
    };
    class Bounce {
    public:
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };

    // The preset table and its display names ("Quadratic.In"), same order. Built on first use and by the
    // start-up step; every build gives the same table.
    static const std::vector<Ease::Function>& EasingFuncs();
    static const std::vector<std::string>& EasingFuncsNames();
    static std::size_t PresetCount() { return EasingFuncs().size(); }
    // Rebuilds the table (the start-up step after the code modules are loaded).
    static void FillAllEasingFunctions();
    // The preset index of a plain function, or -1 when it is not in the table.
    static int PresetIndexOf(Ease::Function function);
};

} // namespace quorvel::Tweening::Runtime
