// Shared pieces of the tweening tests: a fixture with a fresh engine and the run-time tween engines
// (capacities set per test), an ordered log of what happened, and a module that records its calls.
#pragma once

#include "engine/app/LogCapture.h"
#include "engine/assets/DataAsset.h"
#include "framework/tweening/ITweenModule.h"
#include "framework/tweening/ObjectPool.h"
#include "framework/tweening/Tween.h"
#include "framework/tweening/TweenEngines.h"
#include "framework/tweening/TweeningProjectSettings.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tweening_test {

// "name" or "name(value)" entries, in order.
class EventLog {
public:
    void Add(std::string entry) { entries_.push_back(std::move(entry)); }
    void Add(const std::string& name, float value) { entries_.push_back(name + "(" + Number(value) + ")"); }
    const std::vector<std::string>& Entries() const { return entries_; }
    // The entries since the last Take, then forgets them.
    std::vector<std::string> Take() {
        std::vector<std::string> taken = std::move(entries_);
        entries_.clear();
        return taken;
    }
    static std::string Number(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }

private:
    std::vector<std::string> entries_;
};

// Records Activate ("activate(<tween time>)"), OnUpdate ("update(<p>)") and OnLoopCompleted ("loop") into
// a log, prefixed with its name; pooled like a real module.
class RecordingModule final : public quorvel::Tweening::Runtime::ITweenModule {
public:
    using Pool = quorvel::Tweening::Runtime::ObjectPool<RecordingModule>;

    static quorvel::Tweening::Runtime::TweenModulePtr Get(EventLog& log, std::string name = "m",
                                                          bool relative = false) {
        RecordingModule* module = ThePool().Get();
        module->log_ = &log;
        module->name_ = std::move(name);
        module->relative_ = relative;
        return quorvel::Tweening::Runtime::TweenModulePtr(module);
    }
    static Pool& ThePool() {
        static Pool pool(Pool::Settings{.onRelease = [](RecordingModule& m) {
            m.log_ = nullptr;
            m.tween_ = nullptr;
            m.relative_ = false;
            m.last_ = 0.0f;
        }});
        return pool;
    }

    bool RelativeValues() const override { return relative_; }
    void Activate(quorvel::Tweening::Runtime::Tween& tween) override {
        tween_ = &tween;
        ++activations_;
        Record("activate");
    }
    void OnUpdate(float progress) override {
        last_ = progress;
        if (log_ != nullptr) {
            log_->Add(name_ + ".update", progress);
        }
    }
    void OnLoopCompleted() override { Record("loop"); }
    std::unique_ptr<ITweenModule> Copy() const override { return std::make_unique<RecordingModule>(*this); }
    quorvel::Tweening::Runtime::TweenModulePtr CopyPooled() const override {
        return Get(*log_, name_, relative_);
    }
    void Dispose() override {
        if (log_ != nullptr) {
            Record("dispose");
        }
        ThePool().Release(this);
    }

    quorvel::Tweening::Runtime::Tween* BoundTween() const { return tween_; }
    float Last() const { return last_; }
    int Activations() const { return activations_; }

private:
    void Record(const char* what) {
        if (log_ != nullptr) {
            log_->Add(name_ + "." + what);
        }
    }

    EventLog* log_ = nullptr;
    std::string name_;
    quorvel::Tweening::Runtime::Tween* tween_ = nullptr;
    bool relative_ = false;
    float last_ = 0.0f;
    int activations_ = 0;
};

// A fresh engine with the run-time tween engines. Capacities are set in the constructor of a derived
// fixture (before SetUp) through `settings`.
class TweeningTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        engine::EnableAsset(settings);
        quorvel::Tweening::Runtime::TweenEngines::InitRuntimeEngines();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::DisableAsset(settings);
    }

    // Subscribes every callback of the handle's tween to `log` ("start", "update(<raw>)", "newloop",
    // "pause(<0|1>)", "complete").
    void Record(quorvel::Tweening::Runtime::TweenHandle& handle, const std::string& prefix = "") {
        using quorvel::Tweening::Runtime::ITween;
        using quorvel::Tweening::Runtime::Tween;
        handle.AddOnStart([this, prefix] { log.Add(prefix + "start"); })
            .AddOnUpdate([this, prefix](Tween& tween) { log.Add(prefix + "update", tween.RawProgress()); })
            .AddOnNewLoop([this, prefix](ITween&) { log.Add(prefix + "newloop"); })
            .AddOnPauseChanged(
                [this, prefix](ITween&, bool paused) { log.Add(prefix + "pause", paused ? 1 : 0); })
            .AddOnComplete([this, prefix] { log.Add(prefix + "complete"); });
    }

    quorvel::Tweening::Runtime::TweeningProjectSettings settings;
    EventLog log;
};

} // namespace tweening_test
