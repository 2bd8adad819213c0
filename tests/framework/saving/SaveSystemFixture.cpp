// The save-system test fixture.
#include "SaveSystemFixture.h"

#include "engine/app/Application.h"
#include "framework/saving/SafeFile.h"

namespace quorvel::Saving::Runtime::Testing {

// Gives each save-system test its own data folder and a log capture, and builds the models, model
// saves and systems the tests work on. SetUp points the engine's persistent data at the scratch
// folder; TearDown undoes that and clears an injected write failure, so neither carries over to
// the next test. Reports reads back from the captured log what the system said.
void SaveSystemTest::SetUp() {
    engine::PersistentData::SetOverride(scratch_.Path());
    engine::Application::Reset();
    log_ = std::make_unique<engine::LogCapture>();
}

void SaveSystemTest::TearDown() {
    SafeFile::InjectWriteFailureAfter(std::nullopt);
    // Still null when a derived SetUp skipped before reaching this class's, which reset allows.
    log_.reset();
    EngineTest::TearDown();
    // Lifted last, so the base class's teardown still runs against the scratch folder.
    engine::PersistentData::SetOverride({});
}

Progress SaveSystemTest::MakeProgress(const std::string& guid) {
    Progress progress;
    // The other pointers in Progress point at members of this model, so they are good only while
    // it lives.
    progress.model = std::make_unique<DataModel>();
    DataModel& model = *progress.model;
    model.SetName(guid);
    model.SetGUID(guid);
    auto member = [&](auto* made, const char* name, bool save) {
        made->GuidField().SetUserDefinedID(guid + "." + name);
        // Compiled only for member types that have this setter; for others the save argument has
        // no effect.
        if constexpr (requires { made->SetSaveStateEnabled(save); })
            made->SetSaveStateEnabled(save);
        return made;
    };
    progress.money = member(&model.AddMember<IntProperty>("Money"), "money", true);
    progress.speed = member(&model.AddMember<DoubleProperty>("Speed"), "speed", true);
    progress.speed->SetDefaultValue(1.0);
    progress.wheels = member(&model.AddMember<IntCollectionProperty>("Wheels"), "wheels", true);
    progress.wheels->SetDefaultValue({0, 0, 0});
    progress.name = member(&model.AddMember<StringProperty>("Name"), "name", true);
    progress.audio = member(&model.AddMember<MVVM::Runtime::Members::BoolProperty>("Audio"), "audio", false);
    progress.save = member(&model.AddMember<VoidEvent>("Save"), "save", false);
    return progress;
}

std::unique_ptr<DataModelSave> SaveSystemTest::MakeModelSave(const std::string& id,
                                                             std::vector<DataModel*> models) {
    auto save = std::make_unique<DataModelSave>();
    save->SetName(id);
    save->SetSaveId(SaveID(id));
    std::vector<engine::Ref<DataModel>> refs;
    for (DataModel* model : models)
        refs.emplace_back(model);
    save->SetModels(std::move(refs));
    return save;
}

std::unique_ptr<SaveSystem> SaveSystemTest::MakeSystem(std::vector<SaveableBase*> saves) {
    auto system = std::make_unique<SaveSystem>();
    system->SetName("SaveSystem");
    std::vector<engine::Ref<SaveableBase>> refs;
    for (SaveableBase* save : saves)
        refs.emplace_back(save);
    system->SetSaves(std::move(refs));
    return system;
}

std::vector<std::string> SaveSystemTest::Reports(const std::string& prefix) const {
    std::vector<std::string> reports;
    for (const engine::LogEntry& entry : log_->Entries())
        if (entry.type == engine::LogType::Log && entry.text.starts_with("SaveSystem: " + prefix))
            reports.push_back(entry.text.substr(12));
    return reports;
}

} // namespace quorvel::Saving::Runtime::Testing
