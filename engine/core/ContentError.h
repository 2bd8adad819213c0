// The error raised for bad authored content: a file that does not parse, a field of the wrong type, an
// unknown type name, a dangling reference. The message names the file, the object path and the field.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace engine
