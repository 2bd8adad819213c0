// Types shared by the framework core tests: subsystems that record what start-up does with them,
// settings classes, a data asset holding type references, and the fixture content folders.
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/TypeRegistry.h"
#include "framework/core/LayerMask.h"
#include "framework/core/Optional.h"
#include "framework/core/ProjectSettingsAsset.h"
#include "framework/core/SerializableType.h"
#include "framework/core/SubSystem.h"
#include "framework/core/SubSystemsInitializer.h"

#include <filesystem>
#include <string>
#include <vector>

namespace core_test {

// "init:First", "setup:First", "start:First", "destroy:First", in the order they happened.
std::vector<std::string>& Events();
// onUpdate calls heard by all recording subsystems.
int& UpdateCount();

std::filesystem::path FixtureRoot();
// A content folder with no settings assets and an empty build list.
std::filesystem::path BareRoot();

// Subscribes to the updater's lists in SetupRefrences and unsubscribes in Destory.
class RecordingSubSystem : public quorvel::Core::Runtime::SubSystem {
public:
    void Init() override;
    void SetupRefrences(quorvel::Core::Runtime::SubSystemsInitializer::IUpdater& updater) override;
    void Destory() override;

    quorvel::Core::Runtime::SubSystemsInitializer::IUpdater* Updater() const { return updater_; }

private:
    void HandleStart();
    void HandleUpdate();

    quorvel::Core::Runtime::SubSystemsInitializer::IUpdater* updater_ = nullptr;
};

// Three types, so that one settings list holds each once.
class FirstSubSystem final : public RecordingSubSystem {};
class SecondSubSystem final : public RecordingSubSystem {};
class ThirdSubSystem final : public RecordingSubSystem {};

class TunedSettings final : public quorvel::Core::Runtime::ProjectSettingsAsset<TunedSettings> {
    QV_REFLECT();

public:
    float Speed() const { return _speed; }
    // Get() as OnLoad saw it.
    const TunedSettings* SeenInOnLoad() const { return seenInOnLoad_; }

protected:
    void OnLoad() override { seenInOnLoad_ = Get(); }

private:
    float _speed = 1.0f;
    const TunedSettings* seenInOnLoad_ = nullptr;
};

// Claims to be the TunedSettings class: its registration must fail.
class MismatchedSettings final : public quorvel::Core::Runtime::ProjectSettingsAsset<TunedSettings> {};

class TypeRefHolder final : public engine::DataAsset {
    QV_REFLECT();

public:
    quorvel::Core::Runtime::SerializableType _known;
    quorvel::Core::Runtime::SerializableType _wrongModule;
    quorvel::Core::Runtime::SerializableType _vanished;
    quorvel::Core::Runtime::Optional<float> _duration;
    engine::LayerMask _mask;
};

// Declared and retracted by the test of a type that appears after a reference to it was resolved.
struct LateType {};

} // namespace core_test
