// SaveSerializer: the binary serializer of save files. It writes a save graph (engine::Boxed values, see
// SaveValues.h) as one MS-NRBF stream, record for record as the reference binary formatter writes the
// same graph (breadth first, ids from one counter shared with libraries, full class records the first
// time and ClassWithId after, strings inline, structs inline in their arrays, null runs), and reads such
// streams back, including what other writers put in them: forward and backward member references, null
// runs, libraries anywhere, untyped class records.
//
// Reading is safe against hostile files: it builds only the storable values of SaveValues.h (classes
// only when declared as AdaptableClass types, never a type a file merely names); every length, count and
// nesting depth is checked against the bytes left and the limits before anything is allocated; reference
// cycles are refused. Every fault is a SaveFileError naming the source, the byte offset and the reason.
//
// It works directly between bytes and values (no intermediate record graph), which keeps a save of a
// thousand models within a few milliseconds; the record-graph library (nrbf/) remains the reference its
// output is tested against.
#pragma once

#include "engine/core/Boxed.h"
#include "engine/core/Errors.h"
#include "framework/saving/SerializationBinder.h"
#include "framework/saving/Surrogates.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace quorvel::Saving::Runtime {

// A value that cannot be written (not storable, or too large for the format). The message names the
// value's type and where it sits in the graph.
class SerializationException : public engine::Exception {
public:
    using engine::Exception::Exception;
};

class SaveSerializer {
public:
    struct Limits {
        std::size_t maxDepth = 64;               // inline records inside records, and values inside values
        std::size_t maxArrayElements = 1u << 24; // all array elements of one stream together
    };

    // With the three surrogates of the engine's math types.
    SaveSerializer();
    ~SaveSerializer();
    SaveSerializer(const SaveSerializer&) = delete;
    SaveSerializer& operator=(const SaveSerializer&) = delete;

    void AddSurrogate(std::unique_ptr<SurrogateBase> surrogate);
    const std::vector<std::unique_ptr<SurrogateBase>>& Surrogates() const { return surrogates_; }
    // The surrogate serving a value, or null.
    const SurrogateBase* SurrogateFor(const engine::Boxed& value) const;
    // The surrogate of a type name ("engine.Vector3"), or null.
    const SurrogateBase* SurrogateForType(std::string_view typeName) const;

    // Not owned (binders are data assets that live for the run); null for none.
    void SetBinder(const SerializationBinder* binder) { binder_ = binder; }
    const SerializationBinder* Binder() const { return binder_; }

    const Limits& ReadLimits() const { return limits_; }
    void SetReadLimits(const Limits& limits) { limits_ = limits; }

    // The stream of a graph whose root is an object (text, list, array, surrogate value or storable class).
    // SerializationException for anything that cannot be stored.
    std::vector<std::uint8_t> Serialize(const engine::Boxed& graph) const;

    // The graph of a stream. SaveFileError (naming `source`) for any malformed, unknown or hostile input.
    engine::Boxed Deserialize(std::span<const std::uint8_t> bytes, std::string_view source) const;

private:
    std::vector<std::unique_ptr<SurrogateBase>> surrogates_;
    const SerializationBinder* binder_ = nullptr;
    Limits limits_;
};

} // namespace quorvel::Saving::Runtime
