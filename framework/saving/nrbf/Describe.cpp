// Text form of graphs: a counting pass finds shared objects, a printing pass labels them.
#include "framework/saving/nrbf/Describe.h"

#include <cstdio>
#include <unordered_map>

namespace quorvel::Saving::Nrbf {
namespace {

// Both passes stop at this depth and visit children in the same order, so each object Print looks
// up already has an entry from Count. Raising the limit costs stack, since both passes recurse
// once per level.
constexpr std::size_t kMaxDepth = 2000;

// Quotes and backslashes get a backslash and control bytes become hex, so a newline prints as
// \x0A. Bytes from 0x80 up pass through, which leaves UTF-8 text readable.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Plain char may be signed; without the cast a UTF-8 byte such as 0xC3 would be negative
        // and take the control-byte branch.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else
            out += c;
    }
    return out + "\"";
}

// Serves one run: seen_ and out_ build up across the passes, and Run moves the text out at the
// end.
class Describer {
public:
    std::string Run(const Value& root) {
        Count(root, 0);
        Print(root, 0);
        return std::move(out_);
    }

private:
    struct Seen {
        std::size_t references = 0;
        std::size_t number = 0;
        bool printed = false;
    };

    template <class Visit> static void Children(const Object& object, Visit&& visit) {
        if (object.Kind() == ObjectKind::Class) {
            const auto& owner = static_cast<const ClassObject&>(object);
            for (std::size_t i = 0; i < owner.MemberCount(); ++i)
                visit(owner.ValueAt(i));
        } else if (object.Kind() == ObjectKind::Array) {
            for (const Value& element : static_cast<const ArrayObject&>(object).Elements())
                visit(element);
        }
    }

    void Count(const Value& value, std::size_t depth) {
        const Object* object = value.AsObject();
        if (!object || depth > kMaxDepth)
            return;
        // The reference stays valid while the recursion below inserts more entries, because
        // unordered_map does not move its nodes.
        Seen& seen = seen_[object];
        // The count goes up before the children are visited, so a cycle comes back here, adds one
        // reference and stops.
        if (seen.references++ > 0)
            return;
        // The new entry is already in the map, so numbering starts at 1. Unshared objects use up
        // numbers too: an unshared root is 1, and a shared string under it prints as #2=.
        seen.number = seen_.size();
        Children(*object, [&](const Value& child) { Count(child, depth + 1); });
    }

    void Print(const Value& value, std::size_t depth) {
        if (value.IsNull()) {
            out_ += "null";
            return;
        }
        if (const Primitive* primitive = value.AsPrimitive()) {
            out_ += primitive->ToString();
            return;
        }
        const Object& object = *value.AsObject();
        if (depth > kMaxDepth) {
            out_ += "...";
            return;
        }
        Seen& seen = seen_.at(&object);
        if (seen.printed) {
            out_ += "@" + std::to_string(seen.number);
            return;
        }
        // Set before the members are printed, so an object that holds itself prints as #1=... with
        // @1 inside instead of recursing.
        seen.printed = true;
        if (seen.references > 1)
            out_ += "#" + std::to_string(seen.number) + "=";
        switch (object.Kind()) {
        case ObjectKind::String:
            out_ += Quote(static_cast<const StringObject&>(object).Text());
            return;
        case ObjectKind::Class: {
            const auto& owner = static_cast<const ClassObject&>(object);
            out_ += owner.IsValueType() ? "struct " : "class ";
            out_ += owner.Name();
            if (!owner.IsSystemClass())
                out_ += " (" + owner.Library() + ")";
            // Without recorded member types the text says "untyped" and leaves out the type after
            // each name, as the layout holds just defaults there.
            out_ += owner.HasMemberTypes() ? "{" : " untyped{";
            for (std::size_t i = 0; i < owner.MemberCount(); ++i) {
                if (i)
                    out_ += ", ";
                const MemberInfo& member = owner.MemberAt(i);
                out_ += member.name;
                if (owner.HasMemberTypes())
                    out_ += ": " + member.type.ToString();
                out_ += " = ";
                Print(owner.ValueAt(i), depth + 1);
            }
            out_ += "}";
            return;
        }
        case ObjectKind::Array: {
            const auto& array = static_cast<const ArrayObject&>(object);
            out_ += array.ElementType().ToString() + "[" + std::to_string(array.Size()) + "]";
            if (array.Shape() != BinaryArrayType::Single)
                out_ += " " + ToString(array.Shape());
            if (array.LowerBound() != 0)
                out_ += " from " + std::to_string(array.LowerBound());
            out_ += "{";
            for (std::size_t i = 0; i < array.Size(); ++i) {
                if (i)
                    out_ += ", ";
                Print(array.At(i), depth + 1);
            }
            out_ += "}";
            return;
        }
        }
    }

    std::unordered_map<const Object*, Seen> seen_;
    std::string out_;
};

} // namespace

std::string Describe(const Value& root) {
    return Describer().Run(root);
}

std::string Describe(const Graph& graph) {
    return Describe(graph.Root());
}

} // namespace quorvel::Saving::Nrbf
