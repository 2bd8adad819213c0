// Element kinds by name, with the built-in ones.
#include "engine/uitk/ElementTypes.h"

#include "engine/uitk/Button.h"
#include "engine/uitk/CollapsibleSection.h"
#include "engine/uitk/Dropdown.h"
#include "engine/uitk/Label.h"
#include "engine/uitk/ListView.h"
#include "engine/uitk/RepeatButton.h"
#include "engine/uitk/ScrollView.h"
#include "engine/uitk/Toggle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>

namespace engine::uitk {

namespace {

// A function-local static is built on first use, so Register also works from the static
// initializers of other source files, whatever their order. std::less<> lets Find search with a
// string_view without making a string.
std::map<std::string, ElementKind, std::less<>>& Kinds() {
    static std::map<std::string, ElementKind, std::less<>> kinds;
    return kinds;
}

// Local to a function for the same reason as the map: registration may lock it during static
// initialization.
std::mutex& KindsMutex() {
    static std::mutex mutex;
    return mutex;
}

bool ReadBool(const Json& value, ReadContext& ctx) {
    if (!value.is_boolean()) {
        ctx.Fail("expected true or false, got " + JsonKindName(value));
    }
    return value.get<bool>();
}

// Reals are accepted when they have no fraction: 3.0 gives 3, while 3.5, 1e300 and an unsigned
// 9223372036854775808 fail.
std::int64_t ReadInteger(const Json& value, ReadContext& ctx) {
    // A whole number within 64 bits: converting a larger real (1e300) would be undefined, and an unsigned
    // one beyond the signed range would wrap.
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    // Signed integers pass at once, unsigned ones must not exceed INT64_MAX, and reals must be
    // whole and in range. The upper bound is exclusive because 2^63 itself does not fit. NaN fails
    // the trunc comparison, as it equals nothing, and infinity fails the range.
    const bool whole = value.is_number_integer()
                           ? !value.is_number_unsigned() ||
                                 value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX)
                           : value.is_number_float() &&
                                 std::trunc(value.get<double>()) == value.get<double>() &&
                                 value.get<double>() >= -kLimit && value.get<double>() < kLimit;
    // Checked before `whole`, which is also false for values that are not numbers, so that a text
    // or a list gets the message naming its kind.
    if (!value.is_number()) {
        ctx.Fail("expected an integer, got " + JsonKindName(value));
    }
    if (!whole) {
        ctx.Fail("expected an integer within 64 bits, got " + value.dump());
    }
    return value.is_number_float() ? static_cast<std::int64_t>(value.get<double>())
                                   : value.get<std::int64_t>();
}

// Takes integers as well as reals, so 20 and 20.5 are both valid; the value is narrowed to float.
float ReadNumber(const Json& value, ReadContext& ctx) {
    if (!value.is_number()) {
        ctx.Fail("expected a number, got " + JsonKindName(value));
    }
    return value.get<float>();
}

// A kind without extra keys: its attribute function refuses each key, which ElementDecl::Read then
// reports as unknown.
template <class T> ElementKind Plain(std::string name) {
    return {std::move(name), [] { return std::make_unique<T>(); },
            [](Element&, std::string_view, const Json&, ReadContext&) { return false; }};
}

// Runs during static initialization, so the built-in kinds can be used in templates without a
// setup call. Each attribute function returns false for a key it does not know and true once it
// has applied the value.
const bool registered = [] {
    ElementTypes::Register(Plain<Element>("Element"));
    ElementTypes::Register(Plain<Label>("Label"));
    ElementTypes::Register(Plain<Button>("Button"));
    ElementTypes::Register(Plain<ScrollView>("ScrollView"));
    ElementTypes::Register({"RepeatButton", [] { return std::make_unique<RepeatButton>(); },
                            [](Element& e, std::string_view key, const Json& value, ReadContext& ctx) {
                                // The cast is unchecked: an attribute function may only be given
                                // an element made by the same kind's `make`, as ElementDecl's Read
                                // and Instantiate do. The other kinds below depend on this too.
                                auto& button = static_cast<RepeatButton&>(e);
                                if (key == "delay") {
                                    button.SetDelay(ReadInteger(value, ctx));
                                } else if (key == "interval") {
                                    button.SetInterval(ReadInteger(value, ctx));
                                } else {
                                    return false;
                                }
                                return true;
                            }});
    ElementTypes::Register({"Toggle", [] { return std::make_unique<Toggle>(); },
                            [](Element& e, std::string_view key, const Json& value, ReadContext& ctx) {
                                if (key != "value") {
                                    return false;
                                }
                                // Set without notifying, since this is the declared starting value
                                // and not a change made by the user.
                                static_cast<Toggle&>(e).SetValueWithoutNotify(ReadBool(value, ctx));
                                return true;
                            }});
    ElementTypes::Register({"Dropdown", [] { return std::make_unique<Dropdown>(); },
                            [](Element& e, std::string_view key, const Json& value, ReadContext& ctx) {
                                auto& dropdown = static_cast<Dropdown&>(e);
                                if (key == "choices") {
                                    if (!value.is_array()) {
                                        ctx.Fail("expected a list of text, got " + JsonKindName(value));
                                    }
                                    // Collected in full before SetChoices, so a bad entry fails
                                    // without leaving the dropdown with half a list. Unlike
                                    // ReadText, a null entry is an error here.
                                    std::vector<std::string> choices;
                                    for (std::size_t i = 0; i < value.size(); ++i) {
                                        const ContentContext::FieldScope item(ctx, i);
                                        if (!value[i].is_string()) {
                                            ctx.Fail("expected a text, got " + JsonKindName(value[i]));
                                        }
                                        choices.push_back(value[i].get<std::string>());
                                    }
                                    dropdown.SetChoices(std::move(choices));
                                } else if (key == "index") {
                                    // Clamped while still 64 bits wide, so the cast cannot wrap:
                                    // -5 becomes -1 and 5000000000 becomes 2147483647. The index
                                    // is not compared with the number of choices here.
                                    dropdown.SetIndexWithoutNotify(static_cast<std::int32_t>(
                                        std::clamp<std::int64_t>(ReadInteger(value, ctx), -1, INT32_MAX)));
                                } else {
                                    return false;
                                }
                                return true;
                            }});
    ElementTypes::Register({"CollapsibleSection", [] { return std::make_unique<CollapsibleSection>(); },
                            [](Element& e, std::string_view key, const Json& value, ReadContext& ctx) {
                                if (key != "open") {
                                    return false;
                                }
                                // Also runs on the throwaway element in ElementDecl::Read, so a
                                // setter called from an attribute function must work on an element
                                // that is in no panel.
                                static_cast<CollapsibleSection&>(e).SetOpen(ReadBool(value, ctx));
                                return true;
                            }});
    ElementTypes::Register({"ListView", [] { return std::make_unique<ListView>(); },
                            [](Element& e, std::string_view key, const Json& value, ReadContext& ctx) {
                                auto& list = static_cast<ListView&>(e);
                                if (key == "itemHeight") {
                                    // Zero and negative heights pass through ReadNumber unchanged;
                                    // only the JSON kind is checked here.
                                    list.SetFixedItemHeight(ReadNumber(value, ctx));
                                } else if (key == "estimatedItemHeight") {
                                    list.SetEstimatedItemHeight(ReadNumber(value, ctx));
                                } else {
                                    return false;
                                }
                                return true;
                            }});
    return true;
}();

} // namespace

// Registering a name again replaces the earlier kind, built-in ones included. Trees already made
// keep their elements; later lookups get the new kind.
void ElementTypes::Register(ElementKind kind) {
    const std::lock_guard lock(KindsMutex());
    // Copied first because the same call below moves the whole kind, name included, into the map.
    std::string name = kind.name;
    Kinds().insert_or_assign(std::move(name), std::move(kind));
}

// The pointer stays valid after the lock is released, because std::map does not move its nodes and
// nothing here erases one. The lock covers only the lookup, so kinds should be replaced before
// other threads use them.
const ElementKind* ElementTypes::Find(std::string_view name) {
    const std::lock_guard lock(KindsMutex());
    const auto it = Kinds().find(name);
    return it != Kinds().end() ? &it->second : nullptr;
}

// Returns copies made under the lock, sorted by name because the map is ordered, so the list in
// the unknown-type error comes out alphabetical.
std::vector<std::string> ElementTypes::Names() {
    const std::lock_guard lock(KindsMutex());
    std::vector<std::string> names;
    for (const auto& [name, kind] : Kinds()) {
        names.push_back(name);
    }
    return names;
}

} // namespace engine::uitk
