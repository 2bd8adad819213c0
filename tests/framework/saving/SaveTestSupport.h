// Shared pieces of the save tests: the record graph that the reference writer would make of a save value
// (built with the record-graph library, whose writer is checked against the runtime), a value with every
// storable kind, a storable test class, scratch folders and file helpers.
#pragma once

#include "engine/core/Boxed.h"
#include "framework/saving/AdaptableClass.h"
#include "framework/saving/nrbf/Graph.h"
#include "support/ReferenceProgram.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::Saving::Runtime::Testing {

// A storable class of the tests (module quorvel.Saving.Tests): one field of every storable kind.
struct Profile : AdaptableClass {
    QV_REFLECT();

public:
    std::string name = "unset";
    std::int32_t level = -1;
    std::int64_t score = 0;
    float volume = 0.0f;
    double ratio = 0.0;
    bool tutorial = false;
    engine::Vector3 spawn;
    engine::Vector3Int cell;
    engine::Quaternion facing;
    std::vector<std::int32_t> unlocked;
    std::vector<std::string> tags;

    float DefaultVolume() const { return 0.8f; }
};

// The record graph of a save value, member for member as the reference writer lays it out.
void BuildGraph(const engine::Boxed& value, Nrbf::Graph& graph);
std::vector<std::uint8_t> ReferenceBytes(const engine::Boxed& value);

// An entry array holding one value of every storable kind, the awkward ones included (NaN, -0, extremes,
// non-ASCII and empty text, nulls, empty and shared lists, nested entries, member saves, surrogates, a
// storable object).
engine::Boxed EveryKind();

// The text the Mono reference program prints for the same graph (mono/SaveReference.cs, `dump`): values
// by kind and bits (i32:5, f32:3F400000, "text" with \uXXXX escapes of UTF-16 units), arrays [..], lists
// List[..], objects Type{field=..}; composites reached twice marked #n= and then @n.
std::string ReferenceDump(const engine::Boxed& value);

// "0x1F at 12 (expected 0x20)", or empty when equal.
std::string FirstDifference(const std::vector<std::uint8_t>& expected,
                            const std::vector<std::uint8_t>& actual);

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
std::string ReadFile(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchFolder : public ::quorvel::Testing::ScratchFolder {
public:
    ScratchFolder() : ::quorvel::Testing::ScratchFolder("qv-saving") {}
};

} // namespace quorvel::Saving::Runtime::Testing
