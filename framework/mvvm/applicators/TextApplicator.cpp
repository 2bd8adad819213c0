// TextApplicator: the template, subscriptions and sending of values.
#include "framework/mvvm/applicators/TextApplicator.h"

#include "engine/time/Time.h"
#include "framework/mvvm/MemberValueTraits.h"
#include "framework/mvvm/ModelConstraintAttribute.h"
#include "framework/mvvm/applicators/BigNumbersFormatter.h"

#include <algorithm>
#include <cstdint>

using TextApplicatorType = quorvel::MVVM::Runtime::Applicators::TextApplicator;
using TextApplicatorEntryType = quorvel::MVVM::Runtime::Applicators::TextApplicator::Entry;

QV_TYPE(TextApplicatorEntryType, "quorvel.MVVM.Runtime.Applicators.TextApplicator.Entry")
    .Field("property", &Self::property)
    .Field("wildcard", &Self::wildcard)
    .Field("smooth", &Self::smooth)
    .Field("maxDigitsAfterPoint", &Self::maxDigitsAfterPoint);

// These names are the keys of the file form. The formatter, the template and the dynamic text are
// not registered because OnWake builds them.
QV_TYPE(TextApplicatorType, "quorvel.MVVM.Runtime.Applicators.TextApplicator")
    .Base<quorvel::MVVM::Runtime::DataModelApplicator>()
    .ExecutionOrder(quorvel::MVVM::Runtime::DataModelApplicator::EXECUTION_ORDER)
    .Field("_textParts", &Self::_textParts)
    .Field("_text", &Self::_text)
    .Field("_textDuplicate", &Self::_textDuplicate)
    .Field("_lerpSettings", &Self::_lerpSettings)
    .Field("_useBigNumbersFormatter", &Self::_useBigNumbersFormatter);

