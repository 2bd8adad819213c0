// TextApplicator: fills model values into the wildcards of the text component's authored text. Number
// members can animate towards each new value and print through a NumbersFormatter (or, optionally, the
// K/M/B BigNumbersFormatter); other members show their text form. The template is read once, when the
// component is created.
//
// File form: {"$type": "quorvel.MVVM.Runtime.Applicators.TextApplicator", "_text": {"id": "5"},
//     "_textParts": [{"property": "data/M.asset.json#Money", "wildcard": "{money}", "smooth": true,
//                     "maxDigitsAfterPoint": 0}],
//     "_lerpSettings": {"smoothTime": 0.5}, "_useBigNumbersFormatter": true}
#pragma once

#include "engine/core/Boxed.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/DataModelProperty.h"
#include "framework/mvvm/Property.h"
#include "framework/mvvm/applicators/DynamicText.h"
#include "framework/mvvm/applicators/NumbersFormatter.h"
#include "framework/mvvm/binding/DataModelApplicator.h"

#include <memory>
#include <string>
#include <vector>

namespace quorvel::MVVM::Runtime::Applicators {

class TextApplicator : public DataModelApplicator {
    QV_REFLECT();

public:
    struct Entry {
        QV_REFLECT();

    public:
        Property<> property;
        // The part of the template the value replaces; empty: the whole template.
        std::string wildcard;
        // Number members animate towards new values.
        bool smooth = false;
        int maxDigitsAfterPoint = 0;
    };

    // Authoring in code (before the component wakes).
    std::vector<Entry>& TextParts() { return _textParts; }
    void SetTextComponent(engine::Text* text) { _text = text; }
    void SetTextDuplicate(engine::Text* text) { _textDuplicate = text; }
    LerpSettings& GetLerpSettings() { return _lerpSettings; }
    void SetUseBigNumbersFormatter(bool use) { _useBigNumbersFormatter = use; }

    // The text component's current text.
    std::string Text() const;
    const NumbersFormatter* Formatter() const { return _formatter.get(); }
    void SetFormatter(std::unique_ptr<NumbersFormatter> formatter);
    // Null when the template was refused.
    DynamicText* GetDynamicText() const { return _dynamicText.get(); }

    // Sets one block's value and rebuilds.
    void SetValue(const engine::Boxed& value) { SetValue(0, value, true); }
    void SetValue(int index, const engine::Boxed& value, bool immediate);

    // A property member holding a float, double, 32-bit or 64-bit integer.
    static bool IsNumberProperty(const DataModelProperty<>* member);

    void GetUsedMembers(MemberReferences& references) override;
    void BeforeModelBinded() override;
    void AfterModelBinded() override;

    // Builds the dynamic text from the template (a missing wildcard is an engine::ArgumentException,
    // after which the applicator shows nothing).
    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void OnMemberChanged() { SendValuesToDynamicText(); }
    void SendValuesToDynamicText();
    void CopyOutput();
    void Unsubscribe();

    std::vector<Entry> _textParts;
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::Text> _textDuplicate;
    LerpSettings _lerpSettings;
    bool _useBigNumbersFormatter = false;

    std::unique_ptr<NumbersFormatter> _formatter;
    std::string _defaultText;
    std::unique_ptr<DynamicText> _dynamicText;
    // The members subscribed to, so unsubscribing reaches them even after the handles were re-pointed.
    std::vector<DataModelProperty<>*> _subscribed;
    bool _enabled = false;
};

} // namespace quorvel::MVVM::Runtime::Applicators
