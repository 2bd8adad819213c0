// ValueProvider: the mode enumeration's declaration and the provider's errors.
#include "framework/mvvm/ValueProvider.h"

#include <string>

// Declares the provider modes by name and supplies the throwing helpers that the ValueProvider
// template calls from its header.
QV_ENUM(quorvel::MVVM::Runtime::ValueProviderMode, "quorvel.MVVM.Runtime.ValueProviderMode")
    .Module("quorvel.MVVM.Runtime")
    .Value("Property", Self::Property)
    .Value("Value", Self::Value);

namespace quorvel::MVVM::Runtime::detail {

// Reached when the stored mode equals neither enumerator, so the message prints its number.
void ThrowProviderMode(ValueProviderMode mode) {
    throw engine::NotSupportedException("ValueProvider mode " + std::to_string(static_cast<int>(mode)) +
                                        " is not supported");
}

void ThrowProviderSubscription() {
    throw engine::NotSupportedException(
        "A ValueProvider in Value mode holds a constant: it has no notifications");
}

} // namespace quorvel::MVVM::Runtime::detail
