// The save system: registry, load and save passes with their reports, folders and sub-folders, files, and
// the keeping aside of damaged files.
#include "framework/saving/SaveSystem.h"

#include "engine/app/PhaseTimes.h"
#include "engine/core/GameObject.h"
#include "framework/saving/SafeFile.h"
#include "framework/saving/SaveID.h"
#include "framework/saving/SaveableBase.h"
#include "framework/saving/StaticContainer.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

// Keeps saveables under unique identifiers and moves their value graphs between memory and one
// file per key in the selected sub-folder. Init builds the store, registers and loads everything,
// and only then connects SaveAll to the autosaver and the triggers; Destory takes it off the
// triggers again. File access runs from CurrentSubFolder for the path through Core for the bytes
// to SafeFile for the disk. The serializer, the container reference and the onBeforeSave list are
// static and so shared by all instances, while the report buffer belongs to one instance and is
// restarted for each report.
QV_TYPE(quorvel::Saving::Runtime::SaveSystem, "quorvel.Saving.Runtime.SaveSystem")
    .Base<quorvel::Core::Runtime::SubSystem>()
    .Field("_enabled", &Self::_enabled)
    .Field("_logEvents", &Self::_logEvents)
    .Field("_directorySettings", &Self::_directorySettings)
    .Field("_subFolders", &Self::_subFolders)
    .Field("_currentSubFolderId", &Self::_currentSubFolderId)
    .Field("_autosavingSettings", &Self::_autosavingSettings)
    .Field("_saveTriggers", &Self::_saveTriggers)
    .Field("_saves", &Self::_saves)
    .Field("_serializationBinder", &Self::_serializationBinder);

QV_TYPE(quorvel::Saving::Runtime::SerializationBinderObject,
        "quorvel.Saving.Runtime.SerializationBinderObject")
    .Base<engine::DataAsset>()
    .Abstract();

