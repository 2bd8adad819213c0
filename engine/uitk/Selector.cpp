// Selectors: parsing and right-to-left matching.
#include "engine/uitk/Selector.h"

#include "engine/core/ContentError.h"

#include <algorithm>
#include <cctype>

namespace engine::uitk {

namespace {

// Turns selector text into compounds joined by combinators, and tests elements against them.
// ParseList walks the text once with a single index, shared with its two lambdas, and builds one
// Selector per comma-separated part, adding up its specificity on the way. Bad text ends the whole
// parse with an exception, so no partial list comes back. Matches starts at the rightmost
// compound, which must fit the element itself, and MatchesFrom then climbs the parents for the
// compounds to its left.
bool IsIdentifierChar(char c) {
    // isalnum is undefined for negative values, hence the cast; bytes from 0x80 up are accepted so
    // that UTF-8 names work.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// `position` counts from 0, the message from 1.
[[noreturn]] void Fail(std::string_view text, std::size_t position, std::string_view what) {
    throw ContentError("selector \"" + std::string(text) + "\" at " + std::to_string(position + 1) + ": " +
                       std::string(what));
}

// None stands for an unknown name, which ParseList turns into an error.
PseudoState ParseState(std::string_view name) {
    if (name == "hover") {
        return PseudoState::Hover;
    }
    if (name == "active") {
        return PseudoState::Active;
    }
    if (name == "focus") {
        return PseudoState::Focus;
    }
    if (name == "checked") {
        return PseudoState::Checked;
    }
    if (name == "disabled") {
        return PseudoState::Disabled;
    }
    return PseudoState::None;
}

} // namespace

std::vector<Selector> Selector::ParseList(std::string_view text) {
    std::vector<Selector> out;
    std::size_t i = 0;
    const auto skipSpaces = [&] {
        while (i < text.size() && IsSpace(text[i])) {
            ++i;
        }
    };
    const auto identifier = [&](std::string_view what) {
        const std::size_t start = i;
        while (i < text.size() && IsIdentifierChar(text[i])) {
            ++i;
        }
        if (i == start) {
            Fail(text, start, "expected " + std::string(what));
        }
        return std::string(text.substr(start, i - start));
    };
    while (true) {
        Selector selector;
        const std::size_t begin = i;
        skipSpaces();
        bool expectCompound = true;
        while (i < text.size() && text[i] != ',') {
            // A compound after the first needs a separator before it; this also rejects "*Button",
            // where a type name follows the star directly.
            if (!expectCompound) {
                // Between compounds: spaces (descendant) and/or '>' (child).
                const std::size_t before = i;
                skipSpaces();
                Combinator combinator = Combinator::Descendant;
                if (i < text.size() && text[i] == '>') {
                    combinator = Combinator::Child;
                    ++i;
                    skipSpaces();
                } else if (i == before) {
                    Fail(text, i, "unexpected character '" + std::string(1, text[i]) + "'");
                }
                // Spaces before a comma or the end are no combinator. Leaving without storing one
                // keeps combinators_ exactly one shorter than compounds_, which MatchesFrom relies
                // on when it indexes.
                if (i >= text.size() || text[i] == ',') {
                    if (combinator == Combinator::Child) {
                        Fail(text, i, "expected a selector after '>'");
                    }
                    break;
                }
                selector.combinators_.push_back(combinator);
            }
            Compound compound;
            bool any = false;
            if (text[i] == '*') {
                ++i;
                any = true;
            } else if (IsIdentifierChar(text[i])) {
                compound.type = identifier("a type name");
                // "Button.a.b:hover" ends up with types 1, classes 3 and names 0; '*' adds
                // nothing.
                ++selector.specificity_.types;
                any = true;
            }
            while (i < text.size() && (text[i] == '#' || text[i] == '.' || text[i] == ':')) {
                const char mark = text[i++];
                if (mark == '#') {
                    if (!compound.name.empty()) {
                        Fail(text, i - 1, "an element has only one name");
                    }
                    compound.name = identifier("a name after '#'");
                    ++selector.specificity_.names;
                } else if (mark == '.') {
                    compound.classes.push_back(identifier("a class name after '.'"));
                    ++selector.specificity_.classes;
                } else {
                    // Kept so that the error points at the state's first character, not past its
                    // end.
                    const std::size_t at = i;
                    const std::string state = identifier("a state after ':'");
                    const PseudoState parsed = ParseState(state);
                    if (parsed == PseudoState::None) {
                        Fail(text, at,
                             "unknown state ':" + state + "' (hover, active, focus, checked, disabled)");
                    }
                    compound.states = compound.states | parsed;
                    ++selector.specificity_.classes;
                }
                any = true;
            }
            if (!any) {
                Fail(text, i, "expected a selector");
            }
            selector.compounds_.push_back(std::move(compound));
            expectCompound = false;
        }
        if (selector.compounds_.empty()) {
            Fail(text, i, "empty selector");
        }
        // The slice starts right after the previous comma, so " .b" from ".a, .b" is trimmed to
        // ".b".
        std::string_view own = text.substr(begin, i - begin);
        while (!own.empty() && IsSpace(own.front())) {
            own.remove_prefix(1);
        }
        while (!own.empty() && IsSpace(own.back())) {
            own.remove_suffix(1);
        }
        selector.text_ = std::string(own);
        out.push_back(std::move(selector));
        if (i >= text.size()) {
            break;
        }
        // Another selector must follow: after a trailing comma the next round finds no compound
        // and fails as empty.
        ++i; // ','
    }
    return out;
}

bool Selector::MatchesCompound(const Compound& compound, const Element& element) {
    if (!compound.type.empty() && element.TypeName() != compound.type) {
        return false;
    }
    if (!compound.name.empty() && element.Name() != compound.name) {
        return false;
    }
    for (const std::string& name : compound.classes) {
        if (!element.HasClass(name)) {
            return false;
        }
    }
    return HasAll(element.PseudoStates(), compound.states);
}

// Compounds left of `index` are tried by recursion. With a descendant combinator a failure further
// left moves on to the next ancestor: for ".a > .b .c", a nearest .b without an .a parent doesn't
// end the search, as a higher .b may have one.
bool Selector::MatchesFrom(std::size_t index, const Element& element) const {
    if (!MatchesCompound(compounds_[index], element)) {
        return false;
    }
    if (index == 0) {
        return true;
    }
    const Combinator combinator = combinators_[index - 1];
    for (const Element* up = element.Parent(); up != nullptr; up = up->Parent()) {
        if (MatchesFrom(index - 1, *up)) {
            return true;
        }
        // A child combinator has just the direct parent to try.
        if (combinator == Combinator::Child) {
            return false;
        }
    }
    return false;
}

bool Selector::Matches(const Element& element) const {
    // A default-constructed Selector has no compounds; without this test size() - 1 would wrap
    // around.
    return !compounds_.empty() && MatchesFrom(compounds_.size() - 1, element);
}

} // namespace engine::uitk
