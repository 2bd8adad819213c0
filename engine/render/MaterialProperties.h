// Named shader properties: `Shader::PropertyToID` (a property name as a small integer, stable for the
// run) and `MaterialProperties<T>`, the name → value list that materials and property blocks hold for
// colours and floats. In files a property list is an object of names to values:
//   {"_Color": "#FF8000", "_EmissionColor": [0, 0, 0, 1]}
#pragma once

#include "engine/core/Field.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Shader {
public:
    Shader() = delete;

    // The same name always gives the same identifier (within one run); distinct names distinct ones.
    static int PropertyToID(std::string_view name);
    // The name of an identifier; empty for one PropertyToID never handed out.
    static const std::string& PropertyName(int id);
    // The identifier of "_Color", the main colour.
    static int ColorId();
};

template <class T> class MaterialProperties {
public:
    struct Entry {
        int id;
        T value;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // Null when the list has no property of that identifier.
    const T* Find(int id) const {
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
        return it == entries_.end() ? nullptr : &it->value;
    }
    bool Contains(int id) const { return Find(id) != nullptr; }
    // Replaces the value or appends the property.
    void Set(int id, T value) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) {
            entries_.push_back({id, std::move(value)});
        } else {
            it->value = std::move(value);
        }
    }
    bool Remove(int id) {
        return std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }) > 0;
    }
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    std::size_t Count() const { return entries_.size(); }
    // In the order the properties were first set.
    std::span<const Entry> Entries() const { return entries_; }

    friend bool operator==(const MaterialProperties&, const MaterialProperties&) = default;

private:
    std::vector<Entry> entries_;
};

// The file form: an object of property names to values, merged into the list (properties the file does
// not name keep their values).
template <class T> struct FieldAdapter<MaterialProperties<T>> {
    static std::string Describe() { return "an object of property names to " + FieldTypeOf<T>().Describe(); }
    static void Read(MaterialProperties<T>& list, const Json& json, ReadContext& ctx) {
        if (json.is_null()) {
            return;
        }
        if (!json.is_object()) {
            ctx.Fail("expected " + Describe() + ", got " + JsonKindName(json));
        }
        for (const auto& [name, item] : json.items()) {
            ContentContext::FieldScope scope(ctx, name);
            if (name.empty()) {
                ctx.Fail("a property name must not be empty");
            }
            const int id = Shader::PropertyToID(name);
            const T* existing = list.Find(id);
            T value = existing != nullptr ? *existing : T{};
            FieldTypeOf<T>().Read(&value, item, ctx);
            list.Set(id, std::move(value));
        }
    }
    static Json Write(const MaterialProperties<T>& list, WriteContext& ctx) {
        Json out = Json::object();
        for (const auto& entry : list.Entries()) {
            out[Shader::PropertyName(entry.id)] = FieldTypeOf<T>().Write(&entry.value, ctx);
        }
        return out;
    }
};

} // namespace engine
