// Test fixture for every test that needs a running engine: a fresh Host on a virtual clock (frames of
// 1/60 s unless told otherwise), helpers to run frames and advance exact amounts of time, and a full
// shut-down (disable and destroy hooks included) when the test ends.
//
//     TEST_F(EngineTest, Something) {
//         auto* object = engine::GameObject::Create("a");
//         Advance(0.6);   // exactly 0.6 s of frames
//     }
//
// Tests that need their own fixture hold a TestHost member instead (declared after what hooks use, or
// Reset() before that goes).
#pragma once

#include "engine/time/Host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace engine::test {

class TestHost {
public:
    explicit TestHost(double frameDelta = 1.0 / 60.0)
        : host_(std::make_unique<Host>(Host::ClockKind::Virtual)) {
        host_->SetFrameDelta(frameDelta);
    }
    ~TestHost() { Reset(); }
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    Host& Get() { return *host_; }
    Host* operator->() { return host_.get(); }

    void RunFrame() { host_->RunFrame(); }
    void RunFrame(double seconds) { host_->RunFrame(seconds); }
    void RunFrames(std::int32_t count) { host_->RunFrames(count); }
    // Frames of the frame delta until exactly `seconds` have passed (the last one shortened).
    void Advance(double seconds) { host_->Advance(seconds); }
    void SetFrameDelta(double seconds) { host_->SetFrameDelta(seconds); }

    // Shuts the engine down now (hooks run) and frees it; later calls do nothing.
    void Reset() {
        if (host_) {
            host_->Shutdown();
            host_.reset();
        }
    }

private:
    std::unique_ptr<Host> host_;
};

// Shuts the engine down in TearDown, while the members of a derived fixture (which hooks may still
// write to) are alive: a fixture that overrides TearDown calls EngineTest::TearDown() at its end.
class EngineTest : public ::testing::Test {
protected:
    void TearDown() override { host.Reset(); }

    void RunFrame() { host.RunFrame(); }
    void RunFrame(double seconds) { host.RunFrame(seconds); }
    void RunFrames(std::int32_t count) { host.RunFrames(count); }
    void Advance(double seconds) { host.Advance(seconds); }

    TestHost host;
};

} // namespace engine::test
