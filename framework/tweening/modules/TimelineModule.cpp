// TimelineModule: the queue of pending events and their firing.
#include "framework/tweening/modules/TimelineModule.h"

using TimelineModuleType = quorvel::Tweening::Runtime::TimelineModule;

QV_TYPE(TimelineModuleType::EventDefinition, "quorvel.Tweening.Runtime.TimelineModule.EventDefinition")
    .Field("time", &Self::time)
    .Field("response", &Self::response);

QV_TYPE(TimelineModuleType::Timeline, "quorvel.Tweening.Runtime.TimelineModule.Timeline")
    .Field("_events", &Self::_events);

QV_TYPE(TimelineModuleType, "quorvel.Tweening.Runtime.TimelineModule")
    .Interface<quorvel::Tweening::Runtime::ITweenModule>()
    .Field("_timeline", &Self::_timeline);

namespace quorvel::Tweening::Runtime {

ModulePtr<TimelineModule> TimelineModule::Get(std::span<const EventDefinition> events) {
    ModulePtr<TimelineModule> module = GetInstance();
    module->_timeline =
        std::make_shared<Timeline>(std::vector<EventDefinition>(events.begin(), events.end()));
    return module;
}

ModulePtr<TimelineModule> TimelineModule::Get(std::shared_ptr<Timeline> timeline) {
    ModulePtr<TimelineModule> module = GetInstance();
    module->_timeline = std::move(timeline);
    return module;
}

void TimelineModule::OnActivate() {
    _eventsQueue.clear();
    if (_timeline != nullptr) {
        for (const EventDefinition& event : _timeline->Events()) {
            _eventsQueue.push_back(&event);
        }
    }
}

void TimelineModule::OnUpdate(float p) {
    // From the last: removal keeps the walk intact, and events due together fire latest-defined first.
    for (std::size_t i = _eventsQueue.size(); i-- > 0;) {
        if (i < _eventsQueue.size() && _eventsQueue[i]->time <= p) {
            const EventDefinition* event = _eventsQueue[i];
            _eventsQueue.erase(_eventsQueue.begin() + static_cast<std::ptrdiff_t>(i));
            event->response.Invoke();
        }
    }
}

void TimelineModule::Dispose() {
    // The queue points into the timeline, which the pool's reset lets go of.
    _eventsQueue.clear();
    TweenModule::Dispose();
}

void TimelineModule::CopyValuesTo(TimelineModule& to) const {
    to._timeline = _timeline;
}

} // namespace quorvel::Tweening::Runtime
