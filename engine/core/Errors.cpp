// Error kinds: names and the kind hierarchy.
#include "engine/core/Errors.h"

#include <utility>

namespace engine {

// Gives error kinds their printed names and decides when one kind counts as another. The kind
// hierarchy is written out by hand in IsKind, apart from the C++ inheritance, so a new argument
// kind must be added there as well as to this switch.
std::string_view ErrorKindName(ErrorKind kind) noexcept {
    switch (kind) {
    case ErrorKind::Generic:
        return "Exception";
    case ErrorKind::Argument:
        return "ArgumentException";
    case ErrorKind::ArgumentNull:
        return "ArgumentNullException";
    case ErrorKind::ArgumentOutOfRange:
        return "ArgumentOutOfRangeException";
    case ErrorKind::DuplicateKey:
        return "DuplicateKeyException";
    case ErrorKind::InvalidCast:
        return "InvalidCastException";
    case ErrorKind::NotSupported:
        return "NotSupportedException";
    case ErrorKind::KeyNotFound:
        return "KeyNotFoundException";
    case ErrorKind::NullReference:
        return "NullReferenceException";
    case ErrorKind::InvalidOperation:
        return "InvalidOperationException";
    case ErrorKind::Format:
        return "FormatException";
    case ErrorKind::IndexOutOfRange:
        return "IndexOutOfRangeException";
    }
    // Reached only by a value that matches no enumerator, such as one made by a cast.
    return "Exception";
}

Exception::Exception(std::string message) : message_(std::move(message)) {}

bool Exception::IsKind(ErrorKind kind) const noexcept {
    // Kind() is virtual, so this is the kind of the object's actual class. A DuplicateKey error
    // asked about Argument gives true through the list below; an Argument error asked about
    // DuplicateKey gives false.
    const ErrorKind own = Kind();
    if (kind == own || kind == ErrorKind::Generic) {
        return true;
    }
    if (kind == ErrorKind::Argument) {
        return own == ErrorKind::ArgumentNull || own == ErrorKind::ArgumentOutOfRange ||
               own == ErrorKind::DuplicateKey;
    }
    return false;
}

ArgumentException::ArgumentException(std::string message, std::string paramName)
    : Exception(std::move(message)), paramName_(std::move(paramName)) {}

} // namespace engine
