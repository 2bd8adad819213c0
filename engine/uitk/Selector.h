// Selectors of style rules: which elements a rule applies to.
//
//   Button            the kind's type name            *          any element
//   #TabsContainer    the element's name              .hidden    a class name
//   :hover :active :focus :checked :disabled           interaction states
//   .a.b#n:hover      all of them on one element (a compound)
//   .a .b             .b somewhere below .a           .a > .b    .b directly below .a
//   .a, .b            either (a list)
//
// Specificity decides between rules: names count most, then classes and states, then type names; equal
// specificity goes to the rule written later.
#pragma once

#include "engine/uitk/Element.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::uitk {

struct Specificity {
    std::int32_t names = 0;
    std::int32_t classes = 0;
    std::int32_t types = 0;

    friend auto operator<=>(const Specificity&, const Specificity&) = default;
};

class Selector {
public:
    // Throws ContentError naming the selector and the position for bad text.
    static std::vector<Selector> ParseList(std::string_view text);

    bool Matches(const Element& element) const;
    Specificity GetSpecificity() const { return specificity_; }
    const std::string& Text() const { return text_; }

private:
    struct Compound {
        std::string type; // empty: any
        std::string name; // empty: any
        std::vector<std::string> classes;
        PseudoState states = PseudoState::None;
    };
    enum class Combinator : std::uint8_t { Descendant, Child };

    static bool MatchesCompound(const Compound& compound, const Element& element);
    bool MatchesFrom(std::size_t index, const Element& element) const;

    std::vector<Compound> compounds_;     // left to right
    std::vector<Combinator> combinators_; // combinators_[i] joins compounds_[i] and compounds_[i + 1]
    Specificity specificity_;
    std::string text_;
};

} // namespace engine::uitk