namespace quorvel::MVVM::Runtime::Applicators {

std::string TextApplicator::Text() const {
    const engine::Text* text = _text.Get();
    return text != nullptr ? text->GetText() : std::string();
}

// Meant for use after OnWake, which installs its own formatter over one set earlier.
void TextApplicator::SetFormatter(std::unique_ptr<NumbersFormatter> formatter) {
    _formatter = std::move(formatter);
    if (IsPlaying() && _dynamicText != nullptr && _formatter != nullptr) {
        // The blocks hold plain pointers to the formatter, and the assignment above destroyed the
        // previous one, so they must be moved to the new one before the next build.
        _dynamicText->SetFormatter(*_formatter);
    }
}

// The index is the entry's position in _textParts. A value set on an entry with a bound member
// lasts only until the next send of the model's values.
void TextApplicator::SetValue(int index, const engine::Boxed& value, bool immediate) {
    if (_dynamicText == nullptr) {
        return;
    }
    _dynamicText->SetBlockValue(index, value, immediate);
    _dynamicText->Update();
}

bool TextApplicator::IsNumberProperty(const DataModelProperty<>* member) {
    if (member == nullptr) {
        return false;
    }
    const ValueType type = member->GetGenericType();
    // Only these exact types count; a member of another type, such as a 16-bit integer, is shown
    // as text and cannot animate.
    return type == ValueType::Of<float>() || type == ValueType::Of<double>() ||
           type == ValueType::Of<std::int32_t>() || type == ValueType::Of<std::int64_t>();
}

void TextApplicator::OnWake() {
    if (!IsPlaying()) {
        return;
    }
    if (_useBigNumbersFormatter) {
        _formatter = std::make_unique<BigNumbersFormatter>();
    } else {
        _formatter = std::make_unique<NumbersFormatter>();
    }
    // Must be read before the first build, because CopyOutput overwrites the component's text and
    // the wildcards are then gone.
    _defaultText = Text();
    std::vector<DynamicText::TextBlockDefenition> definitions;
    definitions.reserve(_textParts.size());
    // One definition is added per entry, even without a member, so that definition i stays matched
    // to _textParts[i]. Whether an entry is a number is settled here and is not looked at again on
    // later bindings.
    for (const Entry& entry : _textParts) {
        const std::string& wildcard = entry.wildcard.empty() ? _defaultText : entry.wildcard;
        if (IsNumberProperty(entry.property.Member())) {
            definitions.push_back({wildcard, true, entry.maxDigitsAfterPoint, entry.smooth});
        } else {
            definitions.push_back({wildcard, false, 0, false});
        }
    }
    // Keeps references to _lerpSettings and *_formatter, so the formatter has to exist by now.
    // Both are declared before _dynamicText and are therefore destroyed after it. If the
    // constructor throws, _dynamicText stays null and the methods that use it return early.
    _dynamicText = std::make_unique<DynamicText>(_defaultText, definitions, _lerpSettings, *_formatter);
    _dynamicText->Changed().Add(this, &TextApplicator::CopyOutput);
}

void TextApplicator::CopyOutput() {
    // Dereferenced without a test because Changed is raised only after a build has filled the
    // output.
    const std::string& output = *_dynamicText->Output();
    if (engine::Text* text = _text.Get()) {
        text->SetText(output);
    }
    if (engine::Text* duplicate = _textDuplicate.Get()) {
        duplicate->SetText(output);
    }
}

void TextApplicator::OnEnable() {
    // Set before AfterModelBinded, which returns early while the flag is false.
    _enabled = true;
    FindBinder();
    if (IsPlaying()) {
        AfterModelBinded();
    }
}

void TextApplicator::OnDisable() {
    FindBinder();
    if (IsPlaying()) {
        // Only the subscriptions are dropped; the components keep the last text written to them.
        BeforeModelBinded();
    }
    _enabled = false;
}

void TextApplicator::GetUsedMembers(MemberReferences& references) {
    for (Entry& entry : _textParts) {
        if (entry.property.HasReference()) {
            references.push_back(std::make_unique<DataModel::DefualtReference>(entry.property));
        }
    }
}

void TextApplicator::BeforeModelBinded() {
    Unsubscribe();
}

void TextApplicator::Unsubscribe() {
    for (DataModelProperty<>* member : _subscribed) {
        member->VoidValueChanged().Remove(this, &TextApplicator::OnMemberChanged);
    }
    _subscribed.clear();
}

void TextApplicator::AfterModelBinded() {
    // A disabled applicator subscribes when it is enabled, so a binding meanwhile must not.
    if (!_enabled) {
        return;
    }
    // Enabling and binding can each arrive here while subscriptions exist, so they are cleared
    // before members are added again.
    Unsubscribe();
    for (Entry& entry : _textParts) {
        if (DataModelProperty<>* member = entry.property.Member()) {
            member->VoidValueChanged().Add(this, &TextApplicator::OnMemberChanged);
            _subscribed.push_back(member);
        }
    }
    SendValuesToDynamicText();
}

// The change callback does not say which member changed, so every entry with a member is sent
// again. An entry without one keeps the value it last had.
void TextApplicator::SendValuesToDynamicText() {
    if (_dynamicText == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < _textParts.size(); ++i) {
        if (DataModelProperty<>* member = _textParts[i].property.Member()) {
            // Not immediate, so smooth numbers animate from what they show now; on first enabling
            // they count up from 0.
            _dynamicText->SetBlockValue(static_cast<int>(i), member->ObjectValue(), false);
        }
    }
    // Called once after the loop, so three entries cost one rebuild and one copy to the
    // components, not three.
    _dynamicText->Update();
}

void TextApplicator::OnUpdate() {
    if (_dynamicText != nullptr && IsPlaying()) {
        // Moves smooth numbers on by one frame; the text is rebuilt and copied only if a shown
        // number changed. With ignoreTimescale the animation does not follow the game's time
        // scale.
        _dynamicText->Update(_lerpSettings.ignoreTimescale ? engine::Time::UnscaledDeltaTime()
                                                           : engine::Time::DeltaTime());
    }
}

} // namespace quorvel::MVVM::Runtime::Applicators
