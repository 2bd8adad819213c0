// TimelineModule: fires authored events at points of the tween's progress. Each event fires once per
// activation, when the progress first reaches its time; the module is not relative, so with looping the
// events fire during the first play only. Events due in the same update fire in reverse order of their
// definition, and ResetValues (progress 0) fires the events at time 0.
#pragma once

#include "framework/tweening/modules/TweenModule.h"

#include "engine/core/AuthoredEvent.h"
#include "engine/core/TypeRegistry.h"

#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace quorvel::Tweening::Runtime {

class TimelineModule final : public TweenModule<TimelineModule> {
    QV_REFLECT();

public:
    struct EventDefinition {
        QV_REFLECT();

        EventDefinition() = default;
        // A new event list holding the one action.
        EventDefinition(float eventTime, std::function<void()> action) : time(eventTime) {
            response.AddListener(engine::Callback<void()>(std::move(action)));
        }
        explicit EventDefinition(std::pair<float, std::function<void()>> timedAction)
            : EventDefinition(timedAction.first, std::move(timedAction.second)) {}

        // In [0, 1], compared with the eased progress.
        float time = 0.0f;
        engine::AuthoredEvent<> response;
    };

    class Timeline {
        QV_REFLECT();

    public:
        Timeline() = default;
        explicit Timeline(std::vector<EventDefinition> events) : _events(std::move(events)) {}
        const std::vector<EventDefinition>& Events() const { return _events; }

    private:
        std::vector<EventDefinition> _events;
    };

    TimelineModule() = default;

    // A new timeline holding copies of the events.
    static ModulePtr<TimelineModule> Get(std::span<const EventDefinition> events);
    // The given timeline, shared.
    static ModulePtr<TimelineModule> Get(std::shared_ptr<Timeline> timeline);

    bool RelativeValues() const override { return false; }
    void OnUpdate(float tweenProgress) override;
    void Dispose() override;
    // The timeline is shared with the copy, not copied.
    void CopyValuesTo(TimelineModule& to) const override;

    const std::shared_ptr<Timeline>& GetTimeline() const { return _timeline; }
    // Events not yet fired since the last activation.
    std::size_t PendingCount() const { return _eventsQueue.size(); }

protected:
    void OnActivate() override;

private:
    std::shared_ptr<Timeline> _timeline = std::make_shared<Timeline>();
    // State: the timeline's events still to fire, in definition order.
    std::vector<const EventDefinition*> _eventsQueue;
};

} // namespace quorvel::Tweening::Runtime
