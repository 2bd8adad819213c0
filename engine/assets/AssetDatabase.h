// The asset database: loads data assets from JSON files under a content root (default `<repo>/content`),
// one asset per file with its sub-assets, keeps them for the run and hands out the same objects to every
// reference. File format: engine/assets/CONTENT-FORMAT.md.
//
// Loading a file reads its objects in three steps: make the main asset and its sub-assets, read their
// fields (a reference to another file loads that file then; a file that is still loading, in a cycle,
// hands out its objects already made), then run the hooks: nested values' OnAfterDeserialize, every
// asset's OnAfterLoad (sub-assets first), then OnEnable. A file that fails leaves nothing behind: the
// assets loaded by that call are unloaded again and the ContentError names file, object and field.
//
// One database per running Host (AssetDatabase::Current(), fresh with every Host, so every test starts
// empty); without a Host, a process-wide one that ResetGlobal() empties. Main thread only.
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Field.h"
#include "engine/core/Serialization.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class AssetDatabase {
public:
    // Over DefaultContentRoot().
    AssetDatabase();
    explicit AssetDatabase(std::filesystem::path contentRoot);
    // Unloads everything (OnDisable, then frees).
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    // The running Host's database, or the process-wide one without a Host.
    static AssetDatabase& Current();
    // Unloads the process-wide database and points it back at the default root.
    static void ResetGlobal();

    // `<repo>/content`: the "content" folder found from the working directory or the executable upward,
    // unless set.
    static std::filesystem::path DefaultContentRoot();
    static void SetDefaultContentRoot(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root_; }
    // Changes the root; unloads everything first.
    void SetRoot(std::filesystem::path root);

    // The asset of a file by content path ("data/Game.asset.json", relative to the root, '/' separated),
    // loaded on first use. Throws ContentError.
    DataAsset& Load(std::string_view contentPath);
    // The same, checked to be a T (ContentError naming both types otherwise).
    template <class T> T& Load(std::string_view contentPath);
    // A sub-asset by name (ContentError when the file has none of that name).
    DataAsset& LoadSubAsset(std::string_view contentPath, std::string_view name);

    // Loaded assets only (null when not loaded).
    DataAsset* Find(std::string_view contentPath) const;
    // The main asset with that GUID, loading its file when needed (the content folder is indexed once);
    // null when no file has it. ContentError naming both files when two files have that GUID.
    DataAsset* FindByGuid(std::string_view guid);

    // Every asset file (*.asset.json) under a content folder ("" for all), in path order.
    std::vector<DataAsset*> LoadAll(std::string_view folder = {});
    template <class T> std::vector<T*> LoadAll(std::string_view folder = {});

    // The assets the engine loads at start (settings assets): every entry of `preload.json` at the content
    // root, {"assets": [paths], "folders": [folders]}, in that order. No file means nothing to preload.
    std::vector<DataAsset*> LoadPreloaded();

    // Main assets loaded so far, in load order.
    std::vector<DataAsset*> Loaded() const;
    template <class T> std::vector<T*> LoadedOfType() const;
    bool IsLoaded(std::string_view contentPath) const { return Find(contentPath) != nullptr; }

    // OnDisable for every enabled asset (newest first, sub-assets before their main asset), then frees
    // them. References to them read empty afterwards.
    void UnloadAll();

    // For scene and template loaders: resolves {"asset": path, "sub": name} from any file, with the same
    // checks and messages as asset files (an empty path is an error outside asset files). Paths of a
    // registered reference kind go to that kind.
    Object* ResolveReference(const std::string& contentPath, const std::string& subAsset, ReadContext& ctx);
    // The file form of a reference to a loaded asset or sub-asset, or to an object of a registered
    // reference kind; ContentError for other objects.
    Json WriteReference(const Object& target, WriteContext& ctx) const;

    // Content files that are not asset files but that asset files may refer to (templates, which the
    // scene layer loads): references whose path ends in `suffix` are resolved by `resolve` (normalised
    // path, sub name, context; report failures through ctx.Fail), and `write` gives the file form of a
    // reference to such an object, or null Json when the object is not of that kind. Process-wide,
    // registered from static initialisers; a second kind for the same suffix replaces the first.
    using ReferenceKindResolve =
        std::function<Object*(const std::string& path, const std::string& subAsset, ReadContext& ctx)>;
    using ReferenceKindWrite = std::function<Json(const Object& target)>;
    static void AddReferenceKind(std::string suffix, ReferenceKindResolve resolve, ReferenceKindWrite write);
    // A ReferenceResolver / ReferenceWriter over this database (for files that are not asset files).
    ReferenceResolver& Resolver();
    ReferenceWriter& Writer();

    // The file form of an asset (its fields, GUID, name and sub-assets). Throws ContentError for values
    // that have no file form.
    Json ToJson(const DataAsset& asset);
    // Writes ToJson to a content path (folders made as needed), 4-space indented.
    void WriteFile(const DataAsset& asset, std::string_view contentPath);

    // "content/data/Game.asset.json": the root folder's name and the content path, as messages show it.
    std::string DisplayPath(std::string_view contentPath) const;
    // Normalises a content path ('\' to '/', no "./", no leading '/'); ContentError for ".." or absolute
    // paths outside the root.
    static std::string NormalizePath(std::string_view contentPath);

private:
    struct Entry;
    class FileResolver;
    class Writer_;
    class RootResolver;

    Entry& LoadEntry(const std::string& path);
    void ReadFile(Entry& entry);
    void Forget(const std::string& path);
    void IndexGuids();
    std::string OtherFileWithGuid(const std::string& guid, const std::string& path) const;
    std::vector<std::string> AssetFilesUnder(std::string_view folder) const;

    std::filesystem::path root_;
    std::map<std::string, std::unique_ptr<Entry>, std::less<>> entries_;
    std::vector<std::string> loadOrder_;
    std::unordered_map<std::string, std::string> guidToPath_;
    // Every file of each GUID, as the last look at the content folder found them (valid while indexed).
    std::unordered_map<std::string, std::vector<std::string>> guidFiles_;
    bool guidsIndexed_ = false;
    // Files loaded by the outermost Load call in progress, undone when it fails.
    std::vector<std::string>* session_ = nullptr;
    std::unique_ptr<RootResolver> resolver_;
    std::unique_ptr<Writer_> writer_;
};

template <class T> T& AssetDatabase::Load(std::string_view contentPath) {
    DataAsset& asset = Load(contentPath);
    if (T* typed = dynamic_cast<T*>(&asset)) {
        return *typed;
    }
    const TypeInfo& want = TypeRegistry::Of<T>();
    throw ContentError(DisplayPath(NormalizePath(contentPath)) + ": the asset is a '" +
                       asset.AssetTypeName() + "', not a '" +
                       (want.IsDeclared() ? want.Name() : CppTypeName(want.CppType())) + "'");
}

template <class T> std::vector<T*> AssetDatabase::LoadAll(std::string_view folder) {
    std::vector<T*> out;
    for (DataAsset* asset : LoadAll(folder)) {
        if (T* typed = dynamic_cast<T*>(asset)) {
            out.push_back(typed);
        }
    }
    return out;
}

template <class T> std::vector<T*> AssetDatabase::LoadedOfType() const {
    std::vector<T*> out;
    for (DataAsset* asset : Loaded()) {
        if (T* typed = dynamic_cast<T*>(asset)) {
            out.push_back(typed);
        }
    }
    return out;
}

// The running database (AssetDatabase::Current()).
inline AssetDatabase& Assets() {
    return AssetDatabase::Current();
}

} // namespace engine
