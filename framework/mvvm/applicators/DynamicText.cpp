// DynamicText: splitting the template, setting blocks, number animation and building.
#include "framework/mvvm/applicators/DynamicText.h"

#include "engine/core/Errors.h"
#include "engine/core/Format.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/mvvm/applicators/CollectionPool.h"
#include "framework/mvvm/applicators/IDynamicTextStringSelector.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace quorvel::MVVM::Runtime::Applicators {

// ---- Lerper

void DynamicText::Lerper::SetTarget(double value) {
    // Starts from the number currently held, so a new target set in mid-animation carries on from
    // there without a jump.
    _start = _current;
    _target = value;
    _elapsedTime = 0.0f;
    Advance(0.0f);
    // Without smoothing there is nothing to animate, so the target is taken at once.
    if (!_smooth || _lerpSettings->smoothTime <= 0.0f) {
        _current = value;
    }
}

bool DynamicText::Lerper::Advance(float delta) {
    const float duration = Duration();
    if (_elapsedTime >= duration) {
        return false;
    }
    _elapsedTime += delta;
    const float smoothTime = _lerpSettings->smoothTime;
    float t = 0.0f;
    // The zero test keeps the division valid; when the condition fails, t stays 0.
    if (_smooth && smoothTime != 0.0f && _elapsedTime / smoothTime >= 0.0f) {
        t = std::min(_elapsedTime / smoothTime, 1.0f);
    }
    // An ease curve that overshoots is cut off here, so the number stays between start and target.
    // From 100 to 200 with an eased value of 0.4, x is 140.
    const float eased = std::clamp(_lerpSettings->smoothEase.Evaluate(t), 0.0f, 1.0f);
    const double x = _start + (_target - _start) * static_cast<double>(eased);
    // One unit of the last shown digit: a smaller move cannot change the text.
    const float step =
        _maxDigitsAfterPoint == 0 ? 1.0f : std::pow(0.1f, static_cast<float>(_maxDigitsAfterPoint));
    // Skipped moves are not lost, because x comes from the start and the elapsed time, not from
    // the last value. With no decimals the step is 1: from 100, an x of 100.6 is held back and
    // 101.2 is applied. The frame that reaches the duration is exempt, so the last small move
    // still lands.
    if (std::fabs(x - _current) <= static_cast<double>(step) && _elapsedTime < duration) {
        return false;
    }
    _current = x;
    return true;
}

void DynamicText::Lerper::CompleteLerp() {
    // Moving the elapsed time to the end as well makes later Advance calls return false.
    _current = _target;
    _elapsedTime = Duration();
}

double DynamicText::Lerper::Lerp(double a, double b, double t) {
    return a + (b - a) * std::clamp(t, 0.0, 1.0);
}

// ---- TextBlock

std::string DynamicText::TextBlock::Value() const {
    // Having a lerper is what makes a block a number; it is formatted on each call, so a changed
    // formatter shows at the next build.
    if (_lerper != nullptr) {
        return _formatter->Format(_lerper->Current(), _lerper->MaxDigitsAfterPoint());
    }
    return _value;
}

void DynamicText::TextBlock::SetValue(std::string text, bool immediate) {
    if (!_isDynamic) {
        throw engine::NotSupportedException("A static text block has no value to set.");
    }
    if (_lerper == nullptr) {
        _value = std::move(text);
        return;
    }
    double number = 0.0;
    // Number blocks also receive text and parse it back; a failed parse throws before the current
    // target is touched.
    if (!engine::TryParse(text, number)) {
        throw engine::FormatException("The input string '" + text + "' was not in a correct format.");
    }
    _lerper->SetTarget(number);
    if (immediate) {
        _lerper->CompleteLerp();
    }
}

// ---- DynamicText

