// Shared pieces of the NRBF tests: the fixture files written by the Mono reference program, and the names
// its sample types carry in class records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::Saving::Nrbf::Testing {

// The samples of mono/NrbfReference.cs, one fixture file each (tests/fixtures/nrbf/<name>.bin, made by its
// `write` command) with the program's `dump` of it beside (<name>.txt). MonoReferenceTest fails when they
// no longer match what the program writes.
inline const std::vector<std::string> kSampleNames = {
    "primitives", "arrays", "dictionary", "empty_dictionary", "container", "datamodel", "package",
    "shared",     "nulls",  "lists",      "structs",          "string"};

// The library of the reference program's own types.
inline const std::string kReferenceLibrary =
    "NrbfReference, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

std::string FixturePath(const std::string& name);
std::vector<std::uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> LoadFixture(const std::string& name);

// "0x1F at 12" style first difference, or empty when equal; keeps failures readable.
std::string FirstDifference(const std::vector<std::uint8_t>& expected,
                            const std::vector<std::uint8_t>& actual);

} // namespace quorvel::Saving::Nrbf::Testing
