// EndPanelAnim: the entrance the win and lose panels share, played each time the panel is shown: the
// background darkens while the button slides in from the right, then the button holds its scale while the
// rating slides in from the left, then the panel's last step scales one part. The slide distances are
// authored for a screen 1080 pixels wide and scale with the screen's width; the layout is taken from where
// the objects sit the first time the panel is shown, and hiding the panel puts every part back where the
// entrance starts.
//
// The fields both panels author under the same names live here; each panel declares them in its own type
// (with its own fields, in its own order) and names its other parts through PanelParts().
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"
#include "platform/anim/Tween.h"

#include <string_view>

namespace Game::Scripts {

class EndPanelAnim : public engine::Component {
    QV_REFLECT();

public:
    // The entrance runs.
    bool Playing() const { return _panelSeq.IsActive(); }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The parts a panel authors under its own field names.
    struct Parts {
        const engine::Ref<engine::Image>& background;
        std::string_view backgroundField;
        float timeToShowBackground;
        const engine::Ref<engine::GameObject>& rate;
        std::string_view rateField;
        // The last step scales this part from the scale it was first found at to `lastEndScale`, or,
        // when that is null, to the same scale (the step then holds the picture for its time). It is
        // checked as a part of its own only when it is not the rating.
        const engine::Ref<engine::GameObject>& last;
        std::string_view lastField;
        const engine::Vector3* lastEndScale;
        float timeToScaleLast;
    };
    virtual Parts PanelParts() const = 0;

    engine::Color _withoutA{0.0f, 0.0f, 0.0f, 0.0f};
    float _alphaBG = 0.5f;

    engine::Ref<engine::GameObject> _button;
    float _xOffsetButton = 400.0f;
    float _timeToShowButton = 1.0f;
    float _timeToScaleButton = 1.0f;
    engine::Vector3 _buttonStartScale{1.0f, 1.0f, 1.0f};

    float _xOffsetRate = 400.0f;
    float _timeToShowRate = 1.0f;

private:
    bool HasParts(const Parts& parts) const;
    void Remember(const Parts& parts);
    void Reset(const Parts& parts);

    engine::Vector3 _lastStartScale;
    engine::Vector3 _buttonEndPos;
    engine::Vector3 _buttonStartPos;
    engine::Vector3 _rateEndPos;
    engine::Vector3 _rateStartPos;

    platform::anim::Sequence _panelSeq;
    bool _wasStart = false;
};

} // namespace Game::Scripts
