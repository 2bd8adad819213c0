// EventsHub: subscribing the entries' responses while enabled.
#include "framework/mvvm/binding/EventsHub.h"

#include "framework/mvvm/AcceptAllEventsAttribute.h"

using EventsHubType = quorvel::MVVM::Runtime::EventsHub;
using EventsHubEntryType = quorvel::MVVM::Runtime::EventsHub::Entry;

// Connects model events to authored responses for as long as the component is enabled. OnEnable
// builds one callback per entry, adds it to each event member the entry's handles resolve to and
// records the pair. OnDisable walks those records rather than the handles, then empties them so
// the next enable starts afresh.
QV_TYPE(EventsHubEntryType, "quorvel.MVVM.Runtime.EventsHub.Entry")
    .Field("events", &Self::events)
    .Attribute(quorvel::MVVM::Runtime::AcceptAllEventsAttribute())
    .Field("response", &Self::response);

QV_TYPE(EventsHubType, "quorvel.MVVM.Runtime.EventsHub")
    .Base<engine::Component>()
    .Field("_entries", &Self::_entries);

namespace quorvel::MVVM::Runtime {

void EventsHub::OnEnable() {
    for (Entry& entry : _entries) {
        // The callback keeps this address, so the entries must stay in place while subscribed.
        Entry* target = &entry;
        const engine::Callback<void()> respond(target, [target] { target->response.Invoke(); });
        for (Event<>& handle : entry.events) {
            if (DataModelEvent<>* member = handle.Member()) {
                member->Invoked().Add(respond);
                _subscriptions.push_back({member, respond});
            }
        }
    }
}

void EventsHub::OnDisable() {
    for (const Subscription& subscription : _subscriptions) {
        subscription.member->Invoked().Remove(subscription.callback);
    }
    _subscriptions.clear();
}

} // namespace quorvel::MVVM::Runtime
