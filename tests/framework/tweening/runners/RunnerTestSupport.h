// Shared pieces of the runner tests: the run-time tween engines on a fresh engine, tween descriptions read
// from their authored form, runners made inactive so that they wake with their description in place, and
// a log of the runner's events.
#pragma once

#include "framework/tweening/TweeningTestSupport.h"
#include "framework/tweening/runners/InlineTween.h"
#include "framework/tweening/runners/TweenRunner.h"
#include "framework/tweening/runners/TweenSequenceRunner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace runner_test {

// A description from its authored form (see InlineTween.h).
inline quorvel::Tweening::Runtime::InlineTween Entry(const std::string& json) {
    quorvel::Tweening::Runtime::InlineTween entry;
    engine::ReadContext ctx("test entry");
    engine::ReadFields(engine::TypeRegistry::Of<quorvel::Tweening::Runtime::InlineTween>(), &entry,
                       engine::Json::parse(json), ctx);
    ctx.RunAfterLoad();
    return entry;
}

class RunnerTest : public tweening_test::TweeningTest {
protected:
    // A runner woken with the description and the blackboard's transform target already set.
    template <class Configure>
    quorvel::Tweening::Runtime::TweenRunner* NewRunner(quorvel::Tweening::Runtime::InlineTween entry,
                                                       engine::Transform* target, Configure&& configure) {
        auto* object = engine::GameObject::Create("runner");
        object->SetActive(false);
        auto* runner = object->AddComponent<quorvel::Tweening::Runtime::TweenRunner>();
        runner->GetInlineTween() = std::move(entry);
        runner->GetBlackboard().transformTarget = target;
        configure(*runner);
        object->SetActive(true);
        return runner;
    }
    quorvel::Tweening::Runtime::TweenRunner* NewRunner(quorvel::Tweening::Runtime::InlineTween entry,
                                                       engine::Transform* target) {
        return NewRunner(std::move(entry), target, [](quorvel::Tweening::Runtime::TweenRunner&) {});
    }

    engine::Transform* NewTarget(const char* name = "target") {
        return engine::GameObject::Create(name)->GetTransform();
    }

    // "played", "started", "updated", "paused", "newloop", "completed" in the order the runner reports them.
    void Listen(quorvel::Tweening::Runtime::TweenRunnerBase& runner) {
        using quorvel::Tweening::Runtime::ITween;
        runner.TweenPlayed().Listeners().Add(this, [this](ITween&) { events.push_back("played"); });
        runner.TweenStarted().Listeners().Add(this, [this](ITween&) { events.push_back("started"); });
        runner.TweenUpdated().Listeners().Add(this, [this](ITween&) { events.push_back("updated"); });
        runner.TweenPauseChanged().Listeners().Add(this, [this](ITween&) { events.push_back("paused"); });
        runner.TweenCompleted().Listeners().Add(this, [this](ITween&) { events.push_back("completed"); });
        if (auto* single = dynamic_cast<quorvel::Tweening::Runtime::TweenRunner*>(&runner)) {
            single->TweenNewLoopStarted().Listeners().Add(this,
                                                          [this](ITween&) { events.push_back("newloop"); });
        }
    }

    std::vector<std::string> events;
};

} // namespace runner_test