DynamicText::DynamicText(std::string_view textTemplate, std::span<const TextBlockDefenition> definitions,
                         const LerpSettings& settings, const NumbersFormatter& formatter)
    : _textBlocks(CollectionPool<std::vector<TextBlock>>::Take()),
      _dynamicBlockToIndex(CollectionPool<std::unordered_map<int, int>>::Take()) {
    // (position, wildcard length, definition index)
    using Note = std::tuple<std::size_t, std::size_t, int>;
    std::unique_ptr<std::vector<Note>> notes = CollectionPool<std::vector<Note>>::Take();
    try {
        for (std::size_t i = 0; i < definitions.size(); ++i) {
            const std::string& wildcard = definitions[i].wildcart;
            // Finds the first occurrence only; a later repeat of the same wildcard stays in the
            // text as literal characters.
            const std::size_t position = textTemplate.find(wildcard);
            if (position == std::string_view::npos) {
                throw engine::ArgumentException("Wildcart " + wildcard + " not defined");
            }
            notes->emplace_back(position, wildcard.size(), static_cast<int>(i));
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so the pooled containers are
        // handed back here.
        CollectionPool<std::vector<Note>>::Return(std::move(notes));
        CollectionPool<std::vector<TextBlock>>::Return(std::move(_textBlocks));
        CollectionPool<std::unordered_map<int, int>>::Return(std::move(_dynamicBlockToIndex));
        throw;
    }
    // Definitions may come in any order, but the template is cut from left to right.
    std::stable_sort(notes->begin(), notes->end(),
                     [](const Note& a, const Note& b) { return std::get<0>(a) < std::get<0>(b); });

    // Marks the first character not yet put in a block. For "Lv {0}/{1}" the blocks are "Lv ",
    // dynamic, "/" and dynamic, so definition 0 maps to block 1 and definition 1 to block 3.
    // Adjacent wildcards get no empty static block between them.
    std::size_t start = 0;
    for (const auto& [position, length, index] : *notes) {
        if (position > start) {
            _textBlocks->push_back(
                TextBlock::Static(std::string(textTemplate.substr(start, position - start))));
        }
        const TextBlockDefenition& definition = definitions[static_cast<std::size_t>(index)];
        if (definition.isNumber) {
            _textBlocks->push_back(TextBlock::DynamicNumber(
                std::make_unique<Lerper>(settings, definition.digitsAfterPoint, definition.smooth),
                &formatter));
        } else {
            _textBlocks->push_back(TextBlock::Dynamic());
        }
        (*_dynamicBlockToIndex)[index] = static_cast<int>(_textBlocks->size() - 1);
        start = position + length;
    }
    if (start < textTemplate.size()) {
        _textBlocks->push_back(TextBlock::Static(std::string(textTemplate.substr(start))));
    }
    CollectionPool<std::vector<Note>>::Return(std::move(notes));
}

DynamicText::~DynamicText() {
    // Return clears each container, destroying the blocks, before pooling its storage.
    CollectionPool<std::vector<TextBlock>>::Return(std::move(_textBlocks));
    CollectionPool<std::unordered_map<int, int>>::Return(std::move(_dynamicBlockToIndex));
}

// Objects that choose their own text come first, held by Ref or by shared_ptr; a null one falls
// through to the plain conversion.
std::string DynamicText::TextOf(const engine::Boxed& value) {
    if (const auto* object = value.As<engine::Ref<engine::Object>>()) {
        if (const auto* selector = dynamic_cast<const IDynamicTextStringSelector*>(object->Get())) {
            return selector->GetTextApplicatorString();
        }
    }
    if (const auto* selector = value.As<std::shared_ptr<const IDynamicTextStringSelector>>()) {
        if (*selector != nullptr) {
            return (*selector)->GetTextApplicatorString();
        }
    }
    return value.ToString();
}

void DynamicText::SetBlockValue(int index, const engine::Boxed& value, bool immediate) {
    // The index is the definition's place in the constructor's list, not the block's place in the
    // text. Only the block changes here; the output waits for Update.
    auto found = _dynamicBlockToIndex->find(index);
    if (found == _dynamicBlockToIndex->end()) {
        throw engine::KeyNotFoundException("The given key '" + std::to_string(index) +
                                           "' was not present in the dictionary.");
    }
    (*_textBlocks)[static_cast<std::size_t>(found->second)].SetValue(TextOf(value), immediate);
}

void DynamicText::SetBlocksValues(std::span<const engine::Boxed> values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        SetBlockValue(static_cast<int>(i), values[i], false);
    }
    if (static_cast<int>(values.size()) != DynamicBlockCount()) {
        throw engine::ArgumentException("DynamicText initialized with " +
                                        std::to_string(DynamicBlockCount()) +
                                        " dynamic blocks, but updated with " + std::to_string(values.size()));
    }
    // One rebuild and one notification cover the whole batch.
    Update();
}

void DynamicText::SetFormatter(const NumbersFormatter& formatter) {
    // Blocks keep a pointer, so the formatter must outlive its use here. The output is not rebuilt
    // until the next Update.
    for (TextBlock& block : *_textBlocks) {
        if (block.IsNumber()) {
            block.SetFormatter(&formatter);
        }
    }
}

void DynamicText::Update() {
    _stringBuilder.clear();
    for (const TextBlock& block : *_textBlocks) {
        _stringBuilder += block.Value();
    }
    // The output is set before the notification, so listeners can read the finished text.
    _output = _stringBuilder;
    _changed.Invoke();
}

void DynamicText::Update(float deltaTime) {
    bool changed = false;
    for (TextBlock& block : *_textBlocks) {
        if (Lerper* lerper = block.NumberLerper()) {
            // Advance stands left of the ||, so every lerper moves on even after an earlier one
            // has reported a change.
            changed = lerper->Advance(deltaTime) || changed;
        }
    }
    // Frames that leave all numbers as they were cost no rebuild and notify nobody.
    if (changed) {
        Update();
    }
}

} // namespace quorvel::MVVM::Runtime::Applicators
