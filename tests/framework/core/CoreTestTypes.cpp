// Declarations and behaviour of the framework core tests' shared types.
#include "CoreTestTypes.h"

// Registers the test types with the type registry and implements the subsystems that record their
// own life cycle. Init, SetupRefrences, the start handler and Destory each append a line to one
// shared event list, while updates are only counted, so a test can check the order of start-up and
// shutdown afterwards.
QV_TYPE(core_test::RecordingSubSystem, "CoreTests.RecordingSubSystem")
    .Base<quorvel::Core::Runtime::SubSystem>()
    .Abstract();
QV_TYPE(core_test::FirstSubSystem, "CoreTests.FirstSubSystem").Base<core_test::RecordingSubSystem>();
QV_TYPE(core_test::SecondSubSystem, "CoreTests.SecondSubSystem").Base<core_test::RecordingSubSystem>();
QV_TYPE(core_test::ThirdSubSystem, "CoreTests.ThirdSubSystem").Base<core_test::RecordingSubSystem>();

QV_PROJECT_SETTINGS(core_test::TunedSettings, "CoreTests.TunedSettings",
                    quorvel::Core::Runtime::ProjectSettingsAttribute("Tuned", true))
    .Field("_speed", &Self::_speed);
QV_TYPE(core_test::MismatchedSettings, "CoreTests.MismatchedSettings")
    .Base<quorvel::Core::Runtime::ProjectSettingsAsset<core_test::TunedSettings>>();

QV_TYPE(core_test::TypeRefHolder, "CoreTests.TypeRefHolder")
    .Base<engine::DataAsset>()
    .Field("_known", &Self::_known)
    .Field("_wrongModule", &Self::_wrongModule)
    .Field("_vanished", &Self::_vanished)
    .Field("_duration", &Self::_duration)
    .Field("_mask", &Self::_mask);

namespace core_test {

// A static local is built on first use and lives on between tests. Nothing here empties it, so
// entries add up until a caller clears the list.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

int& UpdateCount() {
    static int count = 0;
    return count;
}

std::filesystem::path FixtureRoot() {
    return std::filesystem::path(QV_SOURCE_DIR) / "tests/fixtures/core/content";
}

std::filesystem::path BareRoot() {
    return std::filesystem::path(QV_SOURCE_DIR) / "tests/fixtures/core/bare";
}

void RecordingSubSystem::Init() {
    Events().push_back("init:" + Name());
}

void RecordingSubSystem::SetupRefrences(quorvel::Core::Runtime::SubSystemsInitializer::IUpdater& updater) {
    Events().push_back("setup:" + Name());
    // Kept so that Destory can remove the handlers from the same updater; it must still exist by
    // then.
    updater_ = &updater;
    updater.onStart().Add(this, &RecordingSubSystem::HandleStart);
    updater.onUpdate().Add(this, &RecordingSubSystem::HandleUpdate);
}

void RecordingSubSystem::Destory() {
    Events().push_back("destroy:" + Name());
    // Null if SetupRefrences never ran. Clearing it below keeps a second Destory from removing the
    // handlers again.
    if (updater_ != nullptr) {
        updater_->onStart().Remove(this, &RecordingSubSystem::HandleStart);
        updater_->onUpdate().Remove(this, &RecordingSubSystem::HandleUpdate);
        updater_ = nullptr;
    }
}

void RecordingSubSystem::HandleStart() {
    Events().push_back("start:" + Name());
}

void RecordingSubSystem::HandleUpdate() {
    // One total for all instances: three subscribed subsystems add 3 per update.
    ++UpdateCount();
}

} // namespace core_test
