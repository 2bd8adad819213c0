// Where the save system keeps its files: the root folder (SaveSystemPath: the persistent data folder +
// "/saves/"), the named sub-folders under it (SaveSubFolder) and the file names (DirectorySettings:
// sub-folder path + identifier + extension).
//
// Content form: {"path": {"_type": "PersistentDataPath"}, "extension": ".save",
// "serializationType": "Binary"} and sub-folders {"_name": "save", "_oldName": "save"}.
#pragma once

#include "engine/core/TypeRegistry.h"

#include <string>

namespace quorvel::Saving::Runtime {

// The serializers files can be written with.
enum class SerializationType { Binary = 0 };

// The root of all saves.
class SaveSystemPath {
    QV_REFLECT();

public:
    static constexpr const char* SAVE_FOLDER = "/saves/";

    enum class PathType { PersistentDataPath = 0 };

    SaveSystemPath() = default;
    explicit SaveSystemPath(PathType type) : _type(type) {}

    // The persistent data folder + "/saves/"; engine::InvalidOperationException "Save path not found" for
    // another path type.
    std::string ToString() const;
    operator std::string() const { return ToString(); }

    PathType Type() const { return _type; }

private:
    PathType _type = PathType::PersistentDataPath;
};

// A named sub-folder of the root (save slots sit side by side under it).
class SaveSubFolder {
    QV_REFLECT();

public:
    SaveSubFolder() = default;
    explicit SaveSubFolder(std::string name) : _name(name), _oldName(std::move(name)) {}

    const std::string& Name() const { return _name; }
    operator const std::string&() const { return _name; }

    std::string _name;
    // Set equal to the name when made; the running system does not read it.
    std::string _oldName;
};

class DirectorySettings {
    QV_REFLECT();

public:
    SaveSystemPath path;
    // Appended to every file name, with its own leading dot.
    std::string extension = ".save";
    SerializationType serializationType = SerializationType::Binary;

    // The root + the name, followed by "/" unless the name ends with one.
    std::string GetSubFolderPath(const std::string& subFolderName) const;
    // The sub-folder's path + the file name + the extension.
    std::string GetFilePath(const std::string& subFolderName, const std::string& fileName) const;
};

} // namespace quorvel::Saving::Runtime