namespace quorvel::Saving::Runtime {
namespace {

namespace fs = std::filesystem;

// Refers to the store without owning it: container_ of the save system that ran Init last is the
// owner, and each Init points this at its new store.
engine::Ref<StaticContainer>& ContainerRef() {
    static engine::Ref<StaticContainer> container;
    return container;
}

// "20240229T120000Z": when a damaged file was set aside.
std::string UtcStamp() {
    // Whole seconds only, so two files set aside within one second get the same stamp;
    // SetAsideDamagedFile numbers the names to keep them apart.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

} // namespace

// ---- Core ----

SaveSerializer& SaveSystem::Core::Serializer() {
    // A binder or surrogate set here applies to every save system in the process.
    static SaveSerializer serializer;
    return serializer;
}

std::vector<std::uint8_t> SaveSystem::Core::Serialize(SerializationType type, const engine::Boxed& graph) {
    if (type != SerializationType::Binary)
        throw engine::InvalidOperationException("Invalid serialization type");
    return Serializer().Serialize(graph);
}

engine::Boxed SaveSystem::Core::Deserialize(SerializationType type, std::span<const std::uint8_t> bytes,
                                            std::string_view source) {
    if (type != SerializationType::Binary)
        throw engine::InvalidOperationException("Invalid serialization type");
    return Serializer().Deserialize(bytes, source);
}

void SaveSystem::Core::SetSerializationBinder(const SerializationBinder* binder) {
    Serializer().SetBinder(binder);
}

std::string SaveSystem::Core::GenerateUniqueName() {
    return SaveID::NewGUID();
}

void SaveSystem::Core::CreateFolder(const std::string& path) {
    std::error_code error;
    // An existing folder is no error here, only a false result, so the error code alone decides.
    // That lets SaveFile call this before each write.
    fs::create_directories(path, error);
    if (error)
        throw SaveIOError("Cannot create the folder " + path + ": " + error.message());
}

bool SaveSystem::Core::FolderExists(const std::string& path) {
    // A path that is missing or cannot be queried counts as no folder instead of throwing.
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

void SaveSystem::Core::CopyFolderWithFiles(const std::string& from, const std::string& to) {
    CreateFolder(to);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path target = fs::path(to) / entry.path().filename();
        if (fs::exists(target))
            throw SaveIOError("Cannot copy " + entry.path().string() + " to " + target.string() +
                              ": the file exists already");
        fs::copy_file(entry.path(), target, error);
        if (error)
            throw SaveIOError("Cannot copy " + entry.path().string() + " to " + target.string() + ": " +
                              error.message());
    }
    // Only a folder that could not be opened gets here with an error: the iterator then equals the
    // end and the loop is skipped, while each successful copy_file clears the code.
    if (error)
        throw SaveIOError("Cannot list " + from + ": " + error.message());
}

void SaveSystem::Core::RenameFolder(const std::string& path, const std::string& newPath) {
    std::error_code error;
    // A rename does not copy data, so both paths must lie on the same file system.
    fs::rename(path, newPath, error);
    if (error)
        throw SaveIOError("Cannot move " + path + " to " + newPath + ": " + error.message());
}

void SaveSystem::Core::Log(std::string_view message, engine::LogType type) {
    engine::Log::Write(type, "SaveSystem: " + std::string(message));
}

// ---- life cycle ----

SaveSystem::SaveSystem() = default;

SaveSystem::~SaveSystem() {
    // Nothing may call a save system that is gone: neither a trigger nor the autosaver.
    Destory();
    // Destory covers the trigger events only, so the autosaver's subscription is removed
    // separately. The reference is null when Init never ran.
    if (Runtime::AutoSaver* saver = autoSaver_.Get())
        saver->onBeforeAutoSave().Remove(this, &SaveSystem::SaveAll);
}

engine::CallbackList<void()>& SaveSystem::onBeforeSave() {
    // One list for all save systems, made on first use, so code can subscribe before any Init.
    static engine::CallbackList<void()> list;
    return list;
}

StaticContainer* SaveSystem::Container() {
    return ContainerRef().Get();
}

Runtime::AutoSaver* SaveSystem::AutoSaver() const {
    return autoSaver_.Get();
}

// The order matters: the binder is set before LoadAll so that it serves the first reads, and
// SaveAll is subscribed after LoadAll so that neither a trigger nor the autosaver can save values
// that were not loaded yet.
void SaveSystem::Init() {
    // Identifiers left from an earlier Init would make AddSavedItem refuse the same saveables as
    // taken.
    _allSaves.clear();
    container_ = std::make_unique<StaticContainer>();
    ContainerRef() = engine::Ref<StaticContainer>(container_.get());
    container_->Register(*this);
    if (SerializationBinderObject* binder = _serializationBinder.Get())
        Core::SetSerializationBinder(&binder->Binder());
    for (const auto& ref : _saves)
        if (SaveableBase* saveable = ref.Get())
            saveable->Register(*this);

    LoadAll();

    engine::GameObject* object = engine::GameObject::Create("autosaver");
    Runtime::AutoSaver* saver = object->AddComponent<Runtime::AutoSaver>();
    saver->Initialize(_autosavingSettings);
    autoSaver_ = engine::Ref<Runtime::AutoSaver>(saver);
    saver->onBeforeAutoSave().Add(this, &SaveSystem::SaveAll);

    subscribedTriggers_.clear();
    for (std::size_t i = 0; i < _saveTriggers.size(); ++i) {
        MVVM::Runtime::Event<>& trigger = _saveTriggers[i];
        if (!trigger.HasReference()) {
            Core::Log("save trigger " + std::to_string(i) + " points at no event and is ignored",
                      engine::LogType::Warning);
            continue;
        }
        trigger.Invoked().Add(this, &SaveSystem::SaveAll);
        // A copy is kept because SetSaveTriggers may replace _saveTriggers later, and Destory must
        // still reach the events that were really subscribed.
        subscribedTriggers_.push_back(trigger);
    }
}

void SaveSystem::Destory() {
    for (MVVM::Runtime::Event<>& trigger : subscribedTriggers_)
        if (trigger.HasReference())
            trigger.Invoked().Remove(this, &SaveSystem::SaveAll);
    // Emptying the list makes a second call do nothing, which matters because the destructor calls
    // this again after an explicit Destory.
    subscribedTriggers_.clear();
}

// ---- passes ----

void SaveSystem::Report() {
    if (_logEvents)
        Core::Log(_stringBuilder.str(), engine::LogType::Log);
}

void SaveSystem::LoadAll() {
    if (!_enabled)
        return;
    const engine::PhaseTimes::Scope timed(engine::PhaseTimes::kSaveLoading);
    // Load, Save and a logging DeleteSavesAt restart the same buffer, so a saveable that calls one
    // of them during the pass wipes the lines gathered so far.
    _stringBuilder.str("");
    _stringBuilder << "Next Saves is loaded: \n";
    for (SaveableBase* saveable : GetTopLevelSaves()) {
        // False means the saveable fell back to its defaults; with the identifier Progress the
        // line then reads "Progress WITH DEFAULT VALUE".
        const bool loaded = saveable->Load();
        _stringBuilder << saveable->ID() << (loaded ? "" : " WITH DEFAULT VALUE") << '\n';
    }
    Report();
}

void SaveSystem::SaveAll() {
    if (!_enabled)
        return;
    onBeforeSave().Invoke();
    // Started after the callbacks, so a subscriber that loads or saves a single item finishes its
    // own report before this one begins.
    _stringBuilder.str("");
    _stringBuilder << "Next Saves is saved: \n";
    for (SaveableBase* saveable : GetTopLevelSaves()) {
        saveable->Save();
        _stringBuilder << saveable->ID() << '\n';
    }
    Report();
}

void SaveSystem::Load(SaveableBase& saveable) {
    if (!_enabled)
        return;
    _stringBuilder.str("");
    _stringBuilder << saveable.ID() << " Loaded";
    if (!saveable.Load())
        _stringBuilder << " WITH DEFAULT VALUE\n";
    Report();
}

// Unlike SaveAll this does not raise onBeforeSave, so state that subscribers push into saveables
// is not refreshed first.
void SaveSystem::Save(SaveableBase& saveable) {
    if (!_enabled)
        return;
    _stringBuilder.str("");
    _stringBuilder << saveable.ID() << " Saved\n";
    saveable.Save();
    Report();
}

std::vector<SaveableBase*> SaveSystem::GetTopLevelSaves() const {
    std::vector<SaveableBase*> saves;
    saves.reserve(_saves.size() + 1);
    // Null before Init, when the result holds the listed saveables alone. References that resolve
    // to nothing are left out, so the result has no null pointers.
    if (StaticContainer* container = container_.get())
        saves.push_back(container);
    for (const auto& ref : _saves)
        if (SaveableBase* saveable = ref.Get())
            saves.push_back(saveable);
    return saves;
}

bool SaveSystem::AddSavedItem(SaveableBase& saveable) {
    const std::string& id = saveable.ID();
    if (_allSaves.find(id) != _allSaves.end()) {
        Core::Log("The saveID " + id + " of " + saveable.ToString() +
                      " are already exists, it must be unique!",
                  engine::LogType::Error);
        return false;
    }
    // The first saveable to claim an identifier keeps it. The map stores its own copy of the text,
    // so a later change of the identifier would not move the entry.
    _allSaves.emplace(id, engine::Ref<SaveableBase>(&saveable));
    return true;
}

SaveableBase* SaveSystem::FindSavedItem(std::string_view key) const {
    // Hash and std::equal_to<> are both transparent, which lets a string_view be looked up without
    // building a string. Null comes back for an unknown key and also for an entry whose reference
    // no longer resolves.
    const auto found = _allSaves.find(key);
    return found == _allSaves.end() ? nullptr : found->second.Get();
}

// ---- files ----

const SaveSystem::SubFolder& SaveSystem::CurrentSubFolder() const {
    // Must come before the clamp, whose upper bound would be -1 for an empty list, below its lower
    // bound of 0.
    if (_subFolders.empty())
        throw engine::InvalidOperationException("The save system has no sub-folder to keep its files in.");
    // With three sub-folders an index of 5 selects entry 2 and -1 selects entry 0, so an authored
    // index outside the list still gives a folder.
    return _subFolders.at(static_cast<std::size_t>(
        std::clamp(_currentSubFolderId, 0, static_cast<int>(_subFolders.size()) - 1)));
}

std::string SaveSystem::FilePath(const std::string& key) const {
    return _directorySettings.GetFilePath(CurrentSubFolder(), key);
}

bool SaveSystem::SaveExists(const std::string& key) const {
    std::error_code ignored;
    return fs::is_regular_file(FilePath(key), ignored);
}

void SaveSystem::SaveFile(const engine::Boxed& object, const std::string& key) {
    if (!_enabled)
        return;
    // Only a notice: a file with an unregistered key is written all the same. It is logged even
    // when _logEvents is off.
    if (!ContainsSave(key))
        Core::Log("Save with key " + key + " is saved explicitly, and not contained in SaveSystem Saves list",
                  engine::LogType::Log);
    // AddSubFolder only adds a list entry, so the directory may not exist before the first save
    // into it.
    Core::CreateFolder(CurrentSavePath());
    // Serialized in full before the disk is touched, then replaced in one step.
    const std::vector<std::uint8_t> bytes = Core::Serialize(_directorySettings.serializationType, object);
    SafeFile::Write(FilePath(key), bytes);
}

engine::Boxed SaveSystem::LoadFile(const std::string& key) {
    if (!_enabled)
        return {};
    const std::string path = FilePath(key);
    const std::vector<std::uint8_t> bytes = SafeFile::Read(path);
    // The path serves as the source name, so a SaveFileError tells which file is at fault.
    return Core::Deserialize(_directorySettings.serializationType, bytes, path);
}

std::string SaveSystem::SetAsideDamagedFile(const std::string& key, const std::string& reason) {
    const std::string path = FilePath(key);
    const std::string base = path + ".damaged-" + UtcStamp();
    std::string target = base;
    // A rename may replace an existing target, so a free name is found first: after "<base>" come
    // "<base>-2", "<base>-3" and so on.
    for (int n = 2; fs::exists(target); ++n)
        target = base + "-" + std::to_string(n);
    std::error_code error;
    fs::rename(path, target, error);
    if (error) {
        // Kept by a copy then; the original stays in place and is overwritten by the next save.
        std::error_code copyError;
        fs::copy_file(path, target, copyError);
        if (copyError) {
            Core::Log("The save file " + path + " is damaged (" + reason + ") and could not be kept aside (" +
                          error.message() + "); " + key + " takes its default values.",
                      engine::LogType::Error);
            // The empty path tells the caller that nothing was kept aside.
            return {};
        }
    }
    Core::Log("The save file " + path + " is damaged (" + reason + "). It was moved to " + target + "; " +
                  key + " takes its default values.",
              engine::LogType::Error);
    return target;
}

void SaveSystem::DeleteSavesAt(const std::string& path) {
    if (!Core::FolderExists(path))
        return;
    // Gathered before remove_all, since the names cannot be listed afterwards. A listing that
    // cannot be opened stays empty and does not stop the deletion.
    if (_logEvents) {
        _stringBuilder.str("");
        _stringBuilder << "Next save files was deleted:\n";
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path, ignored))
            if (entry.is_regular_file())
                _stringBuilder << entry.path().string() << '\n';
        Core::Log(_stringBuilder.str(), engine::LogType::Log);
    }
    std::error_code error;
    fs::remove_all(path, error);
    if (error)
        throw SaveIOError("Cannot delete " + path + ": " + error.message());
}

