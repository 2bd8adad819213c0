// SaveSystem: the framework's persistence service, a subsystem initialised before the first scene loads.
// It keeps a registry of saveables (each owns one file named after its identifier), loads all of them at
// start-up so that data models hold their stored values before any scene object reads them, and saves
// all of them when a trigger event fires, when the autosaver asks, or when told. Files live in one of
// several named sub-folders of persistent data folder + "/saves/"; each holds one MS-NRBF save graph.
//
// Two things differ from a plain reading of the save system's contract, both to keep a player's progress:
// - Files are replaced atomically (SafeFile): a failure or crash while writing leaves the previous file
//   intact; the failure is still passed on.
// - A damaged file does not stop start-up: it is moved aside (SetAsideDamagedFile, never deleted), an
//   error names it and the reason, that saveable takes its defaults (" WITH DEFAULT VALUE") and the others
//   load as usual.
//
// Content form (settings/SaveSystem.asset.json, listed in the subsystems settings):
//     {"$type": "quorvel.Saving.Runtime.SaveSystem", "$guid": "…",
//      "_saves": ["saves/Progress.asset.json"], "_saveTriggers": ["data/GameModel.asset.json#Save"],
//      "_autosavingSettings": {"autosaveInterval": {"enabled": true, "value": 120}}}
#pragma once

#include "engine/app/Log.h"
#include "engine/core/Boxed.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/core/SubSystem.h"
#include "framework/mvvm/Event.h"
#include "framework/saving/AutoSaver.h"
#include "framework/saving/DirectorySettings.h"
#include "framework/saving/SaveSerializer.h"
#include "framework/saving/SerializationBinder.h"

#include <cstdint>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvel::Saving::Runtime {

class SaveableBase;
class StaticContainer;

class SaveSystem final : public ::quorvel::Core::Runtime::SubSystem {
    QV_REFLECT();

public:
    using Path = SaveSystemPath;
    using SubFolder = SaveSubFolder;

    static constexpr const char* DEFAULT_SUB_FOLDER_NAME = "save";

    // The shared serializer and the file-system helpers of the save system.
    class Core {
    public:
        using SerializationType = Runtime::SerializationType;

        Core() = delete;

        // The one serializer every save goes through (with the three surrogates), made on first use.
        static SaveSerializer& Serializer();
        // engine::InvalidOperationException "Invalid serialization type" for a type other than Binary.
        static std::vector<std::uint8_t> Serialize(SerializationType type, const engine::Boxed& graph);
        static engine::Boxed Deserialize(SerializationType type, std::span<const std::uint8_t> bytes,
                                         std::string_view source);
        // Not owned; null removes it.
        static void SetSerializationBinder(const SerializationBinder* binder);
        // A new unique identifier, 36 lowercase characters (8-4-4-4-12 hexadecimal digits).
        static std::string GenerateUniqueName();
        // The folder and any missing parents.
        static void CreateFolder(const std::string& path);
        static bool FolderExists(const std::string& path);
        // Creates `to` and copies each file directly inside `from` into it (not those of sub-folders); a file
        // of that name in `to` already is an error (SaveIOError).
        static void CopyFolderWithFiles(const std::string& from, const std::string& to);
        static void RenameFolder(const std::string& path, const std::string& newPath);
        // "SaveSystem: <message>" to the engine log under the type.
        static void Log(std::string_view message, engine::LogType type);
    };

    SaveSystem();
    ~SaveSystem() override;

    // Raised at the start of every SaveAll, so that subscribers can push state into the saveables first.
    static engine::CallbackList<void()>& onBeforeSave();
    // The key-value store the last Init made (null before).
    static StaticContainer* Container();
    // The autosaver Init made (null before).
    Runtime::AutoSaver* AutoSaver() const;

    // Registers the store and the saveables, loads everything, creates the autosaver and subscribes the
    // triggers. Registration, the autosaver and the subscriptions are made also when disabled.
    void Init() override;
    // Removes SaveAll from the trigger events.
    void Destory() override;

    // Loads every top-level saveable; logs "Next Saves is loaded: " and one line per saveable.
    void LoadAll();
    // Raises onBeforeSave, saves every top-level saveable; logs "Next Saves is saved: " and one line each.
    void SaveAll();
    void Load(SaveableBase& saveable);
    void Save(SaveableBase& saveable);

