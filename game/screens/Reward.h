// Reward: a flying reward text over the race (a template that RewardUI clones). It pops up from nothing,
// rises and sways, fades out and destroys its object after 1.25 s.
//
// Template form:
//
//     {"name": "Reward", "components": [
//         {"$type": "engine.Text", "$id": "text", ...},
//         {"$type": "Game.Scripts.Reward", "$id": "reward", "_textElement": {"id": "text"},
//          "_textString": "+", "_textScale": 1}]}
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

#include <string>

namespace Game::Scripts {

class Reward final : public engine::Component {
    QV_REFLECT();

public:
    // Seconds of the text's life: the rise (0.75 s) and the sink (0.5 s).
    static constexpr float LIFE_TIME = 1.25f;

    // Shows `_textString` followed by the value and starts the flight.
    void DoAnimation(const std::string& value);

    float TextScale() const { return _textScale; }
    void SetTextScale(float scale) { _textScale = scale; }
    const std::string& TextString() const { return _textString; }
    void SetTextString(std::string text) { _textString = std::move(text); }
    engine::Text* TextElement() const { return _textElement.Get(); }
    void SetTextElement(engine::Text* text) { _textElement = text; }

private:
    float _textScale = 1.0f;
    std::string _textString;
    engine::Ref<engine::Text> _textElement;
};

} // namespace Game::Scripts
