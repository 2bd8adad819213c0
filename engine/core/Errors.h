// Error kinds of the engine and everything above it. Code raises these with the exact texts the
// system defines; where the system relies on the run-time's standard wording, the texts below are used.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// One value per error kind, so a caller (or a test) can ask "is this an invalid-cast error" without
// naming the class. The order is not meaningful.
enum class ErrorKind {
    Generic,
    Argument,
    ArgumentNull,
    ArgumentOutOfRange,
    DuplicateKey,
    InvalidCast,
    NotSupported,
    KeyNotFound,
    NullReference,
    InvalidOperation,
    Format,
    IndexOutOfRange,
};

// The class name of a kind ("InvalidCastException"), for log lines that print an error.
std::string_view ErrorKindName(ErrorKind kind) noexcept;

// The standard texts of the run-time, used where the system throws without a message of its own.
namespace ErrorText {
inline constexpr std::string_view Argument = "Value does not fall within the expected range.";
inline constexpr std::string_view ArgumentNull = "Value cannot be null.";
inline constexpr std::string_view ArgumentOutOfRange =
    "Specified argument was out of the range of valid values.";
inline constexpr std::string_view ListIndexOutOfRange =
    "Index was out of range. Must be non-negative and less than the size of the collection.";
inline constexpr std::string_view DuplicateKey = "An item with the same key has already been added.";
inline constexpr std::string_view InvalidCast = "Specified cast is not valid.";
inline constexpr std::string_view NotSupported = "Specified method is not supported.";
inline constexpr std::string_view KeyNotFound = "The given key was not present in the dictionary.";
inline constexpr std::string_view NullReference = "Object reference not set to an instance of an object.";
inline constexpr std::string_view InvalidOperation =
    "Operation is not valid due to the current state of the object.";
inline constexpr std::string_view CollectionModified =
    "Collection was modified; enumeration operation may not execute.";
inline constexpr std::string_view Format = "Input string was not in a correct format.";
inline constexpr std::string_view IndexOutOfRange = "Index was outside the bounds of the array.";
} // namespace ErrorText

// Base of every error the engine, the framework and the game raise. what() is the message as given.
class Exception : public std::exception {
public:
    explicit Exception(std::string message);

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }

    virtual ErrorKind Kind() const noexcept { return ErrorKind::Generic; }
    // True when this error is of the given kind or of a kind derived from it: an ArgumentNull error
    // is also an Argument error, and every error is Generic.
    bool IsKind(ErrorKind kind) const noexcept;

private:
    std::string message_;
};

// A bad argument. The parameter name is kept apart from the message, so Message() is exactly the
// text the thrower gave.
class ArgumentException : public Exception {
public:
    explicit ArgumentException(std::string message = std::string(ErrorText::Argument),
                               std::string paramName = {});

    const std::string& ParamName() const noexcept { return paramName_; }
    ErrorKind Kind() const noexcept override { return ErrorKind::Argument; }

private:
    std::string paramName_;
};

class ArgumentNullException : public ArgumentException {
public:
    explicit ArgumentNullException(std::string message = std::string(ErrorText::ArgumentNull),
                                   std::string paramName = {})
        : ArgumentException(std::move(message), std::move(paramName)) {}
    ErrorKind Kind() const noexcept override { return ErrorKind::ArgumentNull; }
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    explicit ArgumentOutOfRangeException(std::string message = std::string(ErrorText::ArgumentOutOfRange),
                                         std::string paramName = {})
        : ArgumentException(std::move(message), std::move(paramName)) {}
    ErrorKind Kind() const noexcept override { return ErrorKind::ArgumentOutOfRange; }
};

// Adding a key a map already holds; an argument error, as the maps of the run-time raise it.
class DuplicateKeyException : public ArgumentException {
public:
    explicit DuplicateKeyException(std::string message = std::string(ErrorText::DuplicateKey),
                                   std::string paramName = {})
        : ArgumentException(std::move(message), std::move(paramName)) {}
    ErrorKind Kind() const noexcept override { return ErrorKind::DuplicateKey; }
};

// The remaining kinds carry only their message, which defaults to the standard text.
class InvalidCastException : public Exception {
public:
    explicit InvalidCastException(std::string message = std::string(ErrorText::InvalidCast))
        : Exception(std::move(message)) {}
    ErrorKind Kind() const noexcept override { return ErrorKind::InvalidCast; }
};

class NotSupportedException : public Exception {
public:
    explicit NotSupportedException(std::string message = std::string(ErrorText::NotSupported))
        : Exception(std::move(message)) {}
    ErrorKind Kind() const noexcept override { return ErrorKind::NotSupported; }
};

class KeyNotFoundException : public Exception {
public:
    explicit KeyNotFoundException(std::string message = std::string(ErrorText::KeyNotFound))
        : Exception(std::move(message)) {}
    ErrorKind Kind() const noexcept override { return ErrorKind::KeyNotFound; }
};

class NullReferenceException : public Exception {
public:
    explicit NullReferenceException(std::string message = std::string(ErrorText::NullReference))
        : Exception(std::move(message)) {}
    ErrorKind Kind() const noexcept override { return ErrorKind::NullReference; }
};

class InvalidOperationException : public Exception {
public:
    explicit InvalidOperationException(std::string message = std::string(ErrorText::InvalidOperation))
        : Exception(std::move(message)) {}
    ErrorKind Kind() const noexcept override { return ErrorKind::InvalidOperation; }
};

class FormatException : public Exception {
public:
    explicit FormatException(std::string message = std::string(ErrorText::Format))
        : Exception(std::move(message)) {}
    ErrorKind Kind() const noexcept override { return ErrorKind::Format; }
};

class IndexOutOfRangeException : public Exception {
public:
    explicit IndexOutOfRangeException(std::string message = std::string(ErrorText::IndexOutOfRange))
        : Exception(std::move(message)) {}
    ErrorKind Kind() const noexcept override { return ErrorKind::IndexOutOfRange; }
};

} // namespace engine