    // The store first, then the listed saveables in order.
    std::vector<SaveableBase*> GetTopLevelSaves() const;
    // Registers under the saveable's identifier; false (and an error in the log) when it is taken.
    bool AddSavedItem(SaveableBase& saveable);
    // True when a saveable with that identifier is registered; `value` is it when it is a T, else null.
    template <class T> bool GetSavedItem(std::string_view key, T*& value) const {
        SaveableBase* found = FindSavedItem(key);
        value = found != nullptr ? dynamic_cast<T*>(found) : nullptr;
        return found != nullptr;
    }
    bool ContainsSave(std::string_view key) const { return FindSavedItem(key) != nullptr; }

    // Whether the file of the key exists in the current sub-folder.
    bool SaveExists(const std::string& key) const;
    // Writes the object as the file of the key in the current sub-folder (atomically). Nothing when disabled.
    void SaveFile(const engine::Boxed& object, const std::string& key);
    // Reads the file of the key from the current sub-folder; null when disabled. SaveIOError when it cannot
    // be read, SaveFileError when it cannot be understood.
    engine::Boxed LoadFile(const std::string& key);
    // The file of the key in the current sub-folder.
    std::string FilePath(const std::string& key) const;

    // Moves the file of the key aside (as "<file>.damaged-<UTC time>", never deleting it) and logs an error
    // naming both and the reason. Returns the new path (empty when the file could not be kept aside).
    std::string SetAsideDamagedFile(const std::string& key, const std::string& reason);

    void DeleteCurrentSave();
    void DeleteAllSaves();
    // Deletes the folder and everything below it, listing the files in the log first (when logging).
    void DeleteSavesAt(const std::string& path);

    void AddSubFolder(std::string name);
    // Named by a new unique identifier.
    void AddSubFolder();
    // Deletes its files, removes the entry, then selects the same index again (clamped) and reloads.
    void DeleteSubFolder(int index);
    // Selects the sub-folder (the index clamped into the list), then reloads everything.
    void ChangeSubFolder(int index);
    // Adds an unnamed sub-folder and copies the given one's files into it; false when that has no folder.
    bool CopySubFolder(int index);
    std::string GetSubFolderPath(int index) const;
    std::string GetSubFolderPath(const std::string& name) const;

    std::string RootSavePath() const;
    std::string CurrentSavePath() const;
    int CurrentSubFolderId() const { return _currentSubFolderId; }

    // Configuration, as authored in the asset (setters for save systems made in code: tools, tests).
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    bool LogEvents() const { return _logEvents; }
    void SetLogEvents(bool logEvents) { _logEvents = logEvents; }
    Runtime::DirectorySettings& Directory() { return _directorySettings; }
    const Runtime::DirectorySettings& Directory() const { return _directorySettings; }
    const std::vector<SubFolder>& SubFolders() const { return _subFolders; }
    const Runtime::AutosavingSettings& Autosaving() const { return _autosavingSettings; }
    void SetAutosaving(const Runtime::AutosavingSettings& settings) { _autosavingSettings = settings; }
    const std::vector<engine::Ref<SaveableBase>>& Saves() const { return _saves; }
    void SetSaves(std::vector<engine::Ref<SaveableBase>> saves) { _saves = std::move(saves); }
    const std::vector<MVVM::Runtime::Event<>>& SaveTriggers() const { return _saveTriggers; }
    void SetSaveTriggers(std::vector<MVVM::Runtime::Event<>> triggers) {
        _saveTriggers = std::move(triggers);
    }
    void SetSerializationBinder(SerializationBinderObject* binder) {
        _serializationBinder = engine::Ref<SerializationBinderObject>(binder);
    }

private:
    SaveableBase* FindSavedItem(std::string_view key) const;
    const SubFolder& CurrentSubFolder() const;
    void Report(); // logs the buffer as a plain message when logging

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept {
            return std::hash<std::string_view>{}(text);
        }
    };

    bool _enabled = true;
    bool _logEvents = true;
    Runtime::DirectorySettings _directorySettings;
    std::vector<SubFolder> _subFolders{SubFolder(DEFAULT_SUB_FOLDER_NAME)};
    int _currentSubFolderId = 0;
    Runtime::AutosavingSettings _autosavingSettings;
    std::vector<MVVM::Runtime::Event<>> _saveTriggers;
    std::vector<engine::Ref<SaveableBase>> _saves;
    engine::Ref<SerializationBinderObject> _serializationBinder;

    // Scratch buffer of the log reports, reused.
    std::ostringstream _stringBuilder;
    std::unordered_map<std::string, engine::Ref<SaveableBase>, Hash, std::equal_to<>> _allSaves;
    std::unique_ptr<StaticContainer> container_;
    engine::Ref<Runtime::AutoSaver> autoSaver_;
    // The trigger events SaveAll was subscribed to (their members), for Destory.
    std::vector<MVVM::Runtime::Event<>> subscribedTriggers_;
};

} // namespace quorvel::Saving::Runtime
