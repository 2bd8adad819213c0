// ComponentReferenceLink: publishes a component into a model property that holds a component, so that
// objects bound to the model can reach it (the race camera, for one). Writes when enabled unless
// automatic referencing is off.
//
// File form: {"$type": "quorvel.Core.Runtime.ComponentReferenceLink", "_target": {"id": "3"},
//             "_source": "data/M.asset.json#MainCamera", "_autoReference": true}
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/Property.h"

namespace quorvel::Core::Runtime {

class ComponentReferenceLink : public engine::Component {
    QV_REFLECT();

public:
    // Writes the target into the source property (equal values notify nobody).
    void SetReference();

    engine::Component* Target() const { return _target.Get(); }
    void SetTarget(engine::Component* target) { _target = target; }
    MVVM::Runtime::Property<engine::Ref<engine::Component>>& Source() { return _source; }
    bool AutoReference() const { return _autoReference; }
    void SetAutoReference(bool automatic) { _autoReference = automatic; }

    void OnEnable() override;

private:
    engine::Ref<engine::Component> _target;
    MVVM::Runtime::Property<engine::Ref<engine::Component>> _source;
    bool _autoReference = true;
};

} // namespace quorvel::Core::Runtime
