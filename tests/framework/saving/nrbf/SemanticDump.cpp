// Mirrors the Dumper of the reference programs (tests/framework/saving/mono/Dumper.cs): same numbering of
// shared objects, same value notation.
#include "SemanticDump.h"

#include "framework/saving/nrbf/ShapeBuilder.h"

#include <bit>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quorvel::Saving::Nrbf::Testing {
namespace {

// Turns a value graph into one line of text in which equal text means equal values, kinds and
// sharing. A first pass, Count, numbers the objects and counts the references to them; a second,
// Print, writes the text and uses those counts to mark what is shared. Both passes walk the same
// Children in the same order with the same inline flags, so Print finds a number for each object
// it looks up. Dictionaries and lists are shown by content, which leaves out bookkeeping such as
// versions and spare slots.
bool IsListObject(const ClassObject& object) {
    return object.IsSystemClass() && object.Name().starts_with("System.Collections.Generic.List`1[[");
}

// A struct in a slot typed with its class is written inline and has no identity on the runtime side (each
// read of such a slot is a fresh copy); the same struct in an object slot is boxed and keeps one.
bool IsInline(const Value& value, const MemberType& slot) {
    const ClassObject* object = value.AsClass();
    return object && object->IsValueType() && slot.IsClassSlot();
}

std::string Hex(std::uint64_t value, int digits) {
    char text[24];
    // The digit count is a minimum that pads with zeros, so 0xFC with four digits gives 00FC.
    // Sixteen digits, the most a 64-bit value needs, fit the buffer.
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

// Prefixes numbers with their kind, so an Int32 7 and an Int64 7 differ. Floats are printed as
// bits, which keeps what decimal text could blur: 3.25f is f32:40500000 and -0.0f is f32:80000000,
// unlike 0.0f. The last branch takes what remains and needs a bits field, so a new kind wants its
// own branch before it.
std::string Scalar(const Primitive& primitive) {
    return std::visit(
        [](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>)
                return value ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::uint8_t>)
                return "u8:" + std::to_string(value);
            else if constexpr (std::is_same_v<T, std::int8_t>)
                return "i8:" + std::to_string(value);
            else if constexpr (std::is_same_v<T, char16_t>)
                return "char:" + Hex(value, 4);
            else if constexpr (std::is_same_v<T, std::int16_t>)
                return "i16:" + std::to_string(value);
            else if constexpr (std::is_same_v<T, std::uint16_t>)
                return "u16:" + std::to_string(value);
            else if constexpr (std::is_same_v<T, std::int32_t>)
                return "i32:" + std::to_string(value);
            else if constexpr (std::is_same_v<T, std::uint32_t>)
                return "u32:" + std::to_string(value);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return "i64:" + std::to_string(value);
            else if constexpr (std::is_same_v<T, std::uint64_t>)
                return "u64:" + std::to_string(value);
            else if constexpr (std::is_same_v<T, float>)
                return "f32:" + Hex(std::bit_cast<std::uint32_t>(value), 8);
            else if constexpr (std::is_same_v<T, double>)
                return "f64:" + Hex(std::bit_cast<std::uint64_t>(value), 16);
            else if constexpr (std::is_same_v<T, Decimal>)
                return "dec:" + value.text;
            else if constexpr (std::is_same_v<T, TimeSpan>)
                return "ts:" + std::to_string(value.ticks);
            else
                return "dt:" + std::to_string(value.bits);
        },
        primitive.Raw());
}

// UTF-8 to UTF-16 units, escaped as the reference program escapes them.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::uint32_t code = lead;
        std::size_t length = 1;
        if (lead >= 0xF0) {
            code = lead & 0x07;
            length = 4;
        } else if (lead >= 0xE0) {
            code = lead & 0x0F;
            length = 3;
        } else if (lead >= 0xC0) {
            code = lead & 0x1F;
            length = 2;
        }
        // The bound on the text size keeps a sequence cut off at the end from reading past it; the
        // index then passes the size and the loop stops.
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        std::vector<std::uint32_t> units;
        // Codes above FFFF become a surrogate pair, because runtime strings are made of 16-bit
        // units: U+1F600 gives D83D and DE00, written as two escapes.
        if (code >= 0x10000) {
            units = {0xD800 + ((code - 0x10000) >> 10), 0xDC00 + ((code - 0x10000) & 0x3FF)};
        } else
            units = {code};
        for (std::uint32_t unit : units) {
            if (unit == '"' || unit == '\\') {
                out += '\\';
                out += static_cast<char>(unit);
            } else if (unit < 0x20 || unit > 0x7E)
                out += "\\u" + Hex(unit, 4);
            else
                out += static_cast<char>(unit);
        }
    }
    return out + "\"";
}

