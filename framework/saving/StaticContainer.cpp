// StaticContainer: its fixed identifier and declaration.
#include "framework/saving/StaticContainer.h"

// Declares the container to the type registry and pins its identifier, both in _saveID and in
// ID().
QV_TYPE(quorvel::Saving::Runtime::StaticContainer, "quorvel.Saving.Runtime.StaticContainer")
    .Base<quorvel::Saving::Runtime::AdaptableSave>();

namespace quorvel::Saving::Runtime {

StaticContainer::StaticContainer() {
    _saveID = Runtime::SaveID(ID_VALUE);
}

const std::string& StaticContainer::ID() const {
    // Static because callers receive a reference to it.
    static const std::string id = ID_VALUE;
    return id;
}

} // namespace quorvel::Saving::Runtime
