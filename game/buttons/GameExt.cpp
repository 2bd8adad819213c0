/*
 * Turns integers into short display text, switches objects on or off, and maps a value's position
 * in a range to 0 … 1. The functions are independent of each other and keep no state, so they can
 * be called in any order. The text conversion works on decimal characters instead of dividing,
 * which is why it cuts digits and never rounds.
 */
#include "game/buttons/GameExt.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

#include <array>

namespace Game::Scripts {

std::string GameExt::GetShortMoneyType(std::int32_t count) {
    std::string digits = std::to_string(count);
    const std::size_t n = digits.size();
    // Which characters come before the point, and the suffix after the one digit behind it.
    struct Shape {
        std::size_t whole;
        const char* suffix;
    };
    // Indexed by the character count. 987654 has six characters, so the entry is {3, "k"} and the
    // result is "987.6k".
    static constexpr std::array<Shape, 11> kShapes{{{0, ""},
                                                    {1, ""},
                                                    {2, ""},
                                                    {3, ""},
                                                    {1, "k"},
                                                    {2, "k"},
                                                    {3, "k"},
                                                    {1, "m"},
                                                    {2, "m"},
                                                    {3, "m"},
                                                    {1, "g"}}};
    // This also guards the table index: -1234567890 has eleven characters, one past the last
    // entry.
    if (n == 0 || n >= kShapes.size()) {
        return "max";
    }
    const Shape shape = kShapes[n];
    if (n <= 3) {
        return digits;
    }
    // At least four characters remain here and whole is at most 3, so the digit after the point
    // always exists.
    return digits.substr(0, shape.whole) + "." + digits[shape.whole] + shape.suffix;
}

void GameExt::SetActive(engine::GameObject* object) {
    if (object != nullptr) {
        object->SetActive(true);
    }
}

void GameExt::SetInactive(engine::GameObject* object) {
    if (object != nullptr) {
        object->SetActive(false);
    }
}

float GameExt::GetNormalizedBetween(float target, float min, float max) {
    // Avoids dividing by zero when the range is empty.
    if (min == max) {
        return 0.0f;
    }
    // A reversed range works too: target 2 between 10 and 0 gives -8 / -10 = 0.8.
    return engine::Mathf::Clamp01((target - min) / (max - min));
}

float GameExt::GetNormalizedBetween(int target, int min, int max) {
    if (min == max) {
        return 0.0f;
    }
    // The differences in double: target - min overflows an int for far-apart values.
    const double t = (static_cast<double>(target) - min) / (static_cast<double>(max) - min);
    // Narrowed to float only after the division: 5 between 0 and 20 gives 0.25.
    return engine::Mathf::Clamp01(static_cast<float>(t));
}

} // namespace Game::Scripts
