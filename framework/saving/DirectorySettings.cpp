// Save folder and file paths, and their declarations.
#include "framework/saving/DirectorySettings.h"

#include "engine/app/Application.h"
#include "engine/core/Errors.h"

// Builds the paths of save folders and files by joining strings, and registers the settings types.
// GetFilePath builds on GetSubFolderPath, which builds on the root from SaveSystemPath::ToString,
// so an unsupported path type throws from all three. These methods only compose text: they create
// no folder and do not check that a file exists.
QV_ENUM(quorvel::Saving::Runtime::SerializationType,
        "quorvel.Saving.Runtime.SaveSystem+Core+SerializationType")
    .Module("quorvel.Saving.Runtime")
    .Value("Binary", Self::Binary);
QV_ENUM(quorvel::Saving::Runtime::SaveSystemPath::PathType, "quorvel.Saving.Runtime.SaveSystem+Path+PathType")
    .Module("quorvel.Saving.Runtime")
    .Value("PersistentDataPath", Self::PersistentDataPath);
QV_TYPE(quorvel::Saving::Runtime::SaveSystemPath, "quorvel.Saving.Runtime.SaveSystem+Path")
    .Module("quorvel.Saving.Runtime")
    .Field("_type", &Self::_type);
QV_TYPE(quorvel::Saving::Runtime::SaveSubFolder, "quorvel.Saving.Runtime.SaveSystem+SubFolder")
    .Module("quorvel.Saving.Runtime")
    .Field("_name", &Self::_name)
    .Field("_oldName", &Self::_oldName);
QV_TYPE(quorvel::Saving::Runtime::DirectorySettings, "quorvel.Saving.Runtime.DirectorySettings")
    .Module("quorvel.Saving.Runtime")
    .Field("path", &Self::path)
    .Field("extension", &Self::extension)
    .Field("serializationType", &Self::serializationType);

namespace quorvel::Saving::Runtime {

std::string SaveSystemPath::ToString() const {
    if (_type != PathType::PersistentDataPath)
        throw engine::InvalidOperationException("Save path not found");
    // SAVE_FOLDER brings its own slashes, so a data folder "/data" gives "/data/saves/" and a
    // sub-folder name can follow directly.
    return engine::Application::PersistentDataPath().string() + SAVE_FOLDER;
}

std::string DirectorySettings::GetSubFolderPath(const std::string& subFolderName) const {
    std::string folder = path.ToString() + subFolderName;
    // The name "save" gives "/data/saves/save/", while an empty name adds nothing because the root
    // already ends with a slash.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string DirectorySettings::GetFilePath(const std::string& subFolderName,
                                           const std::string& fileName) const {
    return GetSubFolderPath(subFolderName) + fileName + extension;
}

} // namespace quorvel::Saving::Runtime
