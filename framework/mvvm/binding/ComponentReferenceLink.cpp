// ComponentReferenceLink: writing the target into its property.
#include "framework/mvvm/binding/ComponentReferenceLink.h"

using ComponentReferenceLinkType = quorvel::Core::Runtime::ComponentReferenceLink;

// Registers the link's authored fields and copies the target reference into the model property, on
// enable or when SetReference is called directly.
QV_TYPE(ComponentReferenceLinkType, "quorvel.Core.Runtime.ComponentReferenceLink")
    .Base<engine::Component>()
    .Field("_target", &Self::_target)
    .Field("_source", &Self::_source)
    .Field("_autoReference", &Self::_autoReference);

namespace quorvel::Core::Runtime {

void ComponentReferenceLink::SetReference() {
    _source.SetValue(_target);
}

// Nothing here clears the property on disable, so the value stays until another write.
void ComponentReferenceLink::OnEnable() {
    if (_autoReference) {
        SetReference();
    }
}

} // namespace quorvel::Core::Runtime
