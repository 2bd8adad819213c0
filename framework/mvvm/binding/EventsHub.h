// EventsHub: forwards model events to authored responses. Each entry answers any of its events with its
// response (a list of calls authored on the component), while the hub is enabled.
//
// File form: {"$type": "quorvel.MVVM.Runtime.EventsHub", "_entries": [
//     {"events": ["data/M.asset.json#LevelEnd"], "response": [{"target": {"id": "4"}, "method": "Show"}]}]}
#pragma once

#include "engine/core/AuthoredEvent.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/DataModelEvent.h"
#include "framework/mvvm/Event.h"

#include <vector>

namespace quorvel::MVVM::Runtime {

class EventsHub : public engine::Component {
    QV_REFLECT();

public:
    struct Entry {
        QV_REFLECT();

    public:
        // Any event member (typed events are heard without their payload).
        std::vector<Event<>> events;
        engine::AuthoredEvent<> response;
    };

    std::vector<Entry>& Entries() { return _entries; }

    void OnEnable() override;
    void OnDisable() override;

private:
    // What OnEnable subscribed, so OnDisable removes exactly that even when a handle was re-pointed.
    struct Subscription {
        DataModelEvent<>* member;
        engine::Callback<void()> callback;
    };

    std::vector<Entry> _entries;
    std::vector<Subscription> _subscriptions;
};

} // namespace quorvel::MVVM::Runtime