void SaveSystem::DeleteCurrentSave() {
    DeleteSavesAt(CurrentSavePath());
}

void SaveSystem::DeleteAllSaves() {
    // Only the disk is affected: the _subFolders list, the selection and the values in memory stay
    // as they are.
    DeleteSavesAt(RootSavePath());
}

// ---- sub-folders ----

void SaveSystem::AddSubFolder(std::string name) {
    _subFolders.emplace_back(std::move(name));
}

void SaveSystem::AddSubFolder() {
    AddSubFolder(Core::GenerateUniqueName());
}

void SaveSystem::ChangeSubFolder(int index) {
    // The inner max keeps the upper bound at 0 for an empty list. Nothing is saved to the old
    // folder before LoadAll reads the new one, so callers who need the current values must save
    // first.
    _currentSubFolderId = std::clamp(index, 0, std::max(0, static_cast<int>(_subFolders.size()) - 1));
    LoadAll();
}

void SaveSystem::DeleteSubFolder(int index) {
    // GetSubFolderPath throws for an index outside the list, before anything is deleted, and the
    // erase below relies on that check. If deleting fails, the exception leaves the entry in
    // place.
    DeleteSavesAt(GetSubFolderPath(index));
    _subFolders.erase(_subFolders.begin() + index);
    // The operations need a sub-folder: the last one deleted gives way to a fresh default one.
    if (_subFolders.empty())
        _subFolders.emplace_back(DEFAULT_SUB_FOLDER_NAME);
    // The clamp covers a removed last entry: with three entries and index 2 selected, deleting
    // entry 2 leaves two and selects index 1.
    ChangeSubFolder(_currentSubFolderId);
}

