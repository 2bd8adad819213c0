// GameExt: the game's small shared helpers: the short money text every money display shows, activation
// shorthands and a clamped normalisation.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
}

namespace Game::Scripts {

struct GameExt {
    GameExt() = delete;

    // 7 → "7", 1999 → "1.9k", 12345 → "12.3k", 1234567 → "1.2m", 2147483647 → "2.1g"; digits are cut,
    // never rounded, the minus sign counts as a digit position (-1234 → "-1.2k"), and anything longer
    // than ten characters reads "max".
    static std::string GetShortMoneyType(std::int32_t count);

    // Null objects are ignored.
    static void SetActive(engine::GameObject* object);
    static void SetInactive(engine::GameObject* object);

    // 0 when min equals max, else (target - min) / (max - min) clamped to 0 … 1.
    static float GetNormalizedBetween(float target, float min, float max);
    static float GetNormalizedBetween(int target, int min, int max);
};

} // namespace Game::Scripts
