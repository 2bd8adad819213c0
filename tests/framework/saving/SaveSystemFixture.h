// The fixture of the save-system tests: a fresh engine, a scratch persistent data folder, the log captured,
// and data models, saveables and save systems built in code.
#pragma once

#include "SaveTestSupport.h"

#include "engine/app/LogCapture.h"
#include "engine/app/PersistentData.h"
#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/members/CollectionMembers.h"
#include "framework/mvvm/members/EventMembers.h"
#include "framework/mvvm/members/PropertyMembers.h"
#include "framework/saving/DataModelSave.h"
#include "framework/saving/SavePackage.h"
#include "framework/saving/SaveSystem.h"
#include "framework/saving/StaticContainer.h"
#include "support/TestHost.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quorvel::Saving::Runtime::Testing {

using MVVM::Runtime::DataModel;
using MVVM::Runtime::IntCollectionProperty;
using MVVM::Runtime::VoidEvent;
using MVVM::Runtime::Members::DoubleProperty;
using MVVM::Runtime::Members::IntProperty;
using MVVM::Runtime::Members::StringProperty;

// A model of progress: money (int, default 0), speed (double, default 1), wheels (int list, default
// [0, 0, 0]), name (text), audio (not saved) and a save event. Member GUIDs are "<model>.<member>".
struct Progress {
    std::unique_ptr<DataModel> model;
    IntProperty* money = nullptr;
    DoubleProperty* speed = nullptr;
    IntCollectionProperty* wheels = nullptr;
    StringProperty* name = nullptr;
    MVVM::Runtime::Members::BoolProperty* audio = nullptr;
    VoidEvent* save = nullptr;
};

class SaveSystemTest : public engine::test::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static Progress MakeProgress(const std::string& guid = "progress");
    static std::unique_ptr<DataModelSave> MakeModelSave(const std::string& id,
                                                        std::vector<DataModel*> models);
    // Not initialised yet.
    static std::unique_ptr<SaveSystem> MakeSystem(std::vector<SaveableBase*> saves);

    // persistent data folder + "/saves/save/".
    std::filesystem::path SaveFolder() const { return scratch_.Path() / "saves" / "save"; }
    std::filesystem::path FileOf(const std::string& id) const { return SaveFolder() / (id + ".save"); }
    const std::filesystem::path& DataFolder() const { return scratch_.Path(); }
    // The plain messages logged so far that start with "SaveSystem: " + prefix.
    std::vector<std::string> Reports(const std::string& prefix) const;

    ScratchFolder scratch_;
    std::unique_ptr<engine::LogCapture> log_;
};

} // namespace quorvel::Saving::Runtime::Testing
