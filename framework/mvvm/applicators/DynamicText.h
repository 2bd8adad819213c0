// DynamicText: an authored text template cut into blocks at its wildcards: static text between them,
// text blocks that show a value's text, and number blocks that animate towards each new value and print
// it with a formatter. The output is rebuilt only when a value was set or an animated number moved by
// more than one unit of its last shown digit.
#pragma once

#include "engine/core/Boxed.h"
#include "engine/core/CallbackList.h"
#include "framework/mvvm/applicators/NumbersFormatter.h"
#include "framework/mvvm/binding/DataModelApplicator.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvel::MVVM::Runtime::Applicators {

class DynamicText {
public:
    using LerpSettings = DataModelApplicator::LerpSettings;

    // One entry's wildcard and how its value is shown.
    struct TextBlockDefenition {
        std::string wildcart;
        bool isNumber = false;
        int digitsAfterPoint = 0;
        bool smooth = false;
    };

    // The animated value of a number block.
    class Lerper {
    public:
        // `settings` must outlive the lerper (the owning applicator's).
        Lerper(const LerpSettings& settings, int maxDigitsAfterPoint, bool smooth)
            : _lerpSettings(&settings), _maxDigitsAfterPoint(maxDigitsAfterPoint), _smooth(smooth) {}

        double Current() const { return _current; }
        double Target() const { return _target; }
        int MaxDigitsAfterPoint() const { return _maxDigitsAfterPoint; }
        // smoothTime when smooth, else 0.
        float Duration() const { return _smooth ? _lerpSettings->smoothTime : 0.0f; }

        // Starts a new animation from the current value (at once when not smooth).
        void SetTarget(double value);
        // Advances the animation; true when the shown value changed.
        bool Advance(float delta);
        void CompleteLerp();
        static double Lerp(double a, double b, double t);

    private:
        const LerpSettings* _lerpSettings;
        double _start = 0.0;
        double _target = 0.0;
        double _current = 0.0;
        float _elapsedTime = 0.0f;
        int _maxDigitsAfterPoint;
        bool _smooth;
    };

    class TextBlock {
    public:
        static TextBlock Static(std::string text) {
            return TextBlock(std::move(text), false, nullptr, nullptr);
        }
        static TextBlock Dynamic() { return TextBlock({}, true, nullptr, nullptr); }
        static TextBlock DynamicNumber(std::unique_ptr<Lerper> lerper, const NumbersFormatter* formatter) {
            return TextBlock({}, true, std::move(lerper), formatter);
        }

        bool IsDynamic() const { return _isDynamic; }
        bool IsNumber() const { return _lerper != nullptr; }
        Lerper* NumberLerper() const { return _lerper.get(); }
        const NumbersFormatter* Formatter() const { return _formatter; }
        void SetFormatter(const NumbersFormatter* formatter) { _formatter = formatter; }
        // The text it shows.
        std::string Value() const;
        // A static block refuses (engine::NotSupportedException); a number block parses the text.
        void SetValue(std::string text, bool immediate);

    private:
        TextBlock(std::string value, bool dynamic, std::unique_ptr<Lerper> lerper,
                  const NumbersFormatter* formatter)
            : _value(std::move(value)), _isDynamic(dynamic), _lerper(std::move(lerper)),
              _formatter(formatter) {}

        std::string _value;
        bool _isDynamic;
        std::unique_ptr<Lerper> _lerper;
        const NumbersFormatter* _formatter;
    };

    // Cuts the template; a wildcard missing from it is an engine::ArgumentException
    // "Wildcart <wildcard> not defined". The formatter and settings must outlive the text.
    DynamicText(std::string_view textTemplate, std::span<const TextBlockDefenition> definitions,
                const LerpSettings& settings, const NumbersFormatter& formatter);
    ~DynamicText();
    DynamicText(const DynamicText&) = delete;
    DynamicText& operator=(const DynamicText&) = delete;

    // The block of the definition with that index takes the value (the text is not rebuilt). An index
    // without block is an engine::KeyNotFoundException; a value whose text is not a number, for a number
    // block, an engine::FormatException.
    void SetBlockValue(int index, const engine::Boxed& value, bool immediate);
    // Sets blocks 0, 1, … (not immediate), then builds; the wrong count is an
    // engine::ArgumentException after the values were set.
    void SetBlocksValues(std::span<const engine::Boxed> values);
    void SetFormatter(const NumbersFormatter& formatter);

    // Builds the output and raises Changed.
    void Update();
    // Advances every number; builds once when one of them changed.
    void Update(float deltaTime);

    // None before the first build.
    const std::optional<std::string>& Output() const { return _output; }
    engine::CallbackList<void()>& Changed() { return _changed; }

    const std::vector<TextBlock>& Blocks() const { return *_textBlocks; }
    int DynamicBlockCount() const { return static_cast<int>(_dynamicBlockToIndex->size()); }

    // The text a value shows: its own display text when it offers one, else its text form.
    static std::string TextOf(const engine::Boxed& value);

private:
    std::unique_ptr<std::vector<TextBlock>> _textBlocks;
    std::unique_ptr<std::unordered_map<int, int>> _dynamicBlockToIndex;
    std::string _stringBuilder;
    std::optional<std::string> _output;
    engine::CallbackList<void()> _changed;
};

} // namespace quorvel::MVVM::Runtime::Applicators
