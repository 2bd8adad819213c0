// MVVMEventInvokeButton: a UI button that invokes model events on each click, in array order.
//
// File form: {"$type": "quorvel.MVVM.Runtime.MVVMEventInvokeButton", "_events": ["data/M.asset.json#Buy"]}
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "framework/mvvm/Event.h"

#include <vector>

namespace quorvel::MVVM::Runtime {

class MVVMEventInvokeButton : public engine::Component {
    QV_REFLECT();

public:
    // Invokes every event without payload (a preset event sends its preset); handles without member are
    // skipped.
    void Invoke();

    std::vector<Event<>>& Events() { return _events; }

    // Listens to the button of the same object.
    void OnWake() override;
    void OnDestroy() override;

private:
    std::vector<Event<>> _events;
    engine::Ref<engine::Button> _button;
};

} // namespace quorvel::MVVM::Runtime