class Dumper {
public:
    // Good for one call per Dumper: the counts and the printed set stay filled, and the text is
    // moved out. Counting must finish before printing, since the first mention of an object
    // already has to show whether another follows.
    std::string Run(const Value& root) {
        Count(root, false);
        Print(root, false);
        return std::move(out_);
    }

private:
    struct Child {
        std::string label; // dictionary key (quoted) or member name, empty for items
        Value value;
        // True when the value is a struct stored within its slot, which therefore gets no number
        // and cannot be referred to again.
        bool isInline;
    };

    // Gives the children in dump order, used by both passes. Dictionaries are tested before plain
    // classes because they are class objects too and would otherwise show their internal members.
    static std::vector<Child> Children(const Value& value) {
        std::vector<Child> children;
        const MemberType object = MemberType::ForObject();
        if (const ArrayObject* array = value.AsArray()) {
            for (const Value& item : array->Elements())
                children.push_back({{}, item, IsInline(item, array->ElementType())});
        } else if (IsDictionary(value)) {
            for (auto& entry : ReadDictionary(value))
                children.push_back({Quote(entry.key) + ": ", entry.value, IsInline(entry.value, object)});
        } else if (const ClassObject* owner = value.AsClass()) {
            if (IsListObject(*owner)) {
                // The slot type of list items is declared by the backing array, so it decides
                // whether struct items are inline or boxed.
                const MemberType& slot = owner->Get("_items").AsArray()->ElementType();
                for (const Value& item : ReadListItems(value))
                    children.push_back({{}, item, IsInline(item, slot)});
            } else {
                for (std::size_t i = 0; i < owner->MemberCount(); ++i) {
                    // A class record without member types gives no slot type to go by, so its
                    // members are treated as object slots and a struct there counts as boxed.
                    const MemberType& slot = owner->HasMemberTypes() ? owner->MemberAt(i).type : object;
                    children.push_back({owner->MemberAt(i).name + "=", owner->ValueAt(i),
                                        IsInline(owner->ValueAt(i), slot)});
                }
            }
        }
        return children;
    }

    // Strings are left out, so they get no number and print in full at each use; the dump does not
    // show whether two equal strings are one object.
    static bool IsComposite(const Value& value) { return value.AsClass() || value.AsArray(); }

    void Count(const Value& value, bool isInline) {
        if (!IsComposite(value))
            return;
        const Object* object = value.AsObject();
        // An object is registered before its children are visited, so a cycle comes back to a
        // known object and ends there. Inline structs skip the registration but are still walked,
        // since they may hold shared objects.
        if (!isInline) {
            auto found = seen_.find(object);
            if (found != seen_.end()) {
                ++found->second.second;
                return;
            }
            // Stores the number and the reference count. Numbers start at 1 in order of first
            // visit.
            seen_.emplace(object, std::make_pair(seen_.size() + 1, std::size_t{1}));
        }
        for (const Child& child : Children(value))
            Count(child.value, child.isInline);
    }

    void Print(const Value& value, bool isInline) {
        if (value.IsNull()) {
            out_ += "null";
            return;
        }
        if (const Primitive* primitive = value.AsPrimitive()) {
            out_ += Scalar(*primitive);
            return;
        }
        if (const StringObject* text = value.AsString()) {
            out_ += Quote(text->Text());
            return;
        }
        const Object* object = value.AsObject();
        if (!isInline) {
            const auto& [number, references] = seen_.at(object);
            // Inserting before the children are printed makes a cycle end in a back reference. A
            // root array holding the same Int32 array {5} twice prints [#2=[i32:5], @2]: the root
            // took number 1, which is not shown because it is referred to once.
            if (!printed_.insert(object).second) {
                out_ += "@" + std::to_string(number);
                return;
            }
            if (references > 1)
                out_ += "#" + std::to_string(number) + "=";
        }
        std::string close = "]";
        if (const ClassObject* owner = value.AsClass()) {
            if (IsDictionary(value)) {
                out_ += "Dict{";
                close = "}";
            } else if (IsListObject(*owner))
                out_ += "List[";
            else {
                out_ += owner->Name() + "{";
                close = "}";
            }
        } else
            out_ += "[";
        bool first = true;
        for (const Child& child : Children(value)) {
            if (!first)
                out_ += ", ";
            first = false;
            out_ += child.label;
            Print(child.value, child.isInline);
        }
        out_ += close;
    }

    std::unordered_map<const Object*, std::pair<std::size_t, std::size_t>> seen_;
    std::unordered_set<const Object*> printed_;
    std::string out_;
};

} // namespace

std::string SemanticDump(const Value& root) {
    return Dumper().Run(root);
}

} // namespace quorvel::Saving::Nrbf::Testing
