// ComponentReference: the reference kinds and the error for a kind outside them.
#include "framework/mvvm/binding/ComponentReference.h"

#include <string>

// Registers the names of the reference kinds and holds the throw shared by the
// ComponentReference<T> instantiations, which reach it when their switch matches no kind.
QV_ENUM(quorvel::MVVM::Runtime::ComponentReferenceType,
        "quorvel.MVVM.Runtime.ComponentReference.RefrenceType")
    .Value("DirectReference", Self::DirectReference)
    .Value("LinkReference", Self::LinkReference)
    .Value("MVVMPropertyReference", Self::MVVMPropertyReference)
    .Value("MVVMComponentReference", Self::MVVMComponentReference);

namespace quorvel::MVVM::Runtime::detail {

void ThrowReferenceType(ComponentReferenceType type) {
    // The number is the raw enum value: a stored 7 ends the message with "type 7".
    throw engine::ArgumentOutOfRangeException(
        "Unknown component reference type " + std::to_string(static_cast<int>(type)), "_refrenceType");
}

} // namespace quorvel::MVVM::Runtime::detail