bool SaveSystem::CopySubFolder(int index) {
    // Taken before the list grows, so an index equal to the old size is refused instead of meaning
    // the new entry.
    const std::string source = GetSubFolderPath(index);
    AddSubFolder();
    if (!Core::FolderExists(source))
        return false;
    // The new entry is the last one. Its freshly generated name keeps the copy from meeting
    // existing files, which CopyFolderWithFiles would refuse.
    Core::CopyFolderWithFiles(source, GetSubFolderPath(static_cast<int>(_subFolders.size()) - 1));
    return true;
}

std::string SaveSystem::GetSubFolderPath(int index) const {
    // Refused rather than clamped as in CurrentSubFolder, because deleting or copying must act on
    // exactly the folder asked for.
    if (index < 0 || static_cast<std::size_t>(index) >= _subFolders.size())
        throw engine::ArgumentOutOfRangeException(std::string(engine::ErrorText::ListIndexOutOfRange),
                                                  "index");
    return _directorySettings.GetSubFolderPath(_subFolders[static_cast<std::size_t>(index)]);
}

// The name is not looked up in _subFolders, so a path comes back for unlisted names too.
std::string SaveSystem::GetSubFolderPath(const std::string& name) const {
    return _directorySettings.GetSubFolderPath(name);
}

std::string SaveSystem::RootSavePath() const {
    return _directorySettings.path.ToString();
}

std::string SaveSystem::CurrentSavePath() const {
    return _directorySettings.GetSubFolderPath(CurrentSubFolder());
}

} // namespace quorvel::Saving::Runtime
