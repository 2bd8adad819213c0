// DataAsset: the base of authored data objects (data models and their members, settings, world graphs,
// tween assets): one file under content/ holds one asset with its sub-assets. The asset database loads
// them, keeps them for the run and calls the hooks below; copies made at run time are free objects.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetDatabase;

class DataAsset : public Object, public SerializationCallbacks {
    QV_REFLECT();

public:
    DataAsset();
    ~DataAsset() override;

    // The file's identifier: 36 lowercase characters (8-4-4-4-12 hexadecimal digits). Sub-assets carry
    // their own when the file gives one; run-time copies have none.
    const std::string& Guid() const { return guid_; }
    void SetGuid(std::string guid) { guid_ = std::move(guid); }

    // The content path of the file it came from ("data/Game.asset.json"); empty for a run-time object.
    const std::string& AssetPath() const { return path_; }

    // Sub-assets: owned by their main asset, in file order.
    bool IsSubAsset() const { return main_ != nullptr; }
    // The asset that owns this sub-asset (null for a main asset).
    DataAsset* MainAsset() const { return main_; }
    std::vector<DataAsset*> SubAssets() const;
    DataAsset* FindSubAsset(std::string_view name) const;
    template <class T> T* FindSubAsset(std::string_view name) const {
        return dynamic_cast<T*>(FindSubAsset(name));
    }
    // Takes ownership of a sub-asset (tools, tests and copies that build assets in code).
    DataAsset* AddSubAsset(std::unique_ptr<DataAsset> subAsset);

    // Between OnEnable and OnDisable.
    bool IsEnabled() const { return enabled_; }

    // "$type" of its file form: the declared type name, or the C++ one.
    std::string AssetTypeName() const;

protected:
    // After the file is read and every reference resolved (nested values' OnAfterDeserialize has run):
    // checks and derived state. Sub-assets run before their main asset.
    virtual void OnAfterLoad() {}
    // When the asset becomes available: after loading, and for run-time copies when made. Settings assets
    // register themselves here.
    virtual void OnEnable() {}
    // When the asset database unloads it.
    virtual void OnDisable() {}

private:
    friend class AssetDatabase;
    friend void EnableAsset(DataAsset& asset);
    friend void RunAfterLoadHook(DataAsset& asset);
    friend void DisableAsset(DataAsset& asset);

    std::string guid_;
    std::string path_;
    DataAsset* main_ = nullptr;
    std::vector<std::unique_ptr<DataAsset>> subAssets_;
    bool enabled_ = false;
};

// The hooks, for loaders and copies (each runs at most once per enable/disable).
void RunAfterLoadHook(DataAsset& asset);
void EnableAsset(DataAsset& asset);
void DisableAsset(DataAsset& asset);

// Whether `text` is a GUID in the file form (36 characters, lowercase hexadecimal, 8-4-4-4-12).
bool IsValidGuid(std::string_view text);

} // namespace engine
